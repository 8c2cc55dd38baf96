#pragma once

#include <QDateTime>
#include <QStringList>

namespace devserver {

struct Account
{
    qint64 id = 0;
    QString username;
    QString email;
    QDateTime createdAt;
    QStringList roles;        // sorted by name
    QStringList permissions;  // sorted, the union over all roles
    bool staff = false;       // true when any role is a staff role
};

// The account behind a valid bearer token, with the session it came through.
struct Principal
{
    qint64 sessionId = 0;
    Account account;
    QDateTime sessionExpires;
};

} // namespace devserver
