#pragma once

#include "ManualClock.h"
#include "ScriptedTransport.h"
#include "StaffSession.h"

#include <QJsonArray>

// A session signed in through the scripted transport, with the permissions asked for.
struct SignedInFixture
{
    explicit SignedInFixture(const QStringList &permissions = {QStringLiteral("servers.read")},
                             const QString &username = QStringLiteral("ada"))
        : api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock), session(api, clock)
    {
        signIn(permissions, username);
    }

    void signIn(const QStringList &permissions, const QString &username)
    {
        session.setLogin(QStringLiteral("ada"));
        session.setPassword(QStringLiteral("pw"));
        session.signIn();
        transport.newest(QStringLiteral("/auth/login"))->replyJson(200, {{QStringLiteral("token"), QStringLiteral("tok")}});
        transport.newest(QStringLiteral("/staff/access"))->replyJson(200, {});
        transport.newest(QStringLiteral("/auth/me"))
            ->replyJson(200, {{QStringLiteral("username"), username},
                              {QStringLiteral("roles"), QJsonArray{QStringLiteral("admin"), QStringLiteral("dev")}}});
        transport.newest(QStringLiteral("/auth/permissions"))
            ->replyJson(200, {{QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}});
    }

    ManualClock clock;
    ScriptedTransport transport;
    ApiClient api;
    StaffSession session;
};
