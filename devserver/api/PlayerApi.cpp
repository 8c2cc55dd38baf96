/*
 * Lets staff find players, read their records and issue or revoke punishments, and carries bans
 * and mutes over to the simulated network. The store holds the truth: create() and revoke() write
 * there first, then enforce() rebuilds that player's sanctions on the network from what the store
 * calls active. enforceStored() does the same for all stored active sanctions at once. The network
 * knows players by Minecraft UUID only, so for an account without one a punishment is recorded but
 * not enforced.
 */
#include "PlayerApi.h"

#include "common/Timestamp.h"
#include "http/Router.h"
#include "simulation/NetworkSimulation.h"
#include "storage/PlayerAccountStore.h"

#include <QDateTime>
#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

constexpr int MaxReasonLength = 4000;   // UTF-16 code units, as the client counts them
constexpr qint64 MinuteMs = 60 * 1000;

struct Duration
{
    // The client sends exactly this text and it is stored as the record's duration, so rewording
    // an entry changes what requests are accepted.
    QLatin1StringView text;
    qint64 lengthMs;   // 0: permanent
};

constexpr Duration Durations[] = {
    {QLatin1StringView("10 minutes"), 10 * MinuteMs},
    {QLatin1StringView("1 hour"), 60 * MinuteMs},
    {QLatin1StringView("24 hours"), 24 * 60 * MinuteMs},
    {QLatin1StringView("7 days"), 7 * 24 * 60 * MinuteMs},
    {QLatin1StringView("30 days"), 30 * 24 * 60 * MinuteMs},
    {QLatin1StringView("Permanent"), 0},
};

// These two kinds run for a time, can be revoked and are put on the network. Warnings and notes
// are only recorded.
bool isSanction(const QString &kind)
{
    return kind == QLatin1String("BAN") || kind == QLatin1String("MUTE");
}

// Without withEmail the key is left out, not sent empty. The Minecraft keys are likewise missing
// for an account that has no UUID.
QJsonObject summaryJson(const PlayerAccount &account, bool withEmail)
{
    QJsonObject json{{QStringLiteral("id"), account.id},
                     {QStringLiteral("name"), account.name},
                     {QStringLiteral("rank"), account.rank},
                     {QStringLiteral("staffRole"), account.staffRole},
                     {QStringLiteral("banned"), account.banned},
                     {QStringLiteral("joined"), account.joinedAt}};
    if (withEmail)
        json.insert(QStringLiteral("email"), account.email);
    if (!account.minecraftUuid.isEmpty()) {
        json.insert(QStringLiteral("minecraftUuid"), account.minecraftUuid);
        json.insert(QStringLiteral("minecraftName"), account.minecraftName);
    }
    return json;
}

// The id goes out as a string, and revoke() expects it back in that form.
QJsonObject recordJson(const PunishmentEntry &entry)
{
    QJsonObject json{{QStringLiteral("id"), QString::number(entry.id)},
                     {QStringLiteral("punishmentId"), entry.number},
                     {QStringLiteral("type"), entry.kind},
                     {QStringLiteral("reason"), entry.reason},
                     {QStringLiteral("duration"), entry.duration},
                     {QStringLiteral("author"), entry.author},
                     {QStringLiteral("date"), entry.date},
                     {QStringLiteral("revokedBy"), entry.revokedBy},
                     {QStringLiteral("revokeReason"), entry.revokeReason}};
    if (entry.issuedAt)
        json.insert(QStringLiteral("issuedAt"), double(*entry.issuedAt));
    // Takes three forms: a time in milliseconds for a limited sanction, null for a permanent one,
    // and no key at all where neither applies, as with warnings and notes.
    if (entry.expiry == PunishmentEntry::Expiry::At)
        json.insert(QStringLiteral("expiresAt"), double(entry.expiresAt));
    else if (entry.expiry == PunishmentEntry::Expiry::Permanent)
        json.insert(QStringLiteral("expiresAt"), QJsonValue::Null);
    if (entry.revokedAt)
        json.insert(QStringLiteral("revokedAt"), double(*entry.revokedAt));
    return json;
}

// The reason as typed, or why it cannot be taken.
std::optional<ApiResponse> refuseReason(const QJsonValue &value)
{
    // Trimming is only for the test, so a reason of nothing but spaces is refused. The length
    // below is counted with the surrounding spaces.
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return ApiResponse::error(Status::BadRequest, QStringLiteral("A reason is required"));
    if (value.toString().size() > MaxReasonLength)
        return ApiResponse::error(Status::BadRequest,
                                  QStringLiteral("The reason is longer than %1 characters").arg(MaxReasonLength));
    return std::nullopt;
}

QString isoAt(qint64 ms)
{
    return isoTimestamp(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

} // namespace

// An empty now selects the system clock, in milliseconds since the epoch like all times kept here.
PlayerApi::PlayerApi(PlayerAccountStore &store, NetworkSimulation &network, Now now)
    : m_store(store)
    , m_network(network)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

void PlayerApi::addRoutes(Router &router)
{
    // Reading is for all staff; each change checks the caller's moderation grants.
    const Access staff = Access::staff();
    router.add(Method::Get, QStringLiteral("/staff/players"), staff,
               [this](const ApiRequest &r) { return search(r); });
    router.add(Method::Get, QStringLiteral("/staff/players/<id>"), staff,
               [this](const ApiRequest &r) { return detail(r); });
    router.add(Method::Post, QStringLiteral("/staff/players/<id>"), staff,
               [this](const ApiRequest &r) { return action(r); });
}

// A player with both a ban and a mute may come up twice. That does no harm, because enforce()
// begins by lifting both and so ends in the same state each time.
void PlayerApi::enforceStored()
{
    for (const ActiveSanction &sanction : m_store.activeSanctions(m_now()))
        enforce(sanction.minecraftUuid);
}

ApiResponse PlayerApi::search(const ApiRequest &request) const
{
    // The rights are those of the staff member asking, not of the players found. The flags in the
    // answer only inform the client; create() and revoke() check them again.
    const ModerationRights rights = m_store.rightsOf(request.account().id);
    const QString term = request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    QJsonArray players;
    // Without the right to see addresses, an address is no search key either: a hit would tell it.
    for (const PlayerAccount &account : m_store.search(term, rights.readEmail, m_now()))
        players.append(summaryJson(account, rights.readEmail));
    return ApiResponse::json({{QStringLiteral("players"), players},
                              {QStringLiteral("canCreate"), rights.canCreate},
                              {QStringLiteral("canRevoke"), rights.canRevoke},
                              {QStringLiteral("canNote"), rights.canNote}});
}

// The records and audit arrays are always present, even when empty, while language, minecraft and
// metrics appear only when there is something to tell.
ApiResponse PlayerApi::detail(const ApiRequest &request) const
{
    const QString id = request.pathParams.value(QStringLiteral("id"));
    const std::optional<PlayerAccount> account = m_store.find(id, m_now());
    if (!account)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Player not found"));

    QJsonArray records;
    for (const PunishmentEntry &entry : m_store.records(id))
        records.append(recordJson(entry));
    QJsonArray audit;
    for (const PlayerAuditLine &line : m_store.audit(id)) {
        audit.append(QJsonObject{{QStringLiteral("at"), line.at}, {QStringLiteral("actor"), line.actor},
                                 {QStringLiteral("action"), line.action}, {QStringLiteral("detail"), line.detail}});
    }
    QJsonObject json{{QStringLiteral("records"), records}, {QStringLiteral("audit"), audit}};
    if (!account->language.isEmpty())
        json.insert(QStringLiteral("language"), account->language);
    if (!account->minecraftUuid.isEmpty()) {
        // The connection is looked up live on the simulated servers, unlike the rest of the
        // answer, which comes from the store.
        json.insert(QStringLiteral("minecraft"), QJsonObject{{QStringLiteral("connection"),
                                                              connection(account->minecraftUuid)}});
    }
    const QList<QPair<QString, double>> metrics = m_store.metrics(id);
    if (!metrics.isEmpty()) {
        QJsonObject values;
        for (const auto &[key, value] : metrics)
            values.insert(key, value);
        json.insert(QStringLiteral("metrics"), values);
    }
    return ApiResponse::json(json);
}

// The player is looked up before the action is read, so an unknown id gives 404 whatever the body
// says. The caller's rights are fetched for each request and handed on, and the two handlers do
// the refusing.
ApiResponse PlayerApi::action(const ApiRequest &request)
{
    const std::optional<PlayerAccount> account = m_store.find(request.pathParams.value(QStringLiteral("id")), m_now());
    if (!account)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Player not found"));
    const ModerationRights rights = m_store.rightsOf(request.account().id);
    const QString name = request.body.value(QLatin1StringView("action")).toString();
    if (name == QLatin1String("create"))
        return create(request, *account, rights);
    if (name == QLatin1String("revoke"))
        return revoke(request, *account, rights);
    return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown action: %1").arg(name));
}

// Checks the kind, the right, the reason and the duration in that order, all before the first
// write, so a refused request leaves neither a record nor an audit line.
ApiResponse PlayerApi::create(const ApiRequest &request, const PlayerAccount &account, const ModerationRights &rights)
{
    const QString kind = request.body.value(QLatin1StringView("kind")).toString();
    const bool note = kind == QLatin1String("NOTE");
    if (!note && !isSanction(kind) && kind != QLatin1String("WARN"))
        return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown kind: %1").arg(kind));
    // Notes depend on canNote alone; warnings, bans and mutes depend on canCreate. Neither right
    // implies the other.
    if (note ? !rights.canNote : !rights.canCreate) {
        return ApiResponse::error(Status::Forbidden, note ? QStringLiteral("Your role may not add notes")
                                                          : QStringLiteral("Your role may not issue punishments"));
    }
    const QJsonValue reason = request.body.value(QLatin1StringView("reason"));
    if (auto refusal = refuseReason(reason))
        return *refusal;

    // One clock reading serves the issue time, the date text and the expiry, so the three cannot
    // disagree.
    const qint64 now = m_now();
    PunishmentEntry entry;
    entry.kind = kind;
    // Stored as typed, with any surrounding spaces; revoke() trims its reason instead.
    entry.reason = reason.toString();
    entry.author = request.account().username;
    entry.issuedAt = now;
    entry.date = isoAt(now);
    // Only bans and mutes run for a time; the server works out the end, never the client.
    if (isSanction(kind)) {
        const QString duration = request.body.value(QLatin1StringView("duration")).toString();
        // The whole text must match, including case: "1 hour" is found, "1 Hour" is refused.
        const auto chosen = std::find_if(std::begin(Durations), std::end(Durations),
                                         [&duration](const Duration &d) { return d.text == duration; });
        if (chosen == std::end(Durations))
            return ApiResponse::error(Status::BadRequest, QStringLiteral("Unknown duration: %1").arg(duration));
        entry.duration = duration;
        // For "24 hours" the end is now plus 86400000 ms. For "Permanent" expiresAt merely equals
        // now and means nothing; expiry has to be read first, as recordJson() does.
        entry.expiry = chosen->lengthMs == 0 ? PunishmentEntry::Expiry::Permanent : PunishmentEntry::Expiry::At;
        entry.expiresAt = now + chosen->lengthMs;
    }
    entry.id = m_store.addRecord(account.id, entry);
    // Read back because the number used below is not set here but comes with the stored record.
    // The dereference relies on addRecord() returning the id of the record just added.
    const PunishmentEntry stored = *m_store.record(account.id, entry.id);
    // A seven-day ban gives, for example, "BAN #12 issued" with the detail "7 days · Griefing"; a
    // kind without a duration shows the reason alone.
    m_store.addAudit(account.id, {entry.date, entry.author,
                                  QStringLiteral("%1 #%2 issued").arg(kind, stored.number),
                                  entry.duration.isEmpty() ? entry.reason : entry.duration + QStringLiteral(" · ") + entry.reason});
    // Has to follow addRecord(), because enforce() takes the sanctions from the store and would
    // otherwise miss the new one.
    if (isSanction(kind) && !account.minecraftUuid.isEmpty())
        enforce(account.minecraftUuid);
    return ApiResponse::json({{QStringLiteral("record"), recordJson(stored)}});
}

// Each check has its own answer: 403 for the missing right, 404 for an unknown record, 409 for one
// that cannot be revoked now and 400 for a bad reason. Nothing is written until all have passed.
ApiResponse PlayerApi::revoke(const ApiRequest &request, const PlayerAccount &account, const ModerationRights &rights)
{
    if (!rights.canRevoke)
        return ApiResponse::error(Status::Forbidden, QStringLiteral("Your role may not revoke punishments"));
    bool numeric = false;
    // A recordId that is missing, or sent as a JSON number, reads as an empty string. That fails
    // to parse and ends in the 404 below.
    const qint64 recordId = request.body.value(QLatin1StringView("recordId")).toString().toLongLong(&numeric);
    const std::optional<PunishmentEntry> entry = numeric ? m_store.record(account.id, recordId) : std::nullopt;
    if (!entry)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Punishment not found"));
    if (!isSanction(entry->kind))
        return ApiResponse::error(Status::Conflict, QStringLiteral("Only bans and mutes can be revoked"));
    // Tested before activeAt(), so a revoked punishment gets this more exact message and not the
    // general one about being inactive.
    if (entry->revokedAt)
        return ApiResponse::error(Status::Conflict, QStringLiteral("This punishment has already been revoked"));
    const qint64 now = m_now();
    // Covers sanctions that have simply run out; there is nothing left to lift.
    if (!entry->activeAt(now))
        return ApiResponse::error(Status::Conflict, QStringLiteral("This punishment is no longer active"));
    const QJsonValue reason = request.body.value(QLatin1StringView("reason"));
    if (auto refusal = refuseReason(reason))
        return *refusal;

    const QString trimmed = reason.toString().trimmed();
    m_store.revoke(entry->id, now, request.account().username, trimmed);
    m_store.addAudit(account.id, {isoAt(now), request.account().username,
                                  QStringLiteral("%1 #%2 revoked").arg(entry->kind, entry->number), trimmed});
    // The store already has the revocation at this point, so enforce() no longer finds this
    // sanction among the active ones.
    if (!account.minecraftUuid.isEmpty())
        enforce(account.minecraftUuid);
    // Read once more, since entry still holds the state from before the revocation.
    return ApiResponse::json({{QStringLiteral("record"), recordJson(*m_store.record(account.id, entry->id))}});
}

// Brings the network in line with the store for one player by lifting both kinds and imposing
// again what is still active. Revoking one of two running bans therefore leaves the other in
// force, and calling this repeatedly changes nothing further.
void PlayerApi::enforce(const QString &minecraftUuid)
{
    m_network.lift(Sanctions::Kind::Ban, minecraftUuid);
    m_network.lift(Sanctions::Kind::Mute, minecraftUuid);
    for (const ActiveSanction &sanction : m_store.activeSanctions(m_now(), minecraftUuid)) {
        // A sanction without expiresAt is passed on without an end time.
        const std::optional<QDateTime> until = sanction.expiresAt
            ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*sanction.expiresAt, Qt::UTC))
            : std::nullopt;
        // Whatever is not "BAN" is imposed as a mute, so this relies on activeSanctions()
        // returning those two kinds only.
        m_network.impose(sanction.kind == QLatin1String("BAN") ? Sanctions::Kind::Ban : Sanctions::Kind::Mute,
                         minecraftUuid, until, sanction.reason);
    }
}

// Walks the rosters of the servers in turn and stops at the first match, so the cost grows with
// the number of players online. The UUIDs are compared as they are, so both sides must be written
// the same way.
QString PlayerApi::connection(const QString &minecraftUuid) const
{
    for (const SimulatedServer *server : m_network.servers()) {
        for (const PlayerIdentity &player : server->roster().players()) {
            if (player.uuid == minecraftUuid)
                return QStringLiteral("Online on %1").arg(server->config().name);
        }
    }
    return QStringLiteral("Offline");
}

} // namespace devserver
