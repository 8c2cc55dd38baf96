#include "BodyFields.h"

namespace devserver {

std::optional<ApiResponse> requireStrings(const QJsonObject &body, std::initializer_list<QLatin1StringView> names)
{
    for (QLatin1StringView name : names) {
        const QJsonValue value = body.value(name);
        if (!value.isString() || value.toString().trimmed().isEmpty()) {
            return ApiResponse::error(ApiResponse::Status::BadRequest,
                                      QStringLiteral("Missing field: %1").arg(name));
        }
    }
    return std::nullopt;
}

} // namespace devserver
