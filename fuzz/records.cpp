// The records of the later pages (players, news, releases, board, recruitment, staff users,
// account security): every reader on the input, on each of its elements and on each of its
// fields, and the player figures through the texts formed from them.
#include "AccountSecurity.h"
#include "BoardTask.h"
#include "FuzzInput.h"
#include "NewsArticle.h"
#include "PlayerFormat.h"
#include "PlayerRecords.h"
#include "RecruitmentRecords.h"
#include "ReleaseDraft.h"
#include "StaffUsers.h"

namespace {

void showPlayerDetail(const PlayerDetail &detail)
{
    const qint64 now = 1'800'000'000'000;
    for (const PunishmentRecord &record : detail.records) {
        PlayerFormat::punishmentTime(record.expiresAt);
        PlayerFormat::countdown(record.expiresAt, now);
    }
    PlayerFormat::hubLanguage(detail.language);
    if (detail.metrics) {
        for (auto it = detail.metrics->cbegin(); it != detail.metrics->cend(); ++it)
            PlayerFormat::statistic(it.key(), it.value());
    }
}

void readEveryKind(const QJsonValue &value)
{
    PlayerSummary::read(value);
    PlayerList::read(value);
    PunishmentTime::read(value);
    PunishmentRecord::read(value);
    if (const auto detail = PlayerDetail::read(value))
        showPlayerDetail(*detail);
    NewsArticle::read(value);
    NewsHistoryEntry::read(value);
    ReleaseDraft::read(value);
    BoardTask::read(value);
    PositionQuestion::read(value);
    RecruitmentPosition::read(value);
    RecruitmentApplication::read(value);
    RecruitmentData::read(value);
    StaffAccount::read(value);
    StaffRole::read(value);
    StaffAuditEvent::read(value);
    AccountSession::read(value);
    SecurityEvent::read(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = FuzzInput::json(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!value)
        return 0;
    readEveryKind(*value);
    if (value->isArray()) {
        for (const QJsonValue &element : value->toArray())
            readEveryKind(element);
    } else {
        for (const QJsonValue &field : value->toObject())
            readEveryKind(field);
    }
    return 0;
}
