#pragma once

#include "storage/CaseRecords.h"

#include <QJsonObject>

#include <optional>

namespace devserver {

// Tickets and reports as the API shows them. Their ids travel as text with a prefix
// ("T-1041", "R-311"); times as UTC "yyyy-MM-dd HH:mm", shown by clients as they stand.
namespace CaseJson {

inline constexpr QLatin1StringView TicketPrefix{"T-"};
inline constexpr QLatin1StringView ReportPrefix{"R-"};

QJsonObject ticket(const Ticket &ticket);
QJsonObject report(const Report &report);

// The number behind a prefixed id; nothing for any other text.
std::optional<qint64> caseId(const QString &text, QLatin1StringView prefix);
QString shownTime(const QDateTime &time);

} // namespace CaseJson

} // namespace devserver
