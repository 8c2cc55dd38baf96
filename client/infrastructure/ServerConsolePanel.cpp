/*
 * Turns a console's state and output into widgets and passes the user's input back to it. Server
 * data comes in through followDetail, which pushes permissions and preview text into the console;
 * the console answers with changed, handled by render, and displayChanged, handled by
 * showDisplayChange. The text itself is not copied here: the output view reads it line by line
 * through DisplaySource, so the view must be told of each change in the right order. Clicks,
 * typing and scrolling go straight to the console, and the widgets are then set from what it
 * reports.
 */
#include "ServerConsolePanel.h"

#include "AlertLine.h"
#include "ConsoleFindBar.h"
#include "ConsoleOutputView.h"
#include "ConsoleSearch.h"
#include "Icons.h"
#include "ServerConsole.h"
#include "ServerDetail.h"
#include "StaffSession.h"
#include "StatusBadge.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// The distance from the bottom that still counts as the end: a scroll that stops 20 px short keeps
// following, one that stops 33 px short ends it.
constexpr int FollowSlackPx = 32;

} // namespace

// The console's display lines for the output area, without the empty line after a final line break.
class ServerConsolePanel::DisplaySource final : public LineSource
{
public:
    // Reads through to the console on each call, so it stores no text and goes wherever display()
    // switches, between stream and preview.
    explicit DisplaySource(const ServerConsole &console) : m_console(console) {}

    // Text that ends in a line break leaves an empty last line in the store. "a\nb\n" is three
    // store lines and counts as 2 here; once "c" arrives the count is 3, so that line is first
    // reported when it has text.
    int lineCount() const override
    {
        const ConsoleLineStore &store = m_console.display();
        const int count = store.lineCount();
        return count > 0 && store.lineLength(count - 1) == 0 ? count - 1 : count;
    }
    QString line(int index) const override { return m_console.display().displayLine(index); }
    int lineLength(int index) const override { return m_console.display().lineLength(index); }
    // There is no default case, so a severity added later falls through to Plain until it gets a
    // case of its own.
    Tone tone(int index) const override
    {
        switch (m_console.display().severity(index)) {
        case ConsoleLineStore::Severity::Plain:
            break;
        case ConsoleLineStore::Severity::Warning:
            return Tone::Warning;
        case ConsoleLineStore::Severity::Error:
            return Tone::Danger;
        }
        return Tone::Plain;
    }
    QList<Mark> marks(int index) const override
    {
        const ConsoleSearch &search = m_console.search();
        // Fetched once for the whole line; the third field of a mark is true for the match that
        // equals it.
        const auto current = search.current();
        QList<Mark> marks;
        for (const ConsoleSearch::Match &match : search.matchesOn(index))
            marks.append({match.column, match.length, match == current});
        return marks;
    }

private:
    const ServerConsole &m_console;
};

// The source is built from *m_console, so m_console has to stay declared before m_source in the
// class. Signals are connected after the widgets exist, because render and showDisplayChange use
// them without checks, apart from the command form.
ServerConsolePanel::ServerConsolePanel(ServerDetail &detail, QWidget *parent)
    : Card(tr("Server console"), parent), m_detail(detail),
      m_console(new ServerConsole(detail.context(), detail.id(), detail.canReadLogs(), detail.isOperator(), this)),
      m_source(std::make_unique<DisplaySource>(*m_console)), m_badge(new StatusBadge), m_noAccess(new QLabel),
      m_allowed(new QWidget), m_loadEarlier(styledButton(tr("Load earlier output"), QStringLiteral("SecondaryButton"))),
      m_follow(new QCheckBox(tr("Follow output"))), m_retention(new QLabel), m_previewNote(new QLabel),
      m_output(new ConsoleOutputView), m_error(new AlertLine)
{
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("terminal"), 16, Theme::Muted, 2.0));
    addHeadingWidget(icon);
    addHeadingWidget(m_badge);

    m_noAccess->setText(tr("Log access requires the logs.read permission."));
    m_noAccess->setObjectName(QStringLiteral("MutedText"));
    body()->addWidget(m_noAccess);

    auto *allowed = new QVBoxLayout(m_allowed);
    allowed->setContentsMargins(0, 0, 0, 0);
    allowed->setSpacing(8);
    auto *bar = new QHBoxLayout;
    m_follow->setAccessibleName(m_follow->text());
    auto *localTime = new QLabel(tr("Local time"));
    localTime->setObjectName(QStringLiteral("SmallMuted"));
    localTime->setToolTip(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    bar->addWidget(m_loadEarlier);
    bar->addWidget(m_follow);
    bar->addStretch();
    bar->addWidget(localTime);
    allowed->addLayout(bar);
    m_retention->setText(tr("Earlier output has reached the retention limit."));
    m_previewNote->setText(tr("Showing the last report from Riridi."));
    for (QLabel *note : {m_retention, m_previewNote}) {
        note->setObjectName(QStringLiteral("SmallMuted"));
        allowed->addWidget(note);
    }
    m_output->setObjectName(QStringLiteral("ConsoleOutput"));
    m_output->setAccessibleName(tr("Minecraft console output"));
    // The view is handed a bare pointer while the panel keeps ownership, which is why the
    // destructor has to take it back.
    m_output->setSource(m_source.get());
    m_findBar = new ConsoleFindBar(m_console->search(), *m_output);
    allowed->addWidget(m_output);
    allowed->addWidget(m_error);

    // The form is built here or not at all. For someone who is not an operator its five pointers
    // stay null, and render tests m_form before touching them.
    if (m_console->isOperator()) {
        m_form = new QWidget;
        auto *form = new QVBoxLayout(m_form);
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(6);
        auto *row = new QHBoxLayout;
        m_command = new QLineEdit;
        m_command->setObjectName(QStringLiteral("CommandInput"));
        m_command->setAccessibleName(tr("Minecraft console command"));
        m_command->setPlaceholderText(tr("say test"));
        m_command->setMaxLength(ServerConsole::MaxCommandLength);
        m_command->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        m_send = styledButton(tr("Send"), QStringLiteral("PrimaryButton"), Icons::icon(QStringLiteral("send"), Qt::white));
        row->addWidget(m_command, 1);
        row->addWidget(m_send);
        form->addLayout(row);
        m_hint = new QLabel;
        m_hint->setObjectName(QStringLiteral("SmallMuted"));
        m_hint->setWordWrap(true);
        form->addWidget(m_hint);
        m_status = new AlertLine(AlertLine::Kind::Status);
        form->addWidget(m_status);
        allowed->addWidget(m_form);
        // textEdited fires for the user's typing but not for setText, so the text that render
        // writes into the input does not come back as an edit.
        connect(m_command, &QLineEdit::textEdited, m_console, &ServerConsole::setCommandText);
        connect(m_command, &QLineEdit::returnPressed, m_console, &ServerConsole::sendCommand);
        m_command->installEventFilter(this);
        connect(m_send, &QPushButton::clicked, m_console, &ServerConsole::sendCommand);
    }
    body()->addWidget(m_allowed);

    connect(m_loadEarlier, &QPushButton::clicked, m_console, &ServerConsole::loadEarlier);
    // clicked, unlike toggled, is not sent by setChecked, so render can set the box without
    // calling the console again.
    connect(m_follow, &QCheckBox::clicked, m_console, &ServerConsole::setFollowOutput);
    // Scrolling up ends following, but scrolling back down does not resume it; that takes the
    // check box.
    connect(m_output, &ConsoleOutputView::userScrolled, m_console, [this] {
        if (m_output->distanceFromBottom() > FollowSlackPx)
            m_console->setFollowOutput(false);
    });
    connect(m_console, &ServerConsole::changed, this, &ServerConsolePanel::render);
    connect(m_console, &ServerConsole::displayChanged, this,
            [this](ServerConsole::DisplayChange change, int lines) { showDisplayChange(int(change), lines); });
    connect(&detail, &ServerDetail::changed, this, &ServerConsolePanel::followDetail);
    // The detail may already hold a record, and no signal would announce it. render is called
    // outright because followDetail returns early without a record and the widgets still need
    // their first state.
    followDetail();
    render();
}

// Members are destroyed before the base class deletes the child widgets, so the view outlives
// m_source and would be left pointing at a destroyed source.
ServerConsolePanel::~ServerConsolePanel()
{
    m_output->setSource(nullptr);
}

// Without a record nothing is pushed, and the console keeps the permissions and preview it has.
void ServerConsolePanel::followDetail()
{
    if (!m_detail.record())
        return;
    m_console->setOutputAllowed(m_detail.canReadLogs());
    m_console->setFullConsole(m_detail.fullConsole());
    m_console->setPreview(ServerConsole::previewText(*m_detail.record(), m_detail.context().locale));
}

// Sets the widgets from the console's current state, so it can run at any time and any number of
// times. The output text is not touched here; that is showDisplayChange's part.
void ServerConsolePanel::render()
{
    const ServerConsole &console = *m_console;
    const bool allowed = console.isOutputAllowed();
    m_badge->setVisible(allowed);
    m_badge->setStatus(console.badgeText(), console.isLive());
    m_noAccess->setVisible(!allowed);
    m_allowed->setVisible(allowed);
    m_loadEarlier->setEnabled(console.canLoadEarlier());
    m_follow->setChecked(console.followsOutput());
    m_retention->setVisible(console.showsRetentionNote());
    m_previewNote->setVisible(console.showsPreviewNote());
    m_output->setPlaceholderText(console.placeholderText());
    m_error->setMessage(console.errorText());
    if (m_form) {
        // setText moves the cursor to the end and clears the undo history, so it is skipped while
        // the input already holds the console's text. It does run after a recalled command or when
        // the console clears the text.
        if (m_command->text() != console.commandText())
            m_command->setText(console.commandText());
        m_command->setEnabled(console.isCommandInputEnabled());
        m_send->setEnabled(console.canSendCommand());
        m_hint->setText(console.hintText());
        m_status->setMessage(console.commandStatus());
    }
    // Ticking "Follow output" again jumps to the end.
    if (console.followsOutput() && !m_followShown)
        m_output->scrollToEnd();
    m_followShown = console.followsOutput();
}

// Tells the view which lines moved, so that it need not start over for each piece of output.
// Replaced and Appended go on to the scroll at the end; PreviewReplaced and Prepended return early
// and leave the position alone.
void ServerConsolePanel::showDisplayChange(int change, int lines)
{
    // The old count is needed below to find the first new line, and the new one must be stored on
    // every path, early returns included, or the next append would start from a wrong index.
    const int shownBefore = std::exchange(m_shownLines, m_source->lineCount());
    switch (ServerConsole::DisplayChange(change)) {
    case ServerConsole::DisplayChange::PreviewReplaced:
        m_output->reset();
        return;
    case ServerConsole::DisplayChange::Replaced:
        m_output->reset();
        break;
    case ServerConsole::DisplayChange::Appended:
        // `lines` of the oldest were dropped; when that takes everything shown, nothing is left to keep.
        if (lines > 0 && lines >= shownBefore) {
            m_output->reset();
            break;
        }
        // The drop is reported first because the index that follows is counted after it: with 500
        // lines shown and 40 dropped, the first new line is at 460.
        m_output->linesDropped(lines);
        // The view measures the lines from the first new one on, and the line before it.
        m_output->linesAppended(shownBefore - lines);
        break;
    case ServerConsole::DisplayChange::Prepended: {
        // The lines that were in view stay where they are on screen.
        const qint64 before = m_output->rowCount();
        m_output->linesPrepended(lines);
        // The shift is the growth in rows, not `lines`. With 100 rows and top row 10, lines that
        // take 30 rows make 130, and the new top row is 10 + 130 - 100 = 40.
        m_output->setTopRow(m_output->topRow() + m_output->rowCount() - before);
        return;
    }
    }
    if (m_console->followsOutput())
        m_output->scrollToEnd();
}

// 40 % of the window's height, held between 220 and 420 px: a window of 800 gives 320, one of 500
// gives 220 instead of 200, one of 1200 gives 420 instead of 480.
void ServerConsolePanel::fitOutputHeight()
{
    m_output->setFixedHeight(qBound(220, window()->height() * 40 / 100, 420));
}

void ServerConsolePanel::showEvent(QShowEvent *event)
{
    // The output area's height follows the window's.
    window()->installEventFilter(this);
    fitOutputHeight();
    Card::showEvent(event);
}

// Serves two watched objects: the command input, for its history keys, and the window, for its
// size. Key events handled here are consumed; a resize is passed on, since the window still needs
// it.
bool ServerConsolePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_command && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys carry the keypad modifier on macOS, so it is ignored; with Shift, Ctrl or Alt
        // held the key keeps its usual meaning.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && key->key() == Qt::Key_Up) {
            m_console->recallOlder();
            return true;
        }
        if (plain && key->key() == Qt::Key_Down) {
            m_console->recallNewer();
            return true;
        }
    }
    if (watched == window() && event->type() == QEvent::Resize)
        fitOutputHeight();
    return Card::eventFilter(watched, event);
}
