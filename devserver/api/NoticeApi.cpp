/*
 * Lists an account's notices and marks them read. Both handlers take the account id from the
 * signed-in account, never from the query or the body, so a caller cannot name someone else's
 * notices.
 */
#include "NoticeApi.h"

#include "storage/NoticeStore.h"

#include <QJsonArray>

namespace devserver {

NoticeApi::NoticeApi(NoticeStore &store)
    : m_store(store)
{
}

ApiResponse NoticeApi::list(const ApiRequest &request) const
{
    // Only the exact value 1 is accepted; a missing parameter reads as an empty string and gets
    // the 404.
    if (request.query.queryItemValue(QStringLiteral("notices")) != QLatin1String("1"))
        return ApiResponse::error(ApiResponse::Status::NotFound, QStringLiteral("Only notices are served here"));
    QJsonArray notices;
    for (const Notice &notice : m_store.forAccount(request.account().id)) {
        notices.append(QJsonObject{{QStringLiteral("id"), notice.id},
                                   {QStringLiteral("text"), notice.text},
                                   {QStringLiteral("read"), notice.read}});
    }
    return ApiResponse::json({{QStringLiteral("notices"), notices}});
}

ApiResponse NoticeApi::change(const ApiRequest &request)
{
    const QString action = request.body.value(QLatin1StringView("action")).toString();
    // A missing action also reads as an empty string and is refused like an unknown one.
    if (action != QLatin1String("read"))
        return ApiResponse::error(ApiResponse::Status::BadRequest, QStringLiteral("Unknown action: %1").arg(action));
    m_store.markAllRead(request.account().id);
    return ApiResponse::json({});
}

} // namespace devserver
