/*
 * Shows the state of a HostLogs object as a card and passes the user's service choice back to it.
 * Each changed signal runs render, which reads everything anew from that object, so the panel
 * keeps no log state of its own. A choice travels the other way through choose, which always emits
 * changed and so leads back to render. The HostLogs object is held by reference and must outlive
 * the panel.
 */
#include "HostLogPanel.h"

#include "AlertLine.h"
#include "Card.h"
#include "FormFields.h"
#include "HostLogs.h"
#include "Icons.h"
#include "Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// An upper bound only; longer text scrolls inside the view.
constexpr int MaxLinesHeightPx = 420;

} // namespace

HostLogPanel::HostLogPanel(HostLogs &logs, QWidget *parent)
    : QWidget(parent), m_logs(logs), m_heading(new QLabel), m_choiceRow(new QWidget), m_choice(new QComboBox),
      m_error(new AlertLine), m_placeholder(new QLabel), m_lines(new QPlainTextEdit)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card;
    layout->addWidget(card);
    auto *headingRow = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("terminal"), 16, Theme::MainText, devicePixelRatioF()));
    headingRow->addWidget(icon);
    m_heading->setObjectName(QStringLiteral("CardHeading"));
    headingRow->addWidget(m_heading, 1);
    card->body()->addLayout(headingRow);

    auto *choiceLayout = new QHBoxLayout(m_choiceRow);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("Service "));
    label->setBuddy(m_choice);
    FormFields::prepare(m_choice, tr("Service"));
    choiceLayout->addWidget(label);
    choiceLayout->addWidget(m_choice);
    choiceLayout->addStretch();
    card->body()->addWidget(m_choiceRow);
    card->body()->addWidget(m_error);
    m_placeholder->setObjectName(QStringLiteral("MutedText"));
    card->body()->addWidget(m_placeholder);
    m_lines->setObjectName(QStringLiteral("ConsoleOutput"));
    m_lines->setReadOnly(true);
    m_lines->setMaximumHeight(MaxLinesHeightPx);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lines->setAccessibleName(tr("Log lines"));
    card->body()->addWidget(m_lines);

    // activated fires for a choice made by the user, not for the clear, addItem and
    // setCurrentIndex calls in render, so rendering can't trigger choose and loop.
    connect(m_choice, &QComboBox::activated, &m_logs,
            [this](int index) { m_logs.choose(m_choice->itemData(index).toString()); });
    connect(&m_logs, &HostLogs::changed, this, &HostLogPanel::render);
    // The first fill can't wait for a changed signal, which may come only with the next load or
    // choice.
    render();
}

void HostLogPanel::render()
{
    const bool logsTab = m_logs.onLogsTab();
    m_heading->setText(logsTab ? tr("Service logs") : tr("Incidents in the last 24 hours"));
    m_heading->setAccessibleName(m_heading->text());
    m_choiceRow->setVisible(logsTab);
    const QList<HostLogs::Choice> choices = m_logs.choices();
    QList<HostLogs::Choice> shown;
    // The combo box itself is the record of what was last shown. Refilling it only on a difference
    // keeps a repeated poll from resetting the list while the user has it open.
    for (int i = 0; i < m_choice->count(); ++i)
        shown.append({m_choice->itemData(i).toString(), m_choice->itemText(i)});
    if (shown != choices) {
        m_choice->clear();
        for (const HostLogs::Choice &choice : choices)
            m_choice->addItem(choice.name, choice.id);
    }
    // findData gives -1 for an id that is not in the list, and qMax turns that into row 0, the
    // entry for all recent incidents.
    m_choice->setCurrentIndex(qMax(0, m_choice->findData(m_logs.chosen())));

    m_error->setMessage(m_logs.errorText());
    const bool failed = !m_logs.errorText().isEmpty();
    // An error outranks both texts and leaves the placeholder blank. The lines need neither an
    // error nor a placeholder, so they never stand beside "Loading…" or "No entries.".
    const QString placeholder = failed             ? QString()
        : m_logs.showsLoading()                    ? tr("Loading…")
        : m_logs.showsEmpty()                      ? tr("No entries.")
                                                   : QString();
    m_placeholder->setText(placeholder);
    m_placeholder->setAccessibleName(placeholder);
    m_placeholder->setVisible(!placeholder.isEmpty());
    const bool showsLines = !failed && placeholder.isEmpty();
    m_lines->setVisible(showsLines);
    const QString text = m_logs.text();
    // setPlainText resets the scroll position and the selection, so a poll that brings the same
    // text must not write it again.
    if (showsLines && m_lines->toPlainText() != text)
        m_lines->setPlainText(text);
}
