/*
 * Holds the state behind a server console: polled output, a preview for when no stream is known, a
 * search over the shown text, and the sending of commands. One loop reads output and feeds
 * applyRead, which either extends the held text or replaces it; a second loop runs while a sent
 * command awaits its result. Setters and replies change the state first and then emit changed,
 * while displayChanged tells how the shown text itself moved. m_snapshot describes the stream
 * range that is held, and most questions about the state are answered from it.
 */
#include "ServerConsole.h"

#include "Clock.h"
#include "ConsoleSearch.h"
#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "PeriodicRefresh.h"
#include "JsonRead.h"
#include "StaffSession.h"

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// Wires the search, the output loop and the confirm loop together. Output polling starts here only
// if it is allowed; the confirm loop waits until a command has been accepted.
ServerConsole::ServerConsole(const ViewContext &context, const QString &id, bool outputAllowed, bool isOperator,
                             QObject *parent)
    : QObject(parent), m_context(context), m_id(id), m_outputAllowed(outputAllowed), m_isOperator(isOperator),
      m_output(context.locale), m_preview(context.locale), m_search(new ConsoleSearch(context.clock, this))
{
    m_search->setLines(&display());
    // Connected first, so the search has followed a change before anyone shows it.
    connect(this, &ServerConsole::displayChanged, m_search,
            [this](DisplayChange change, int lines) { followDisplay(change, lines); });

    using Refresh = PeriodicRefresh;
    PolledLoad::Rules rules;
    rules.loop = {OutputPeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::Cancel};
    rules.failureText = [](const Failure &failure) {
        return GameServerRequests::failureText(failure, tr("Console unavailable"));
    };
    rules.apply = [this](const QJsonValue &body) {
        // A body that is not an object is refused before it can touch the cursor or the snapshot.
        if (!body.isObject())
            return false;
        applyRead(body.toObject());
        return true;
    };
    m_outputLoop = new PolledLoad(context.clock, [this] {
        QList<QPair<QString, QString>> query;
        // Without a cursor the read carries no position; with one it asks for what follows the
        // last end seen in that stream.
        if (m_cursor)
            query = {{QStringLiteral("stream"), m_cursor->first}, {QStringLiteral("after"), QString::number(m_cursor->second)}};
        return consoleRead(query);
    }, context.api, std::move(rules), this);
    connect(m_outputLoop, &PolledLoad::changed, this, [this] {
        if (m_outputLoop->errorText().isEmpty())
            m_earlierError.clear();
        Q_EMIT changed();
        // applyRead merely notes the display change, and it is announced here after changed. Both
        // members are emptied before the signal goes out, so a later poll without new text does
        // not announce the change again.
        if (const auto change = std::exchange(m_pendingDisplayChange, std::nullopt))
            Q_EMIT displayChanged(*change, std::exchange(m_droppedLines, 0));
    });

    m_confirmLoop = new Refresh(context.clock, ConfirmPeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::Cancel,
                                [this](Refresh::Run run) {
        const auto request = GameServerRequests::request(
            GameServerRequests::serverPath(m_id, QStringLiteral("/console/commands/") + m_pendingCommand),
            m_context.session.token(), ConfirmTimeoutMs);
        run.send(m_context.api, request, this, [this](const ApiResult &result) {
            // A failed status request also ends the wait; otherwise m_pendingCommand would keep
            // blocking new commands.
            if (result.ok())
                applyStatus(JsonRead::Fields(result.body).text(QLatin1String("status")));
            else
                finishCommand(GameServerRequests::failureText(*result.failure, tr("Command status unavailable")));
        });
    }, this);

    if (m_outputAllowed)
        m_outputLoop->start();
}

// Prefers the record's log lines. Without them it lists joins and leaves, walking the events from
// last to first, with a dash where the time is missing.
QString ServerConsole::previewText(const GameServerRecord &record, const QLocale &locale)
{
    if (!record.logs.isEmpty())
        return record.logs.join(QLatin1Char('\n'));
    QStringList lines;
    for (auto event = record.events.crbegin(); event != record.events.crend(); ++event) {
        const QString when = event->time ? LocaleFormat::timeOfDay(*event->time, locale) : QStringLiteral("—");
        lines.append(when + QLatin1Char(' ') + event->playerName
                     + (event->joined ? QLatin1String(" joined") : QLatin1String(" left")));
    }
    return lines.join(QLatin1Char('\n'));
}

qint64 ServerConsole::nowMs() const
{
    return m_context.clock.now().toMSecsSinceEpoch();
}

ApiRequest ServerConsole::consoleRead(const QList<QPair<QString, QString>> &query) const
{
    QString path = GameServerRequests::serverPath(m_id, QStringLiteral("/console"));
    if (!query.isEmpty())
        path += QLatin1Char('?') + GameServerRequests::formQuery(query);
    return GameServerRequests::request(path, m_context.session.token(), OutputTimeoutMs);
}

// Missing numbers become 0, so the range comparisons in applyRead and applyEarlier have values to
// work with.
ServerConsole::Snapshot ServerConsole::snapshotFrom(const QJsonObject &reply)
{
    const JsonRead::Fields f(reply);
    Snapshot snapshot;
    snapshot.stream = f.text(QLatin1String("stream"));
    snapshot.start = f.integer(QLatin1String("start")).value_or(0);
    snapshot.end = f.integer(QLatin1String("end")).value_or(0);
    snapshot.oldest = f.integer(QLatin1String("oldest")).value_or(0);
    snapshot.connected = f.flag(QLatin1String("connected"));
    snapshot.canSend = f.flag(QLatin1String("canSend"));
    return snapshot;
}

// Merges one poll reply into the held output. A reply that starts exactly where the held range
// ends in the same stream is appended; anything else, such as a new stream or a gap, replaces the
// text.
void ServerConsole::applyRead(const QJsonObject &reply)
{
    Snapshot next = snapshotFrom(reply);
    const QString output = JsonRead::Fields(reply).text(QLatin1String("output"));
    // Cleared first, so a reply without a stream makes the next poll ask without a position.
    m_cursor.reset();
    if (!next.stream.isEmpty())
        m_cursor = qMakePair(next.stream, next.end);

    // Must be read before m_snapshot changes, because showsStream looks at it.
    const bool wasShowingStream = showsStream();
    const bool joins = m_snapshot && m_snapshot->stream == next.stream && m_snapshot->end == next.start;
    if (joins) {
        // The held text still begins at the old start: 0 to 500 joined by 500 to 620 becomes 0 to
        // 620.
        next.start = m_snapshot->start;
        m_snapshot = next;
        // The text is converted only when it changes.
        if (!output.isEmpty())
            m_droppedLines = m_output.append(output, nowMs());
        if (!output.isEmpty() && showsStream())
            m_pendingDisplayChange = DisplayChange::Appended;
        return;
    }
    m_snapshot = next;
    m_output.replace(output, nowMs());
    // The old state counts too, because losing the stream switches the display back to the
    // preview.
    if (showsStream() || wasShowingStream)
        m_pendingDisplayChange = DisplayChange::Replaced;
}

bool ServerConsole::showsStream() const
{
    return m_snapshot && !m_snapshot->stream.isEmpty();
}

// Stopping the loop leaves the snapshot and the text already read in place.
void ServerConsole::setOutputAllowed(bool allowed)
{
    if (allowed == m_outputAllowed)
        return;
    m_outputAllowed = allowed;
    if (allowed)
        m_outputLoop->start();
    else
        m_outputLoop->stop();
    Q_EMIT changed();
}

void ServerConsole::setFullConsole(bool fullConsole)
{
    if (fullConsole == m_fullConsole)
        return;
    m_fullConsole = fullConsole;
    Q_EMIT changed();
}

void ServerConsole::setPreview(const QString &text)
{
    if (text == m_previewText)
        return;
    m_previewText = text;
    m_preview.replace(text, nowMs());
    Q_EMIT changed();
    // While a stream is shown, a new preview is stored without disturbing the display or the
    // search.
    if (!showsStream())
        Q_EMIT displayChanged(DisplayChange::PreviewReplaced, 0);
}

// Needs a snapshot, a server that reports the connection, and no current error, so a failed poll
// ends the live state even though old output is still held.
bool ServerConsole::isLive() const
{
    return m_snapshot && m_snapshot->connected && errorText().isEmpty();
}

QString ServerConsole::badgeText() const
{
    if (isLive())
        return tr("Live");
    // "Connecting" lasts until the first snapshot or error arrives.
    return m_snapshot || !errorText().isEmpty() ? tr("Disconnected") : tr("Connecting");
}

// Output dropped for the panel's own limit counts as output the server no longer retains.
bool ServerConsole::canLoadEarlier() const
{
    return m_snapshot && m_snapshot->start > m_snapshot->oldest && !m_loadingEarlier && !m_output.hasDropped();
}

bool ServerConsole::showsRetentionNote() const
{
    return m_snapshot && (m_snapshot->oldest != 0 || m_output.hasDropped());
}

bool ServerConsole::showsPreviewNote() const
{
    return !showsStream() && !m_previewText.isEmpty();
}

QString ServerConsole::placeholderText() const
{
    return isLive() ? tr("Waiting for Minecraft output…") : tr("Waiting for the Minecraft console connection…");
}

void ServerConsole::setFollowOutput(bool follow)
{
    if (follow == m_follow)
        return;
    m_follow = follow;
    Q_EMIT changed();
}

void ServerConsole::loadEarlier()
{
    if (!showsStream() || m_loadingEarlier || m_output.hasDropped())
        return;
    // Set before the signal, so canLoadEarlier already answers false and a second request is
    // turned away.
    m_loadingEarlier = true;
    Q_EMIT changed();
    const auto request = consoleRead({{QStringLiteral("stream"), m_snapshot->stream},
                                      {QStringLiteral("before"), QString::number(m_snapshot->start)}});
    // Not part of the output loop: it runs to its own time-out.
    m_context.api.send(request, this, [this](const ApiResult &result) {
        if (result.ok())
            applyEarlier(result.body.toObject());
        else
            m_earlierError = GameServerRequests::failureText(*result.failure, tr("Earlier console output unavailable"));
        m_loadingEarlier = false;
        Q_EMIT changed();
    });
}

// Puts older output in front of the held text. The poll loop keeps running during the request, so
// the reply is checked against the snapshot as it is now: it must be the same stream and end
// exactly at the held start. With 300 to 620 held, a reply of 100 to 300 fits and the range
// becomes 100 to 620.
void ServerConsole::applyEarlier(const QJsonObject &reply)
{
    const Snapshot earlier = snapshotFrom(reply);
    const QString output = JsonRead::Fields(reply).text(QLatin1String("output"));
    // Once lines were dropped, what is held no longer begins at the snapshot's start.
    if (output.isEmpty() || !m_snapshot || earlier.stream != m_snapshot->stream || earlier.end != m_snapshot->start
        || m_output.hasDropped())
        return;
    // Turned off before displayChanged, so a listener that asks during the signal no longer finds
    // output being followed.
    m_follow = false;
    // The number of lines added is taken as the difference in line count, so it reflects what the
    // held text really gained.
    const int before = m_output.lineCount();
    m_output.prepend(output, nowMs());
    m_snapshot->start = earlier.start;
    Q_EMIT displayChanged(DisplayChange::Prepended, m_output.lineCount() - before);
}

void ServerConsole::setCommandText(const QString &text)
{
    const QString limited = text.left(MaxCommandLength);
    if (limited == m_commandText)
        return;
    m_commandText = limited;
    Q_EMIT changed();
}

bool ServerConsole::isCommandInputEnabled() const
{
    return isLive() && m_snapshot->canSend;
}

// One command at a time: while a request is out or a result is awaited, the answer is no.
bool ServerConsole::canSendCommand() const
{
    return isCommandInputEnabled() && !isBlank(m_commandText) && !m_sending && m_pendingCommand.isEmpty();
}

QString ServerConsole::hintText() const
{
    if (isLive() && !m_snapshot->canSend)
        return tr("Live output is connected. Waiting for the Minecraft command bridge.");
    return m_fullConsole ? tr("Enter a Minecraft command. Example: say Test")
                         : tr("Use say followed by the message to send to everyone on this server.");
}

// Sends the typed command and, once it is accepted, starts polling for its result. The text stays
// in place until the server accepts it, so after a failure it can be sent again.
void ServerConsole::sendCommand()
{
    if (!m_isOperator || !canSendCommand())
        return;
    m_sending = true;
    m_commandStatus.clear();
    m_history.add(m_commandText);
    Q_EMIT changed();
    const auto request = GameServerRequests::request(
        GameServerRequests::serverPath(m_id, QStringLiteral("/console/commands")), m_context.session.token(),
        CommandTimeoutMs, QJsonObject{{QStringLiteral("command"), m_commandText}});
    m_context.api.send(request, this, [this](const ApiResult &result) {
        if (result.ok()) {
            m_commandStatus = tr("Waiting for Minecraft…");
            m_pendingCommand = JsonRead::Fields(result.body).text(QLatin1String("id"));
            m_commandText.clear();
        } else {
            m_commandStatus = GameServerRequests::failureText(*result.failure, tr("Command could not be sent"));
        }
        m_sending = false;
        // The confirm loop builds its path from this id, so it starts only when there is one.
        if (!m_pendingCommand.isEmpty())
            m_confirmLoop->start();
        Q_EMIT changed();
    });
}

// Keeps the search in step with the shown text. The meaning of lines depends on the change: for
// appended output it is what append returned, the lines dropped, and for prepended output it is
// the number of lines added in front.
void ServerConsole::followDisplay(DisplayChange change, int lines)
{
    switch (change) {
    case DisplayChange::Replaced:
    case DisplayChange::PreviewReplaced:
        // The shown text may now be a different object, so the search is given its address again.
        m_search->setLines(&display());
        return;
    case DisplayChange::Appended:
        m_search->linesAppended(lines);
        return;
    case DisplayChange::Prepended:
        m_search->linesPrepended(lines);
        return;
    }
}

void ServerConsole::recallOlder()
{
    showRecalled(m_history.older(m_commandText));
}

void ServerConsole::recallNewer()
{
    showRecalled(m_history.newer(m_commandText));
}

// Does nothing when the history has no entry to offer or the entry equals the current text. The
// length is not cut again, since the history is filled from text that setCommandText had already
// limited.
void ServerConsole::showRecalled(const std::optional<QString> &command)
{
    if (!command || *command == m_commandText)
        return;
    m_commandText = *command;
    Q_EMIT changed();
}

void ServerConsole::applyStatus(const QString &status)
{
    // Still undecided, so the loop goes on polling.
    if (status == QLatin1String("pending"))
        return;
    if (status == QLatin1String("sent"))
        finishCommand(tr("Minecraft executed the command."));
    else if (status == QLatin1String("failed"))
        finishCommand(tr("Minecraft rejected the command. See the console output."));
    else
        finishCommand(tr("Minecraft did not confirm the command."));
}

// The common end of a command, whether confirmed, rejected or failed to check. Clearing the id is
// what lets canSendCommand answer true again, so it happens before changed.
void ServerConsole::finishCommand(const QString &statusText)
{
    m_confirmLoop->stop();
    m_pendingCommand.clear();
    m_commandStatus = statusText;
    Q_EMIT changed();
}
