/*
 * Builds the widgets for the player list, the profile and the action dialog once, then redraws
 * them from PlayersPage whenever it emits changed(). User input goes the other way, into the
 * page's setters and actions, and comes back as a redraw. As polling makes redraws frequent,
 * fields are rewritten only where their text differs, and focus moves only when the dialog opens.
 * The statistics panel and the punishment manager are the exception to building once: followTab()
 * creates and deletes them as tabs and accounts change.
 */
#include "PlayersView.h"

#include "AlertLine.h"
#include "DelegateListView.h"
#include "FormFields.h"
#include "Icons.h"
#include "OverlayPanel.h"
#include "PlayerCareerPanel.h"
#include "PunishmentManager.h"
#include "StatusBadge.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel *recordLabel()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("Card"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setContentsMargins(12, 10, 12, 10);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Used both to fill a new label and to refresh an existing one, so it sets the whole text each
// time. The accessible name carries the same texts without markup, one per line; trimmed() removes
// the trailing line break left when nothing is revoked.
void showRecord(QLabel *label, const PlayersPage::RecordLine &line)
{
    // Server texts are escaped: only the layout is markup.
    QString html = QStringLiteral("<b>%1</b><br>%2<br><span style=\"color:#8b93a3\">%3</span>")
                       .arg(line.title.toHtmlEscaped(), line.reason.toHtmlEscaped(), line.byline.toHtmlEscaped());
    if (!line.revoked.isEmpty())
        html += QStringLiteral("<br><span style=\"color:#7fdcaa\">%1</span>").arg(line.revoked.toHtmlEscaped());
    label->setText(html);
    label->setAccessibleName(QStringList{line.title, line.reason, line.byline, line.revoked}.join(QLatin1Char('\n')).trimmed());
}

} // namespace

PlayersView::PlayersView(const ViewContext &context, const QString &frameQuery, QWidget *parent)
    : QWidget(parent), m_context(context), m_page(new PlayersPage(context, frameQuery, this)), m_error(new AlertLine),
      m_screens(new QStackedWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *heading = new QLabel(tr("Player database"));
    heading->setObjectName(QStringLiteral("CardHeading"));
    auto *caption = new QLabel(tr("Core API · registered accounts · Thornvale"));
    caption->setObjectName(QStringLiteral("MutedText"));
    titles->addWidget(heading);
    titles->addWidget(caption);
    head->addLayout(titles, 1);
    auto *badge = new StatusBadge;
    badge->setStatus(tr("LIVE ACCOUNTS"), true);
    head->addWidget(badge, 0, Qt::AlignVCenter);
    layout->addLayout(head);
    layout->addWidget(m_error);

    // The order fixes the indexes render() relies on: 0 is the list, 1 the profile.
    m_screens->addWidget(buildList());
    m_screens->addWidget(buildProfile());
    layout->addWidget(m_screens, 1);
    buildDialog();

    // All widgets must exist before this point, since render() touches the list, the profile and
    // the dialog. The direct call draws the initial state without waiting for a signal.
    connect(m_page, &PlayersPage::changed, this, &PlayersView::render);
    render();
}

QWidget *PlayersView::buildList()
{
    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("SearchField"));
    m_search->setPlaceholderText(tr("Search username, account ID or authorized email"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setClearButtonEnabled(true);
    // textEdited reports only the user's edits, so the setText() in render() does not come back
    // here as a new search.
    connect(m_search, &QLineEdit::textEdited, m_page, &PlayersPage::setSearchText);
    layout->addWidget(m_search);

    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    // Lined up with the delegate's cells: its inset less the label's padding, and the scroll bar.
    headerLayout->setContentsMargins(5, 4, 20, 4);
    headerLayout->setSpacing(0);
    const QStringList columns{tr("Player"), tr("Rank"), tr("Staff role"), tr("Game access"), tr("Registered")};
    for (int i = 0; i < columns.size(); ++i) {
        auto *label = new QLabel(columns[i]);
        label->setObjectName(QStringLiteral("SectionLabel"));
        // Ignored widths keep the caption's length out of the layout, so the shares below alone
        // divide the header.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Captions and shares are paired by index, so a new column needs an entry in both, in the
        // same place.
        headerLayout->addWidget(label, PlayerRowDelegate::Shares[i]);
    }
    layout->addWidget(header);

    // The first function gives a row its identity, the second its description in words. Empty
    // cells are removed before joining, so a player without a rank reads "Alex, MOD, ..." and not
    // "Alex, , MOD, ...".
    m_rows = new PlayerRowModel({[](const PlayersPage::Row &row) { return row.id; },
                                 [](const PlayersPage::Row &row) {
                                     QStringList cells{row.name, row.rank, row.staffRole, row.access, row.registered};
                                     cells.removeAll(QString());
                                     return cells.join(QStringLiteral(", "));
                                 }},
                                this);
    m_table = delegateListView(QStringLiteral("PlayerTable"), tr("Players"), m_rows, new PlayerRowDelegate(*m_rows));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setStyleSheet(QStringLiteral("QListView#PlayerTable { background: %1; border: 1px solid %2;"
                                          " border-radius: 7px; }").arg(Theme::Card.name(), Theme::CardBorder.name()));
    m_table->viewport()->setCursor(Qt::PointingHandCursor);
    const auto open = [this](const QModelIndex &index) {
        if (index.isValid())
            m_page->select(m_rows->item(index.row()).id);
    };
    // activated covers opening a row from the keyboard. Where a click also activates, select()
    // runs twice with the same id, and the second run does not restart the load.
    connect(m_table, &QListView::clicked, m_page, open);
    connect(m_table, &QListView::activated, m_page, open);
    layout->addWidget(m_table, 1);

    m_footer = new QLabel;
    m_footer->setObjectName(QStringLiteral("MutedText"));
    layout->addWidget(m_footer);
    return screen;
}

QWidget *PlayersView::buildProfile()
{
    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *back = styledButton(tr("← Back to players"), QStringLiteral("SecondaryButton"));
    connect(back, &QPushButton::clicked, m_page, &PlayersPage::back);
    layout->addWidget(back, 0, Qt::AlignLeft);

    auto *headRow = new QHBoxLayout;
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("PageTitle"));
    // The name comes from the server, so it is shown as plain text and any markup in it stays
    // literal.
    m_heading->setTextFormat(Qt::PlainText);
    headRow->addWidget(m_heading, 1);
    // These words are not translated: the page compares them and sends them as the action's kind.
    for (const QString &kind : {QStringLiteral("BAN"), QStringLiteral("MUTE"), QStringLiteral("WARN")}) {
        auto *button = styledButton(kind, QStringLiteral("DangerButton"));
        connect(button, &QPushButton::clicked, m_page, [this, kind] { m_page->openDialog(kind); });
        m_sanctions.append(button);
        headRow->addWidget(button);
    }
    m_note = styledButton(tr("Add note"), QStringLiteral("SecondaryButton"), Icons::icon(QStringLiteral("plus"), Theme::MainText));
    connect(m_note, &QPushButton::clicked, m_page, [this] { m_page->openDialog(QStringLiteral("NOTE")); });
    headRow->addWidget(m_note);
    layout->addLayout(headRow);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    // This order must match both the Tab enum and the order in which pages are added to
    // m_tabContent below, because renderProfile() uses one number for all three.
    const QList<QPair<QString, PlayersPage::Tab>> names{{tr("Overview"), PlayersPage::Tab::Overview},
                                                        {tr("Statistics"), PlayersPage::Tab::Statistics},
                                                        {tr("Punishments"), PlayersPage::Tab::Punishments},
                                                        {tr("Notes"), PlayersPage::Tab::Notes},
                                                        {tr("Audit history"), PlayersPage::Tab::Audit}};
    for (const auto &[text, tab] : names) {
        auto *button = styledButton(text, QStringLiteral("ToggleButton"));
        button->setCheckable(true);
        // setTab() emits changed() even for the tab already shown. That matters because a click on
        // the checked button unchecks it, and the redraw checks it again.
        connect(button, &QPushButton::clicked, m_page, [this, tab] { m_page->setTab(tab); });
        m_tabs.append(button);
        tabs->addWidget(button);
    }
    tabs->addStretch();
    layout->addLayout(tabs);

    m_tabContent = new QStackedWidget;
    auto *overview = new QWidget;
    auto *overviewLayout = new QVBoxLayout(overview);
    overviewLayout->setSpacing(8);
    // One label for each line of PlayersPage::overview(), filled by position. renderProfile()
    // stops at the shorter of the two, so a ninth line would not appear without a ninth label.
    for (int i = 0; i < 8; ++i) {
        auto *line = new QLabel;
        line->setTextFormat(Qt::PlainText);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_overview.append(line);
        overviewLayout->addWidget(line);
    }
    overviewLayout->addStretch();
    m_tabContent->addWidget(FormFields::plainScroll(overview));

    // Empty places for pages 1 and 2, Statistics and Punishments. followTab() puts the panel or
    // the manager in them while their tab is open.
    for (QVBoxLayout **place : {&m_statisticsPlace, &m_punishmentsPlace}) {
        auto *holder = new QWidget;
        *place = new QVBoxLayout(holder);
        (*place)->setContentsMargins(0, 0, 8, 0);
        m_tabContent->addWidget(FormFields::plainScroll(holder));
    }
    // Pages 3 and 4: the first round makes the notes list, the second the audit history, which is
    // also their order in m_recordLists.
    for (int i = 0; i < 2; ++i) {
        auto *holder = new QWidget;
        auto *list = new QVBoxLayout(holder);
        list->setContentsMargins(0, 0, 8, 0);
        list->setSpacing(8);
        // The record labels get a layout of their own, so the stretch that pushes them to the top
        // stays out of the layout handed to the keyed list.
        auto *items = new QWidget;
        auto *itemsLayout = new QVBoxLayout(items);
        itemsLayout->setContentsMargins(0, 0, 0, 0);
        itemsLayout->setSpacing(8);
        list->addWidget(items);
        list->addStretch();
        using RecordList = KeyedWidgetList<PlayersPage::RecordLine, QLabel>;
        // The functions tell the list how to recognise a record, how to make its label and how to
        // refresh a label it already has.
        m_recordLists.push_back(std::make_unique<RecordList>(
            itemsLayout, RecordList::Hooks{[](const PlayersPage::RecordLine &line) { return line.key; },
                          [](const PlayersPage::RecordLine &line) {
                              QLabel *label = recordLabel();
                              showRecord(label, line);
                              return label;
                          },
                          &showRecord}));
        m_tabContent->addWidget(FormFields::plainScroll(holder));
    }
    layout->addWidget(m_tabContent, 1);
    return screen;
}

void PlayersView::buildDialog()
{
    m_dialog = new OverlayPanel(this);
    m_dialogHeading = new QLabel;
    m_dialogHeading->setObjectName(QStringLiteral("CardHeading"));
    m_dialogHeading->setTextFormat(Qt::PlainText);
    m_dialog->body()->addWidget(m_dialogHeading);
    m_dialogNote = new QLabel;
    m_dialogNote->setObjectName(QStringLiteral("MutedText"));
    m_dialogNote->setWordWrap(true);
    m_dialog->body()->addWidget(m_dialogNote);
    m_reason = new QPlainTextEdit;
    m_reason->setPlaceholderText(tr("Reason"));
    m_reason->setAccessibleName(tr("Reason"));
    m_reason->setTabChangesFocus(true);
    m_reason->setFixedHeight(120);
    // setPlainText() in renderDialog() also emits textChanged. The comparison ends that round
    // trip, because by then the field and the page hold the same text.
    connect(m_reason, &QPlainTextEdit::textChanged, m_page, [this] {
        if (m_reason->toPlainText() != m_page->reason())
            m_page->setReason(m_reason->toPlainText());
    });
    m_dialog->body()->addWidget(m_reason);
    m_duration = new QComboBox;
    // The entries are the exact words setDuration() accepts and confirm() sends, so translating
    // them only here would make each choice be ignored.
    m_duration->addItems(PlayersPage::durations());
    m_duration->setAccessibleName(tr("Duration"));
    // activated fires for the user's choice only, so setCurrentText() in renderDialog() does not
    // call back into the page.
    connect(m_duration, &QComboBox::activated, m_page, [this] { m_page->setDuration(m_duration->currentText()); });
    m_dialog->body()->addWidget(m_duration);
    m_dialogError = new AlertLine;
    m_dialog->body()->addWidget(m_dialogError);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    connect(m_cancel, &QPushButton::clicked, m_page, &PlayersPage::closeDialog);
    buttons->addWidget(m_cancel);
    m_confirm = styledButton(tr("Confirm"), QStringLiteral("PrimaryButton"));
    connect(m_confirm, &QPushButton::clicked, m_page, &PlayersPage::confirm);
    buttons->addWidget(m_confirm);
    m_dialog->body()->addLayout(buttons);
}

// Redraws everything from the page, whatever changed.
void PlayersView::render()
{
    m_error->setMessage(m_page->errorText());
    // Setting an equal text would still move the cursor to the end, which would disturb typing at
    // every poll.
    if (m_search->text() != m_page->searchText())
        m_search->setText(m_page->searchText());
    m_rows->setItems(m_page->rows());
    m_footer->setText(m_page->footerText());
    m_screens->setCurrentIndex(m_page->hasSelection() ? 1 : 0);
    if (m_page->hasSelection())
        renderProfile();
    // Called without a selection too, so that going back to the list removes the panel and the
    // manager.
    followTab();
    renderDialog();
}

void PlayersView::renderProfile()
{
    m_heading->setText(m_page->heading());
    const int current = int(m_page->tab());
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setChecked(i == current);
    for (QPushButton *button : std::as_const(m_sanctions)) {
        // Permission decides whether the buttons are there, a running action whether they can be
        // pressed.
        button->setVisible(m_page->offersSanctions());
        button->setEnabled(!m_page->isBusy());
    }
    m_note->setVisible(m_page->offersNote());
    m_tabContent->setCurrentIndex(current);

    const QList<PlayersPage::Line> lines = m_page->overview();
    for (int i = 0; i < lines.size() && i < m_overview.size(); ++i)
        m_overview[i]->setText(lines[i].label + lines[i].value);
    // List 0 takes the notes alone, list 1 every record, notes included.
    m_recordLists[0]->sync(m_page->recordLines(true));
    m_recordLists[1]->sync(m_page->recordLines(false));
}

// Keeps the two costlier tabs in step with the selection. Each has the same three steps: delete a
// widget whose tab was left or whose account changed, create one if the tab is open and none
// exists, then pass it the latest data.
void PlayersView::followTab()
{
    // The panel and the manager are built afresh for each account and each visit of their tab.
    const QString id = m_page->selectedId();
    const bool statistics = m_page->hasSelection() && m_page->tab() == PlayersPage::Tab::Statistics;
    // Deleting the object clears the QPointer, so the test below sees no panel and builds a new
    // one in the same pass when only the account changed.
    if (m_career && (!statistics || m_careerFor != id))
        delete m_career;
    if (statistics && !m_career) {
        m_career = new PlayerCareerPanel(m_context, id, m_page->heading());
        m_careerFor = id;
        m_statisticsPlace->addWidget(m_career);
    }
    // The heading may be the bare id at first and become the name once the list holds the account,
    // so it is passed on at every redraw.
    if (m_career)
        m_career->career().setName(m_page->heading());
    const bool punishments = m_page->hasSelection() && m_page->tab() == PlayersPage::Tab::Punishments;
    if (m_manager && (!punishments || m_managerFor != id))
        delete m_manager;
    if (punishments && !m_manager) {
        m_manager = new PunishmentManager(m_context, this);
        m_managerFor = id;
        // The connection ends with the manager, so rebuilding it does not leave a second one
        // behind that would send a revocation twice.
        connect(&m_manager->ledger(), &PunishmentLedger::revokeRequested, m_page, &PlayersPage::revoke);
        m_punishmentsPlace->addWidget(m_manager);
    }
    if (m_manager) {
        m_manager->ledger().setRecords(m_page->records());
        m_manager->ledger().setRevocationAllowed(m_page->revocationAllowed());
    }
}

void PlayersView::renderDialog()
{
    const std::optional<QString> kind = m_page->dialogKind();
    // Must be read before setOpen() below, after which the dialog would count as visible and the
    // reason field would not get the focus.
    const bool opening = kind && !m_dialog->isVisible();
    if (kind) {
        m_dialogHeading->setText(m_page->dialogHeading());
        const QString note = m_page->dialogNote();
        m_dialogNote->setText(note);
        m_dialogNote->setVisible(!note.isEmpty());
        // An unconditional setPlainText() would send the cursor to the start and drop the undo
        // history at each redraw. The texts differ when a new dialog starts empty or when the page
        // has cut a reason that was too long.
        if (m_reason->toPlainText() != m_page->reason())
            m_reason->setPlainText(m_page->reason());
        m_duration->setVisible(m_page->dialogTakesDuration());
        m_duration->setCurrentText(m_page->duration());
        m_dialogError->setMessage(m_page->errorText());
        m_cancel->setEnabled(!m_page->isBusy());
        m_confirm->setEnabled(m_page->canConfirm());
    }
    m_dialog->setOpen(kind.has_value());
    // Only on opening, or each poll would pull the focus away from the duration box or the
    // buttons.
    if (opening)
        m_reason->setFocus();
}
