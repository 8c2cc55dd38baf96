#pragma once

#include "ApiResponse.h"

#include <QStringList>

#include <initializer_list>
#include <optional>

namespace devserver {

// 400 naming the first field that is absent, not a string or blank; nothing when all are there.
std::optional<ApiResponse> requireStrings(const QJsonObject &body, std::initializer_list<QLatin1StringView> names);

} // namespace devserver

namespace devserver {

// 400 when the field is not a string or has more than maxLength UTF-16 units; with
// required also when it is absent or empty. Nothing when it is fine.
std::optional<ApiResponse> requireText(const QJsonObject &body, QLatin1StringView name, qsizetype maxLength,
                                       bool required = true);
// A revision sent back by a client, as a number or as its digits, against the stored one.
bool revisionMatches(const QJsonValue &sent, qint64 stored);
// 400 unless the field is one of the texts in choices.
std::optional<ApiResponse> requireChoice(const QJsonObject &body, QLatin1StringView name, const QStringList &choices);

} // namespace devserver
