#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

namespace devserver {

class AuditStore;
class NoticeStore;
class Router;
class TicketStore;
struct Ticket;

// /cases/tickets: the support queue for staff. Reads list every ticket; changes are POSTs
// naming an `action` ("status", "priority", "claim", "reply") and answer the ticket as it
// now stands. The acting account always comes from the token. A claim that takes a ticket
// over from another staff member tells that member in a notice.
class TicketApi
{
public:
    // Decoded, an attachment may not be larger than this.
    static constexpr qint64 MaxAttachmentBytes = 1024 * 1024;

    TicketApi(TicketStore &tickets, AuditStore &staffAudit, NoticeStore &notices);

    void addRoutes(Router &router);

private:
    ApiResponse list(const ApiRequest &request) const;
    ApiResponse act(const ApiRequest &request);
    std::optional<ApiResponse> reply(const ApiRequest &request, const Ticket &ticket);
    void noticeTakeover(const Ticket &ticket, const ApiRequest &request);

    TicketStore &m_tickets;
    AuditStore &m_staffAudit;
    NoticeStore &m_notices;
};

} // namespace devserver
