#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace devserver {

// The case queue's shared vocabulary: who did what to a ticket or report, and when.
struct AuditEntry
{
    QDateTime at;
    QString actor;   // the account's username at the time
    QString entry;
};

namespace CaseTerms {

inline const QStringList TicketStatuses{QStringLiteral("OPEN"), QStringLiteral("IN PROGRESS"),
                                        QStringLiteral("WAITING FOR PLAYER"), QStringLiteral("WAITING FOR SUPPORT"),
                                        QStringLiteral("RESOLVED"), QStringLiteral("CLOSED")};
inline const QStringList ReportStatuses{QStringLiteral("OPEN"), QStringLiteral("INVESTIGATING"),
                                        QStringLiteral("RESOLVED"), QStringLiteral("DISMISSED")};
inline const QStringList Priorities{QStringLiteral("LOW"), QStringLiteral("NORMAL"), QStringLiteral("HIGH"),
                                    QStringLiteral("URGENT")};
inline const QStringList ReportCategories{QStringLiteral("Cheating"), QStringLiteral("Harassment"),
                                          QStringLiteral("Griefing"), QStringLiteral("Scam"),
                                          QStringLiteral("Other")};

} // namespace CaseTerms

struct TicketMessage
{
    QString author;
    QDateTime at;
    QString text;
    bool internal = false;
    QString filename;     // with attachment only
    QString attachment;   // a data URL, or empty
};

struct Ticket
{
    qint64 id = 0;
    QString player;
    QString subject;
    QString status;
    QString priority;
    QString assigned;     // a staff username, or empty
    QString punishment;   // the appealed punishment, or empty
    QList<TicketMessage> messages;
    QList<AuditEntry> audit;
};

struct ReportNote
{
    QString author;
    QDateTime at;
    QString text;
};

struct Report
{
    qint64 id = 0;
    QString target;
    QString reporter;
    QString category;
    QString description;
    QString evidence;     // a data URL, or empty
    QString status;
    QString priority;
    QString assigned;
    QString result;
    QDateTime created;
    QList<ReportNote> notes;
    QList<AuditEntry> audit;
};

} // namespace devserver
