#include "ServerConsole.h"

#include "Clock.h"
#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "PeriodicRefresh.h"
#include "StaffSession.h"

#include <QJsonArray>

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

ServerConsole::ServerConsole(StaffSession &session, ApiClient &api, Clock &clock, const QString &id,
                             bool outputAllowed, bool isOperator, const QLocale &locale, QObject *parent)
    : QObject(parent), m_session(session), m_api(api), m_clock(clock), m_id(id), m_outputAllowed(outputAllowed),
      m_isOperator(isOperator), m_output(locale), m_preview(locale)
{
    using Refresh = PeriodicRefresh;
    m_outputLoop = new Refresh(clock, OutputPeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::Cancel,
                               [this](Refresh::Run run) {
        QList<QPair<QString, QString>> query;
        if (m_cursor)
            query = {{QStringLiteral("stream"), m_cursor->first}, {QStringLiteral("after"), QString::number(m_cursor->second)}};
        run.send(m_api, consoleRead(query), this, [this](const ApiResult &result) {
            if (result.ok()) {
                applyRead(result.body.toObject());
            } else {
                m_errorText = GameServerRequests::failureText(*result.failure, tr("Console unavailable"));
                Q_EMIT changed();
            }
        });
    }, this);

    m_confirmLoop = new Refresh(clock, ConfirmPeriodMs, Refresh::Overlap::SkipWhileRunning, Refresh::Leaving::Cancel,
                                [this](Refresh::Run run) {
        const auto request = GameServerRequests::request(
            GameServerRequests::serverPath(m_id, QStringLiteral("/console/commands/") + m_pendingCommand),
            m_session.token(), ConfirmTimeoutMs);
        run.send(m_api, request, this, [this](const ApiResult &result) {
            if (result.ok())
                applyStatus(result.body.toObject().value(QLatin1String("status")).toString());
            else
                finishCommand(GameServerRequests::failureText(*result.failure, tr("Command status unavailable")));
        });
    }, this);

    if (m_outputAllowed)
        m_outputLoop->start();
}

QString ServerConsole::previewText(const QJsonObject &record, const QLocale &locale)
{
    QStringList lines;
    const QJsonArray logs = record.value(QLatin1String("logs")).toArray();
    if (!logs.isEmpty()) {
        for (const QJsonValue &line : logs)
            lines.append(line.toString());
        return lines.join(QLatin1Char('\n'));
    }
    const QJsonArray events = record.value(QLatin1String("events")).toArray();
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const QJsonObject event = events.at(i).toObject();
        const auto time = LocaleFormat::parseTimestamp(event.value(QLatin1String("time")));
        const QString when = time ? LocaleFormat::timeOfDay(*time, locale) : QStringLiteral("—");
        const bool joined = event.value(QLatin1String("kind")).toString() == QLatin1String("join");
        lines.append(when + QLatin1Char(' ') + event.value(QLatin1String("playerName")).toString()
                     + (joined ? QLatin1String(" joined") : QLatin1String(" left")));
    }
    return lines.join(QLatin1Char('\n'));
}

qint64 ServerConsole::nowMs() const
{
    return m_clock.now().toMSecsSinceEpoch();
}

ApiRequest ServerConsole::consoleRead(const QList<QPair<QString, QString>> &query) const
{
    QString path = GameServerRequests::serverPath(m_id, QStringLiteral("/console"));
    if (!query.isEmpty())
        path += QLatin1Char('?') + GameServerRequests::formQuery(query);
    return GameServerRequests::request(path, m_session.token(), OutputTimeoutMs);
}

ServerConsole::Snapshot ServerConsole::snapshotFrom(const QJsonObject &reply)
{
    Snapshot snapshot;
    snapshot.stream = reply.value(QLatin1String("stream")).toString();
    snapshot.start = qint64(reply.value(QLatin1String("start")).toDouble());
    snapshot.end = qint64(reply.value(QLatin1String("end")).toDouble());
    snapshot.oldest = qint64(reply.value(QLatin1String("oldest")).toDouble());
    snapshot.connected = reply.value(QLatin1String("connected")).toBool();
    snapshot.canSend = reply.value(QLatin1String("canSend")).toBool();
    return snapshot;
}

void ServerConsole::applyRead(const QJsonObject &reply)
{
    Snapshot next = snapshotFrom(reply);
    const QString output = reply.value(QLatin1String("output")).toString();
    m_cursor.reset();
    if (!next.stream.isEmpty())
        m_cursor = qMakePair(next.stream, next.end);

    const bool wasShowingStream = showsStream();
    const bool joins = m_snapshot && m_snapshot->stream == next.stream && m_snapshot->end == next.start;
    if (joins) {
        next.start = m_snapshot->start;
        m_snapshot = next;
        m_errorText.clear();
        // The text is converted only when it changes.
        if (!output.isEmpty())
            m_output.append(output, nowMs());
        Q_EMIT changed();
        if (!output.isEmpty() && showsStream())
            Q_EMIT displayChanged(DisplayChange::Appended, 0);
        return;
    }
    m_snapshot = next;
    m_output.replace(output, nowMs());
    m_errorText.clear();
    Q_EMIT changed();
    if (showsStream() || wasShowingStream)
        Q_EMIT displayChanged(DisplayChange::Replaced, 0);
}

bool ServerConsole::showsStream() const
{
    return m_snapshot && !m_snapshot->stream.isEmpty();
}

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
    if (!showsStream())
        Q_EMIT displayChanged(DisplayChange::PreviewReplaced, 0);
}

bool ServerConsole::isLive() const
{
    return m_snapshot && m_snapshot->connected && m_errorText.isEmpty();
}

QString ServerConsole::badgeText() const
{
    if (isLive())
        return tr("Live");
    return m_snapshot || !m_errorText.isEmpty() ? tr("Disconnected") : tr("Connecting");
}

bool ServerConsole::canLoadEarlier() const
{
    return m_snapshot && m_snapshot->start > m_snapshot->oldest && !m_loadingEarlier;
}

bool ServerConsole::showsRetentionNote() const
{
    return m_snapshot && m_snapshot->oldest != 0;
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
    if (!showsStream() || m_loadingEarlier)
        return;
    m_loadingEarlier = true;
    Q_EMIT changed();
    const auto request = consoleRead({{QStringLiteral("stream"), m_snapshot->stream},
                                      {QStringLiteral("before"), QString::number(m_snapshot->start)}});
    // Not part of the output loop: it runs to its own time-out.
    m_api.send(request, this, [this](const ApiResult &result) {
        if (result.ok())
            applyEarlier(result.body.toObject());
        else
            m_errorText = GameServerRequests::failureText(*result.failure, tr("Earlier console output unavailable"));
        m_loadingEarlier = false;
        Q_EMIT changed();
    });
}

void ServerConsole::applyEarlier(const QJsonObject &reply)
{
    const Snapshot earlier = snapshotFrom(reply);
    const QString output = reply.value(QLatin1String("output")).toString();
    if (output.isEmpty() || !m_snapshot || earlier.stream != m_snapshot->stream || earlier.end != m_snapshot->start)
        return;
    m_follow = false;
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

void ServerConsole::sendCommand()
{
    if (!m_isOperator || !canSendCommand())
        return;
    m_sending = true;
    m_commandStatus.clear();
    Q_EMIT changed();
    const auto request = GameServerRequests::request(
        GameServerRequests::serverPath(m_id, QStringLiteral("/console/commands")), m_session.token(), CommandTimeoutMs,
        QJsonObject{{QStringLiteral("command"), m_commandText}});
    m_api.send(request, this, [this](const ApiResult &result) {
        if (result.ok()) {
            m_commandStatus = tr("Waiting for Minecraft…");
            m_pendingCommand = result.body.toObject().value(QLatin1String("id")).toString();
            m_commandText.clear();
        } else {
            m_commandStatus = GameServerRequests::failureText(*result.failure, tr("Command could not be sent"));
        }
        m_sending = false;
        if (!m_pendingCommand.isEmpty())
            m_confirmLoop->start();
        Q_EMIT changed();
    });
}

void ServerConsole::applyStatus(const QString &status)
{
    if (status == QLatin1String("pending"))
        return;
    if (status == QLatin1String("sent"))
        finishCommand(tr("Minecraft executed the command."));
    else if (status == QLatin1String("failed"))
        finishCommand(tr("Minecraft rejected the command. See the console output."));
    else
        finishCommand(tr("Minecraft did not confirm the command."));
}

void ServerConsole::finishCommand(const QString &statusText)
{
    m_confirmLoop->stop();
    m_pendingCommand.clear();
    m_commandStatus = statusText;
    Q_EMIT changed();
}
