#pragma once

#include "ApiResponse.h"

#include <initializer_list>
#include <optional>

namespace devserver {

// 400 naming the first field that is absent, not a string or blank; nothing when all are there.
std::optional<ApiResponse> requireStrings(const QJsonObject &body, std::initializer_list<QLatin1StringView> names);

} // namespace devserver
