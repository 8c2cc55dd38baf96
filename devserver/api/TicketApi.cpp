/*
 * Lists support tickets for staff and applies one change per POST. act() finds the ticket, lets
 * the branch for the named action validate and write, then reads the ticket again for the staff
 * audit and the answer. A refusal returns before that second read, so toStaffAudit is reached only
 * after a change. The copy read first keeps the state from before the change, and the takeover
 * notice depends on it.
 */
#include "TicketApi.h"

#include "CaseJson.h"
#include "CaseRequest.h"
#include "common/DataUrl.h"
#include "http/BodyFields.h"
#include "http/Router.h"
#include "storage/NoticeStore.h"
#include "storage/TicketStore.h"

#include <QJsonArray>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

// Compared with the media type that the data URL itself declares.
const QStringList AttachmentTypes{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                  QStringLiteral("image/webp")};

// The name without any folder part, so no stored name can point elsewhere.
QString plainFileName(const QString &name)
{
    // Both separators are cut, whatever system the name comes from: "C:\pics\shot.png" and
    // "pics/shot.png" both become "shot.png". A name that ends in a separator, such as "pics/",
    // leaves nothing and gets the substitute name below.
    QString plain = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).trimmed();
    plain.remove(QChar(0));
    return plain.isEmpty() || plain == QLatin1String("..") ? QStringLiteral("attachment") : plain;
}

} // namespace

TicketApi::TicketApi(TicketStore &tickets, AuditStore &staffAudit, NoticeStore &notices)
    : m_tickets(tickets)
    , m_staffAudit(staffAudit)
    , m_notices(notices)
{
}

void TicketApi::addRoutes(Router &router)
{
    router.add(Method::Get, QStringLiteral("/cases/tickets"), Access::staff(),
               [this](const ApiRequest &r) { return list(r); });
    router.add(Method::Post, QStringLiteral("/cases/tickets"), Access::staff(),
               [this](const ApiRequest &r) { return act(r); });
}

ApiResponse TicketApi::list(const ApiRequest &) const
{
    QJsonArray items;
    for (const Ticket &ticket : m_tickets.all())
        items.append(CaseJson::ticket(ticket));
    return ApiResponse::json({{QStringLiteral("items"), items}});
}

ApiResponse TicketApi::act(const ApiRequest &request)
{
    const QJsonObject &body = request.body;
    if (auto missing = requireStrings(body, {QLatin1StringView("action"), QLatin1StringView("id")}))
        return *missing;
    const std::optional<qint64> id =
        CaseJson::caseId(body.value(QLatin1StringView("id")).toString(), CaseJson::TicketPrefix);
    const std::optional<Ticket> ticket = id ? m_tickets.find(*id) : std::nullopt;
    // Covers an id that cannot be parsed as well as one that matches no ticket.
    if (!ticket)
        return ApiResponse::error(Status::NotFound, QStringLiteral("Ticket not found"));

    const QString action = body.value(QLatin1StringView("action")).toString();
    // Read early because two branches use it, but not yet checked: each of them runs
    // requireOneOf() before passing it on.
    const QString status = body.value(QLatin1StringView("status")).toString();
    if (action == QLatin1String("status")) {
        if (auto invalid = CaseRequest::requireOneOf(body, QLatin1StringView("status"), CaseTerms::TicketStatuses))
            return *invalid;
        m_tickets.setStatus(*id, status, CaseRequest::byCaller(request, QStringLiteral("set the status to %1").arg(status)));
    } else if (action == QLatin1String("priority")) {
        if (auto invalid = CaseRequest::requireOneOf(body, QLatin1StringView("priority"), CaseTerms::Priorities))
            return *invalid;
        const QString priority = body.value(QLatin1StringView("priority")).toString();
        m_tickets.setPriority(*id, priority,
                              CaseRequest::byCaller(request, QStringLiteral("set the priority to %1").arg(priority)));
    } else if (action == QLatin1String("claim")) {
        if (auto refused = CaseRequest::claimRefusal(request))
            return *refused;
        if (auto invalid = CaseRequest::requireOneOf(body, QLatin1StringView("status"), CaseTerms::TicketStatuses))
            return *invalid;
        m_tickets.claim(*id, request.account().id, status,
                        CaseRequest::byCaller(request, QStringLiteral("claimed the ticket (%1)").arg(status)));
        // Gets the copy read before the claim, whose assigned field still names the former holder.
        // In a copy read after it, the caller would stand there and no notice would go out.
        noticeTakeover(*ticket, request);
    } else if (action == QLatin1String("reply")) {
        if (auto refused = reply(request, *ticket))
            return *refused;
    } else {
        return CaseRequest::unknownAction(action);
    }
    // The ticket was found above, so the result is used without a check.
    const Ticket changed = *m_tickets.find(*id);
    CaseRequest::toStaffAudit(m_staffAudit, request, QStringLiteral("Tickets"), CaseJson::TicketPrefix + QString::number(*id),
                              changed.audit);
    return ApiResponse::json(CaseJson::ticket(changed));
}

// A claim only ever assigns the caller, who needs no word of it; the one it concerns is
// whoever held the ticket until now and would otherwise go on working it.
void TicketApi::noticeTakeover(const Ticket &ticket, const ApiRequest &request)
{
    const QString &taker = request.account().username;
    // No notice for a ticket that nobody held or that the caller claims again. Case is ignored, so
    // a ticket held by "Admin" and claimed by "admin" counts as the same person.
    if (ticket.assigned.isEmpty() || ticket.assigned.compare(taker, Qt::CaseInsensitive) == 0)
        return;
    // One arg() call fills all three places at once, so a "%2" inside a user name or subject stays
    // plain text and is not replaced in turn.
    m_notices.sendToUser(ticket.assigned,
                         QStringLiteral("%1 took over ticket %2 from you:\n“%3”")
                             .arg(taker, CaseJson::TicketPrefix + QString::number(ticket.id), ticket.subject),
                         QDateTime::currentDateTimeUtc());
}

std::optional<ApiResponse> TicketApi::reply(const ApiRequest &request, const Ticket &ticket)
{
    const QJsonObject &body = request.body;
    if (auto missing = requireStrings(body, {QLatin1StringView("text")}))
        return missing;
    // Checked before the internal flag is read, so a closed ticket takes no internal notes either.
    if (ticket.status == QLatin1String("CLOSED"))
        return ApiResponse::error(Status::Conflict, QStringLiteral("A closed ticket cannot be answered"));

    TicketMessage message;
    message.author = request.account().username;
    message.at = QDateTime::currentDateTimeUtc();
    message.text = body.value(QLatin1StringView("text")).toString();   // as typed: blanks are the writer's
    // Only a JSON true makes an internal note. A missing field or another type counts as false,
    // and the message is then an answer to the player.
    message.internal = body.value(QLatin1StringView("internal")).toBool(false);
    const QJsonValue attachment = body.value(QLatin1StringView("attachment"));
    // An attachment that is absent and one sent as null both mean a message without a picture.
    if (!attachment.isUndefined() && !attachment.isNull()) {
        const std::optional<DataUrl> picture = DataUrl::parse(attachment.toString());
        if (!picture || !AttachmentTypes.contains(picture->mediaType))
            return ApiResponse::error(Status::BadRequest,
                                      QStringLiteral("The attachment must be a PNG, JPEG or WebP image as a data URL"));
        // The limit applies to the decoded bytes: 1048576 are accepted, one more is answered with
        // 413.
        if (picture->content.size() > MaxAttachmentBytes)
            return ApiResponse::error(Status::PayloadTooLarge, QStringLiteral("The attachment is larger than 1 MiB"));
        // Kept as the data URL that was sent, not decoded. In base64 that text is about a third
        // longer than the picture, so the stored text may exceed the limit above.
        message.attachment = attachment.toString();
        message.filename = plainFileName(body.value(QLatin1StringView("filename")).toString());
    }

    QString entry = message.internal ? QStringLiteral("added an internal note") : QStringLiteral("answered the player");
    // Both attachment fields are set only after the checks, so text here means an accepted picture
    // with a usable file name.
    if (!message.attachment.isEmpty())
        entry += QStringLiteral(" with the attachment %1").arg(message.filename);
    m_tickets.addMessage(ticket.id, message, CaseRequest::byCaller(request, entry));
    return std::nullopt;
}

} // namespace devserver
