/*
 * Keeps the profile as raw JSON and reads it on demand; a missing or mistyped field yields an
 * empty text or list.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// The answer of "/auth/me" with the permissions read once at sign-in.
struct SignedInUser
{
    QJsonObject profile;
    QStringList permissions;

    QString username() const { return profile.value(QLatin1String("username")).toString(); }
    QStringList roles() const
    {
        QStringList result;
        for (const QJsonValue &role : profile.value(QLatin1String("roles")).toArray())
            result.append(role.toString());
        return result;
    }
    // Exact, case-sensitive match; an empty list grants nothing.
    bool hasPermission(const QString &permission) const { return permissions.contains(permission); }
};
