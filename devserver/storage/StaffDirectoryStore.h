#pragma once

#include <QList>
#include <QStringList>

namespace devserver {

class Database;

struct StaffMember
{
    qint64 id = 0;
    QString username;
    QString email;
    QStringList roles;   // staff roles only, by name
    QString status;
};

struct StaffRoleRecord
{
    qint64 id = 0;
    QString name;
    int level = 0;
    QStringList permissions;   // sorted
};

// Read-only view of the staff: accounts holding a staff role, and the staff roles.
class StaffDirectoryStore
{
public:
    explicit StaffDirectoryStore(Database &database);

    QList<StaffMember> members() const;   // by user name
    QList<StaffRoleRecord> roles() const; // highest level first

private:
    Database &m_database;
};

} // namespace devserver
