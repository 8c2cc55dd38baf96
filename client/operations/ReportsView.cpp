/*
 * Builds the report page once and then redraws it from the queue's state. Widget signals call the
 * queue's setters and actions, the queue emits changed(), and render() copies its getters back
 * into the widgets. Because that circle also runs on each keystroke, text fields are written only
 * when they differ, and notes and the evidence picture are rebuilt only when their content
 * changes. The detail pane must exist before the first render, which fills it.
 */
#include "ReportsView.h"

#include "AlertLine.h"
#include "CaseWidgets.h"
#include "ChoiceBox.h"
#include "TextLabel.h"
#include "EvidencePicture.h"
#include "MetricTile.h"
#include "ReportQueue.h"
#include "StyledButton.h"
#include "TicketQueue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ReportsView::ReportsView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_queue(new ReportQueue(context, this)), m_error(new AlertLine),
      m_list(new CaseListColumn(tr("Reports"), tr("Search reports"), ReportQueue::Statuses, QString())),
      m_nothing(textLabel(QString(), QStringLiteral("MutedText")))
{
    m_nothing->setText(tr("Select a report."));
    // Needs m_queue, which the initialiser list has already created, because the controls are
    // connected to it here.
    m_detail = buildDetail();
    const CaseWidgets::PageParts parts =
        CaseWidgets::layOutPage(this, tr("Report management"), m_list, m_nothing, m_detail);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // One tile per status in list order, so tile i later takes count i.
    for (const QString &status : ReportQueue::Statuses) {
        auto *tile = new MetricTile(status, QString());
        m_tiles.append(tile);
        tiles->addWidget(tile, 1);
    }
    parts.above->addLayout(tiles);
    parts.above->addWidget(m_error);

    ReportQueue &queue = *m_queue;
    m_list->drive(queue);
    connect(&queue, &ReportQueue::changed, this, &ReportsView::render);
    // Fills the page from the current state; the connection above covers only later changes.
    render();
}

QLineEdit *ReportsView::searchField() const
{
    return m_list->searchField();
}

QWidget *ReportsView::buildDetail()
{
    auto *detail = new QWidget;
    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_heading = textLabel(QString(), QStringLiteral("ServerName"));
    m_info = textLabel(QString(), QStringLiteral("MutedText"));
    m_reporter = textLabel(QString());
    m_description = textLabel(QString());
    m_evidence = CaseWidgets::unwrappedLabel(QStringLiteral("MutedText"));
    m_evidence->setAccessibleName(tr("Evidence"));
    // A label showing a pixmap otherwise asks for at least the picture's width, which would keep
    // the pane from becoming narrower and the picture from being scaled down again.
    m_evidence->setMinimumWidth(1);
    for (QLabel *label : {m_heading, m_info, m_reporter, m_description, m_evidence})
        layout->addWidget(label);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_priority = new ChoiceBox(TicketQueue::Priorities, tr("Priority"));
    auto *claim = styledButton(tr("Claim"), QStringLiteral("SecondaryButton"));
    m_assigned = CaseWidgets::unwrappedLabel();
    controls->addWidget(m_priority);
    controls->addWidget(claim);
    controls->addWidget(m_assigned);
    controls->addStretch();
    layout->addLayout(controls);

    const auto subheading = [layout](const QString &text) {
        auto *label = new QLabel(text);
        label->setObjectName(QStringLiteral("SectionLabel"));
        layout->addWidget(label);
    };
    const auto textField = [](const QString &placeholder) {
        auto *edit = new QPlainTextEdit;
        edit->setPlaceholderText(placeholder);
        edit->setAccessibleName(placeholder);
        // Tab moves to the next control instead of typing a tab character, so keyboard users can
        // leave the field.
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(70);
        return edit;
    };

    subheading(tr("Internal notes"));
    m_notes = new QVBoxLayout;
    m_notes->setSpacing(6);
    layout->addLayout(m_notes);
    m_noteText = textField(tr("Internal note"));
    layout->addWidget(m_noteText);
    m_addNote = styledButton(tr("Add note"), QStringLiteral("SecondaryButton"));
    layout->addWidget(m_addNote, 0, Qt::AlignLeft);

    subheading(tr("Public outcome"));
    m_outcome = textField(tr("Outcome visible to reporter"));
    layout->addWidget(m_outcome);
    auto *outcomeRow = new QHBoxLayout;
    m_resolve = styledButton(tr("Resolve"), QStringLiteral("PrimaryButton"));
    m_dismiss = styledButton(tr("Dismiss"), QStringLiteral("SecondaryButton"));
    auto *reopen = styledButton(tr("Reopen"), QStringLiteral("SecondaryButton"));
    outcomeRow->addWidget(m_resolve);
    outcomeRow->addWidget(m_dismiss);
    outcomeRow->addWidget(reopen);
    outcomeRow->addStretch();
    layout->addLayout(outcomeRow);

    m_audit = new AuditSection;
    layout->addWidget(m_audit);

    // activated fires for a user's choice and not when code sets the index, so showing a report's
    // priority in render() does not send it back as an edit.
    connect(m_priority, &QComboBox::activated, m_queue,
            [this](int index) { m_queue->setPriority(m_priority->itemText(index)); });
    connect(claim, &QPushButton::clicked, m_queue, &ReportQueue::claim);
    // Typing comes back through changed() to render(), where syncText() finds equal text and
    // stops.
    connect(m_noteText, &QPlainTextEdit::textChanged, m_queue, [this] { m_queue->setNoteText(m_noteText->toPlainText()); });
    connect(m_addNote, &QPushButton::clicked, m_queue, &ReportQueue::addNote);
    connect(m_outcome, &QPlainTextEdit::textChanged, m_queue,
            [this] { m_queue->setOutcomeText(m_outcome->toPlainText()); });
    connect(m_resolve, &QPushButton::clicked, m_queue, &ReportQueue::resolve);
    connect(m_dismiss, &QPushButton::clicked, m_queue, &ReportQueue::dismiss);
    connect(reopen, &QPushButton::clicked, m_queue, &ReportQueue::reopen);
    return detail;
}

void ReportsView::syncText(QPlainTextEdit *edit, const QString &text)
{
    // Setting equal text would still move the cursor to the start and drop the undo history, which
    // would disturb typing on each render.
    if (edit->toPlainText() == text)
        return;
    // Without the blocker, setPlainText() would emit textChanged, call the queue's setter and
    // start another render from inside this one.
    const QSignalBlocker blocker(edit);
    edit->setPlainText(text);
}

void ReportsView::render()
{
    const ReportQueue &queue = *m_queue;
    const QList<int> counts = queue.statusCounts();
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setValue(QString::number(counts.value(i)), QString());
    m_error->setMessage(queue.errorText());
    // The last argument looks at the unfiltered reports, so an empty queue can be told apart from
    // a filter that matches nothing.
    m_list->show(queue.entries(), queue.selectedId(), queue.reports().isEmpty());

    const ReportRecord *report = queue.selected();
    // The hint and the detail pane swap places. With no report the method ends below, leaving the
    // hidden widgets with their old content.
    m_nothing->setVisible(!report);
    m_detail->setVisible(report);
    if (!report)
        return;
    m_heading->setText(queue.heading());
    m_info->setText(queue.infoLine());
    m_reporter->setText(queue.reporterLine());
    m_description->setText(report->description);
    renderEvidence();
    CaseWidgets::showValue(m_priority, report->priority);
    m_assigned->setText(queue.assignedText());
    // Compared with the notes last drawn, so a refresh with the same notes keeps its labels. Two
    // reports with equal notes share them too.
    if (report->notes != m_shownNotes) {
        m_shownNotes = report->notes;
        // takeAt() hands over the layout item but does not delete its widget, so both are deleted
        // here.
        while (QLayoutItem *item = m_notes->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString &note : report->notes) {
            QLabel *label = textLabel(QString());
            label->setText(note);
            m_notes->addWidget(label);
        }
    }
    // Both drafts come from the queue, not the report, so a refresh does not replace unsaved text.
    syncText(m_noteText, queue.noteText());
    m_addNote->setEnabled(queue.canAddNote());
    syncText(m_outcome, queue.outcomeText());
    m_resolve->setEnabled(queue.canClose());
    m_dismiss->setEnabled(queue.canClose());
    m_audit->setLines(report->audit);
}

void ReportsView::renderEvidence()
{
    const EvidencePicture &evidence = m_queue->evidence();
    m_evidence->setVisible(!evidence.source().isEmpty());
    // Kept at 1 or more, so scaling never gets a zero width.
    const int width = qMax(1, m_detail->width());
    // Decoding and smooth scaling are skipped while bytes and width are the same, as this runs on
    // each render and resize.
    if (m_evidenceRendered && evidence.bytes() == m_evidenceBytes && width == m_evidenceWidth)
        return;
    m_evidenceRendered = true;
    m_evidenceBytes = evidence.bytes();
    m_evidenceWidth = width;
    QPixmap picture;
    // Shown by its alternative text, as a picture that cannot be loaded is.
    if (m_evidenceBytes.isEmpty() || !picture.loadFromData(m_evidenceBytes)) {
        m_evidence->setPixmap(QPixmap());
        m_evidence->setText(tr("Evidence"));
        return;
    }
    m_evidence->setText(QString());
    // Pictures are only shrunk. At width 600, one of 1000 by 500 is limited by the height of 240
    // and becomes 480 by 240; one of 100 by 80 stays as it is.
    m_evidence->setPixmap(picture.width() > width || picture.height() > EvidenceMaxHeight
                              ? picture.scaled(width, EvidenceMaxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture);
}

void ReportsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scaled size depends on the pane's width, so a resize may need a new picture even though
    // the queue has not changed.
    if (m_queue->selected())
        renderEvidence();
}
