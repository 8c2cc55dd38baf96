/*
 * Checks single fields of a JSON request body. The require functions return a finished 400 answer,
 * or nothing when the field is acceptable, so a caller can pass the refusal on as is. They rely on
 * an absent or non-string value reading as empty text.
 */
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

namespace devserver {

std::optional<ApiResponse> requireText(const QJsonObject &body, QLatin1StringView name, qsizetype maxLength,
                                       bool required)
{
    const QJsonValue value = body.value(name);
    // A number also reads as empty, so a required field sent as 5 is reported missing rather than
    // as not a text. Blanks alone pass, unlike in requireStrings().
    if (required && value.toString().isEmpty())
        return ApiResponse::error(ApiResponse::Status::BadRequest, QStringLiteral("Missing field: %1").arg(name));
    // An optional field may be absent, but an explicit null is refused.
    if (!value.isString() && !(value.isUndefined() && !required))
        return ApiResponse::error(ApiResponse::Status::BadRequest, QStringLiteral("%1 must be a text").arg(name));
    if (value.toString().size() > maxLength) {
        return ApiResponse::error(ApiResponse::Status::BadRequest,
                                  QStringLiteral("%1 is longer than %2 characters").arg(name).arg(maxLength));
    }
    return std::nullopt;
}

std::optional<ApiResponse> requireChoice(const QJsonObject &body, QLatin1StringView name, const QStringList &choices)
{
    // An absent field is refused too, unless choices contains an empty text.
    if (!choices.contains(body.value(name).toString())) {
        return ApiResponse::error(ApiResponse::Status::BadRequest,
                                  QStringLiteral("%1 must be one of %2").arg(name, choices.join(QStringLiteral(", "))));
    }
    return std::nullopt;
}

bool revisionMatches(const QJsonValue &sent, qint64 stored)
{
    // Text has to be the exact decimal form: for a stored 7, "7" matches and "07" does not. An
    // absent value never matches.
    return sent.isDouble() ? sent.toDouble() == double(stored) : sent.toString() == QString::number(stored);
}

} // namespace devserver
