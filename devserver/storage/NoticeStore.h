#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace devserver {

class Database;

struct Notice
{
    qint64 id = 0;
    QString text;
    bool read = false;
};

// The in-app notices of the accounts.
class NoticeStore
{
public:
    explicit NoticeStore(Database &database);

    // One notice for each local account; returns how many were sent.
    int sendToEveryAccount(const QString &text, const QDateTime &now);
    void sendTo(qint64 accountId, const QString &text, const QDateTime &now);
    // To the account of that user name, compared without case; nobody when there is none.
    void sendToUser(const QString &username, const QString &text, const QDateTime &now);
    // One notice for each account with a staff role.
    void sendToStaff(const QString &text, const QDateTime &now);
    // The newest first.
    QList<Notice> forAccount(qint64 accountId) const;
    void markAllRead(qint64 accountId);

private:
    Database &m_database;
};

} // namespace devserver
