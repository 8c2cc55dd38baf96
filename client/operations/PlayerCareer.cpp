/*
 * Keeps the statistics of one account fresh and turns them into texts for the panel. The
 * constructor starts a polled load whose answers go through PlayerDetail::read() into m_metrics; a
 * name, a tab and the load all report through the same changed() signal. The texts are built anew
 * from m_metrics at each call, so a listener reads them again after the signal.
 */
#include "PlayerCareer.h"

#include "PlayerFormat.h"
#include "PlayerRecords.h"
#include "PlayerRequests.h"
#include "StaffSession.h"

PlayerCareer::PlayerCareer(const ViewContext &context, const QString &accountId, const QString &name, QObject *parent)
    : QObject(parent), m_context(context), m_accountId(accountId), m_name(name)
{
    PolledLoad::Rules rules = PolledLoad::droppingOnFailure(
        {PeriodMs, PeriodicRefresh::Overlap::StartRegardless, PeriodicRefresh::Leaving::Cancel},
        [this](const QJsonValue &body) {
            // A body that can't be read returns false before m_metrics is touched. A readable body
            // without metrics returns true and leaves m_metrics empty, which is a valid answer and
            // not a failure.
            const std::optional<PlayerDetail> detail = PlayerDetail::read(body);
            if (!detail)
                return false;
            m_metrics = detail->metrics;
            return true;
        },
        [this] { m_metrics.reset(); });
    // The request is built inside the lambda, so the token is asked for whenever a request is made
    // and not fixed at construction.
    m_load = new PolledLoad(
        context.clock, [this] { return PlayerRequests::career(m_accountId, m_context.session.token()); }, context.api,
        std::move(rules), this);
    connect(m_load, &PolledLoad::changed, this, &PlayerCareer::changed);
    m_load->start();
}

QString PlayerCareer::heading() const
{
    return tr("Player career") + QStringLiteral(" · ") + m_name;
}

void PlayerCareer::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

QString PlayerCareer::caption() const
{
    return m_metrics ? tr("Thornvale statistics") : tr("No connected game data");
}

void PlayerCareer::setTab(Tab tab)
{
    // Signals even when the tab stays the same. A click on the current tab's checkable button
    // unchecks it, and the render that follows checks it again.
    m_tab = tab;
    Q_EMIT changed();
}

QList<PlayerCareer::Tile> PlayerCareer::tiles() const
{
    // The list is static, so it holds the untranslated labels; tr() runs on them at each call.
    static const QList<QPair<QString, const char *>> keys{
        {QStringLiteral("playTimeSeconds"), QT_TR_NOOP("Play time")},
        {QStringLiteral("blocksMined"), QT_TR_NOOP("Blocks mined")},
        {QStringLiteral("blocksPlaced"), QT_TR_NOOP("Blocks placed")},
        {QStringLiteral("distanceWalked"), QT_TR_NOOP("Distance walked")},
        {QStringLiteral("flightTime"), QT_TR_NOOP("Flight time")},
        {QStringLiteral("exploredArea"), QT_TR_NOOP("Explored area")},
        {QStringLiteral("mobsDefeated"), QT_TR_NOOP("Mobs defeated")},
        {QStringLiteral("deaths"), QT_TR_NOOP("Deaths")},
        {QStringLiteral("questsCompleted"), QT_TR_NOOP("Quests completed")},
    };
    QList<Tile> result;
    for (const auto &[key, label] : keys) {
        // Stays empty when there are no metrics or the key is missing, and the tile then shows
        // "—". The number and order of tiles thus never depend on the answer.
        std::optional<double> value;
        if (m_metrics && m_metrics->contains(key))
            value = m_metrics->value(key);
        result.append({tr(label), PlayerFormat::statistic(key, value)});
    }
    return result;
}
