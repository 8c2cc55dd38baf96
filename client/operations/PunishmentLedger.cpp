/*
 * Derives what the punishment views show from raw records, the clock, a filter and a permission
 * flag. No status is stored: tiles() and cards() work it out through statusOf() when asked, so a
 * ban runs out on screen with no new data. Setters store their value and emit changed(), as does
 * the timer, and listeners then read everything again. The dialog is an optional record id plus a
 * reason; openRevocation() starts it, and closeDialog() or confirm() ends it.
 */
#include "PunishmentLedger.h"

#include "Clock.h"
#include "PlayerFormat.h"

PunishmentLedger::PunishmentLedger(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_timer(context.clock.createTimer(this))
{
    // Statuses and countdowns are worked out from the clock at each renewal.
    connect(m_timer, &ClockTimer::timeout, this, &PunishmentLedger::changed);
    m_timer->start(TickMs);
}

// The order of the tests decides. Revocation wins over everything, and a ban or mute with no issue
// time is Legacy even if its expiry has passed. The expiry moment itself counts as expired: with
// expiresAt.ms = 10000, nowMs = 9999 gives Active and 10000 gives Expired. An expiry of another
// kind than At does not run out. Other types are Completed unless revoked.
PunishmentLedger::Status PunishmentLedger::statusOf(const PunishmentRecord &record, qint64 nowMs)
{
    if (record.revokedAt)
        return Status::Revoked;
    if (record.type == QLatin1String("BAN") || record.type == QLatin1String("MUTE")) {
        if (!record.issuedAt)
            return Status::Legacy;
        if (record.expiresAt.kind == PunishmentTime::Kind::At && record.expiresAt.ms <= nowMs)
            return Status::Expired;
        return Status::Active;
    }
    return Status::Completed;
}

QString PunishmentLedger::statusName(Status status)
{
    switch (status) {
    case Status::Active: return QStringLiteral("ACTIVE");
    case Status::Expired: return QStringLiteral("EXPIRED");
    case Status::Revoked: return QStringLiteral("REVOKED");
    case Status::Completed: return QStringLiteral("COMPLETED");
    case Status::Legacy: break;
    }
    return QStringLiteral("LEGACY");
}

qint64 PunishmentLedger::nowMs() const
{
    return m_context.clock.now().toMSecsSinceEpoch();
}

// An open dialog stays open, as it holds an id and not a pointer; pointers obtained from
// dialogRecord() before this call must not be used after it.
void PunishmentLedger::setRecords(const QList<PunishmentRecord> &records)
{
    m_records = records;
    Q_EMIT changed();
}

void PunishmentLedger::setRevocationAllowed(bool allowed)
{
    if (m_revocationAllowed == allowed)
        return;
    m_revocationAllowed = allowed;
    Q_EMIT changed();
}

// Apart from ALL, these must match statusName() letter for letter, because cards() compares the
// two as text. That is why they are not translated.
QStringList PunishmentLedger::filters()
{
    return {QStringLiteral("ALL"), QStringLiteral("ACTIVE"), QStringLiteral("EXPIRED"), QStringLiteral("REVOKED"),
            QStringLiteral("COMPLETED"), QStringLiteral("LEGACY")};
}

// Emits even when the filter is unchanged; PunishmentManager relies on this to check a filter
// button again after a second click on it.
void PunishmentLedger::setFilter(const QString &filter)
{
    m_filter = filter;
    Q_EMIT changed();
}

// Counts ignore the chosen filter. Notes are skipped, and Completed or Legacy records match no
// tile: one active ban, one revoked mute and one Legacy ban give 1, 0, 1.
QList<PunishmentLedger::Tile> PunishmentLedger::tiles() const
{
    QList<Tile> result{{QStringLiteral("ACTIVE"), 0}, {QStringLiteral("EXPIRED"), 0}, {QStringLiteral("REVOKED"), 0}};
    const qint64 now = nowMs();
    for (const PunishmentRecord &record : m_records) {
        if (record.isNote())
            continue;
        const QString status = statusName(statusOf(record, now));
        for (Tile &tile : result) {
            if (tile.label == status)
                ++tile.count;
        }
    }
    return result;
}

QList<PunishmentLedger::Card> PunishmentLedger::cards() const
{
    QList<Card> result;
    // One reading of the clock serves the whole list, so a card's status and its remaining time
    // cannot disagree.
    const qint64 now = nowMs();
    for (const PunishmentRecord &record : m_records) {
        const Status status = statusOf(record, now);
        if (record.isNote() || (m_filter != QLatin1String("ALL") && m_filter != statusName(status)))
            continue;
        const bool active = status == Status::Active;
        const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; };
        Card card;
        card.id = record.id;
        card.type = record.type;
        card.number = QLatin1Char('#') + record.shownNumber();
        card.status = status;
        card.fields = {
            {tr("Reason"), orDash(record.reason)},
            {tr("Duration"), orDash(record.duration)},
            {tr("Issued by"), orDash(record.author)},
            {tr("Issued at"), record.issuedAt ? PlayerFormat::punishmentTime({PunishmentTime::Kind::At, *record.issuedAt})
                                              : record.dateText},
            {tr("Expires at"), PlayerFormat::punishmentTime(record.expiresAt)},
            {tr("Time remaining"), active ? PlayerFormat::countdown(record.expiresAt, now) : QStringLiteral("—")},
        };
        if (record.revokedAt) {
            card.revokedBox = {tr("Revoked by ") + record.revokedBy,
                               PlayerFormat::punishmentTime({PunishmentTime::Kind::At, *record.revokedAt}),
                               record.revokeReason};
        }
        // Active is given to bans and mutes alone, so whatever is not a BAN here is a mute.
        if (active && m_revocationAllowed)
            card.revokeAction = record.type == QLatin1String("BAN") ? tr("UNBAN") : tr("UNMUTE");
        result.append(card);
    }
    return result;
}

// Null when no dialog is open or when the record is no longer in the list. The heading then falls
// back to the mute wording and the number to the bare id.
const PunishmentRecord *PunishmentLedger::dialogRecord() const
{
    if (!m_dialogRecord)
        return nullptr;
    for (const PunishmentRecord &record : m_records) {
        if (record.id == *m_dialogRecord)
            return &record;
    }
    return nullptr;
}

QString PunishmentLedger::dialogHeading() const
{
    const PunishmentRecord *record = dialogRecord();
    return record && record->type == QLatin1String("BAN") ? tr("Revoke BAN") : tr("Revoke MUTE");
}

QString PunishmentLedger::dialogNumber() const
{
    const PunishmentRecord *record = dialogRecord();
    return tr("Punishment #") + (record ? record->shownNumber() : m_dialogRecord.value_or(QString()));
}

bool PunishmentLedger::canConfirm() const
{
    return m_dialogRecord && !m_reason.trimmed().isEmpty();
}

void PunishmentLedger::openRevocation(const QString &recordId)
{
    m_dialogRecord = recordId;
    m_reason.clear();
    Q_EMIT changed();
}

void PunishmentLedger::setReason(const QString &reason)
{
    m_reason = reason;
    Q_EMIT changed();
}

void PunishmentLedger::closeDialog()
{
    m_dialogRecord.reset();
    Q_EMIT changed();
}

// The id and reason are copied first because the reset destroys the id. Listeners to changed()
// thus see the dialog closed before the request goes out.
void PunishmentLedger::confirm()
{
    if (!canConfirm())
        return;
    const QString id = *m_dialogRecord;
    const QString reason = m_reason.trimmed();
    // Closed at once; the page shows how the request ends.
    m_dialogRecord.reset();
    Q_EMIT changed();
    Q_EMIT revokeRequested(id, reason);
}
