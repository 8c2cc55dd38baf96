/*
 * Turns ticket and report records into the JSON the API sends, and reads prefixed ids back into
 * numbers. Both record builders use the same helpers for times and audit trails, so these look
 * alike in either. The functions keep no state and work on their arguments alone.
 */
#include "CaseJson.h"

#include <QJsonArray>

namespace devserver::CaseJson {

namespace {

// Keeps the order of the trail and flattens each entry into one line, such as "<time> · <actor>
// <entry>".
QJsonArray auditLines(const QList<AuditEntry> &audit)
{
    QJsonArray lines;
    for (const AuditEntry &entry : audit)
        lines.append(QStringLiteral("%1 · %2 %3").arg(shownTime(entry.at), entry.actor, entry.entry));
    return lines;
}

} // namespace

// Converts before formatting, so 01:30 at UTC+2 becomes 23:30 of the day before. Seconds are
// dropped.
QString shownTime(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// With the prefix "T-", "T-1041" gives 1041, while "R-311", "t-1041", "T-" and "T--5" give
// nothing. Leading zeros are accepted, so "T-007" gives 7.
std::optional<qint64> caseId(const QString &text, QLatin1StringView prefix)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    const QStringView digits = QStringView(text).mid(prefix.size());
    // Digits only: no sign, blank or second prefix slips through toLongLong.
    if (digits.isEmpty() || digits.size() > 15
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Needs no failure check: at most 15 digits stay below 10^15, well within qint64.
    return digits.toLongLong();
}

// Internal messages are included and marked by their flag; nothing is filtered out here.
QJsonObject ticket(const Ticket &ticket)
{
    QJsonArray messages;
    for (const TicketMessage &message : ticket.messages) {
        QJsonObject json{{QStringLiteral("author"), message.author},
                         {QStringLiteral("at"), shownTime(message.at)},
                         {QStringLiteral("text"), message.text},
                         {QStringLiteral("internal"), message.internal}};
        // The attachment decides for both keys, so they appear together or not at all.
        if (!message.attachment.isEmpty()) {
            json.insert(QStringLiteral("attachment"), message.attachment);
            json.insert(QStringLiteral("filename"), message.filename);
        }
        messages.append(json);
    }
    return {{QStringLiteral("id"), TicketPrefix + QString::number(ticket.id)},
            {QStringLiteral("subject"), ticket.subject},
            {QStringLiteral("player"), ticket.player},
            {QStringLiteral("status"), ticket.status},
            {QStringLiteral("priority"), ticket.priority},
            {QStringLiteral("assigned"), ticket.assigned},
            {QStringLiteral("punishment"), ticket.punishment},
            {QStringLiteral("messages"), messages},
            {QStringLiteral("audit"), auditLines(ticket.audit)}};
}

QJsonObject report(const Report &report)
{
    QJsonArray notes;
    for (const ReportNote &note : report.notes)
        notes.append(note.text);
    QJsonObject json{{QStringLiteral("id"), ReportPrefix + QString::number(report.id)},
                     {QStringLiteral("target"), report.target},
                     {QStringLiteral("category"), report.category},
                     {QStringLiteral("status"), report.status},
                     {QStringLiteral("priority"), report.priority},
                     {QStringLiteral("created"), shownTime(report.created)},
                     {QStringLiteral("reporter"), report.reporter},
                     {QStringLiteral("description"), report.description},
                     {QStringLiteral("assigned"), report.assigned},
                     {QStringLiteral("notes"), notes},
                     {QStringLiteral("result"), report.result},
                     {QStringLiteral("audit"), auditLines(report.audit)}};
    // Unlike the other fields, which are sent even when empty, evidence is left out if there is
    // none.
    if (!report.evidence.isEmpty())
        json.insert(QStringLiteral("evidence"), report.evidence);
    return json;
}

} // namespace devserver::CaseJson
