// The dev server's reading of a request from the network: the request head with its framing
// checks, the route match of its target, and the field checks of a JSON body.
#include "FuzzInput.h"
#include "http/BodyFields.h"
#include "http/HttpMethod.h"
#include "http/RequestHead.h"
#include "http/Router.h"

#include <variant>

using namespace devserver;

namespace {

// Only matching is exercised, so the routes share a handler that is never called here.
const Router &router()
{
    // Built on the first call and kept, so later inputs do not pay for adding the routes again.
    static const Router routes = [] {
        Router r(QStringLiteral("/api/v1"));
        const auto handler = [](const ApiRequest &) { return ApiResponse::json(QJsonObject()); };
        r.add(Method::Get, QStringLiteral("/health"), Access::anyone(), handler);
        r.add(Method::Get, QStringLiteral("/staff/game/servers/<id>"), Access::staff(), handler);
        r.add(Method::Post, QStringLiteral("/staff/game/servers/<id>/actions"), Access::staff(), handler);
        r.add(Method::Get, QStringLiteral("/staff/players/<id>"), Access::staff(), handler);
        return r;
    }();
    return routes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput::startApplication();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The blank line ends the head and is part of neither side: in "GET / HTTP/1.1" followed by
    // it, end is 14 and the body starts at 18. Without one, the whole input is read as a head and
    // the body checks are skipped.
    const qsizetype end = input.indexOf("\r\n\r\n");
    const QByteArray headBytes = end < 0 ? input : input.first(end);
    const auto parsed = parseRequestHead(headBytes);
    if (const auto *head = std::get_if<RequestHead>(&parsed)) {
        if (head->contentLength < 0)
            FuzzInput::broken("a parsed head never announces a negative body");
        if (head->method.isEmpty())
            FuzzInput::broken("a parsed head has a method");
        // Latin-1 turns each byte into one character, so no target byte is lost before matching.
        const auto match = router().match(parseMethod(head->method), QString::fromLatin1(head->target));
        for (auto it = match.params.cbegin(); it != match.params.cend(); ++it) {
            if (it.value().isEmpty())
                FuzzInput::broken("a path parameter matches one non-empty segment");
        }
        head->keepsConnection();
        head->expectsContinue();
    } else if (std::get<HeadRefusal>(parsed).message.isEmpty()) {
        FuzzInput::broken("a refused head says why");
    }

    // Runs for refused heads too, so the body checks do not depend on a valid head, nor on its
    // content length.
    if (end >= 0) {
        const auto body = FuzzInput::json(input.mid(end + 4));
        if (body && body->isObject()) {
            const QJsonObject object = body->toObject();
            // The results are dropped; these calls look for crashes on missing or wrongly typed
            // fields. An absent revision arrives as an undefined value.
            requireStrings(object, {QLatin1StringView("action"), QLatin1StringView("id")});
            requireText(object, QLatin1StringView("reason"), 4000);
            requireChoice(object, QLatin1StringView("action"), {QStringLiteral("start"), QStringLiteral("stop")});
            revisionMatches(object.value(QLatin1String("revision")), 7);
        }
    }
    return 0;
}
