/*
 * Turns one JSON value into a ticket, with its messages and audit lines in the order received.
 * Status and priority are taken as text and not checked against the known lists.
 */
#include "TicketRecord.h"

#include "JsonRead.h"

std::optional<TicketRecord> TicketRecord::read(const QJsonValue &value)
{
    // Anything but an object gives no record, which a caller can tell apart from a ticket with
    // empty fields.
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields fields(value);
    TicketRecord record;
    record.id = fields.text(QLatin1String("id"));
    record.subject = fields.text(QLatin1String("subject"));
    record.player = fields.text(QLatin1String("player"));
    record.status = fields.text(QLatin1String("status"));
    record.priority = fields.text(QLatin1String("priority"));
    record.assigned = fields.text(QLatin1String("assigned"));
    record.punishment = fields.text(QLatin1String("punishment"));
    // Entries that are not objects are dropped, so positions count the kept messages: object,
    // number, object gives indexes 0 and 1.
    for (const QJsonValue &entry : fields.array(QLatin1String("messages"))) {
        if (!entry.isObject())
            continue;
        const JsonRead::Fields message(entry);
        // Filled by position, so the order must follow the members of TicketMessage.
        record.messages.append({message.text(QLatin1String("author")), message.text(QLatin1String("at")),
                                message.text(QLatin1String("text")), message.flag(QLatin1String("internal")),
                                message.optionalText(QLatin1String("attachment")),
                                message.text(QLatin1String("filename"))});
    }
    record.audit = JsonRead::texts(fields.array(QLatin1String("audit")));
    return record;
}
