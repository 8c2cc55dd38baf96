#pragma once

#include "ManualClock.h"
#include "ReplyBuilder.h"
#include "ScriptedPrompts.h"
#include "ScriptedSockets.h"
#include "ScriptedTransport.h"
#include "StaffSession.h"
#include "ViewContext.h"

#include <QJsonArray>

// A session signed in through the scripted transport, with the permissions asked for, and the
// view context that every view and logic class takes. Tests and benchmarks share it.
struct SignedInFixture
{
    explicit SignedInFixture(const QStringList &permissions = {QStringLiteral("servers.read")},
                             const QString &username = QStringLiteral("ada"),
                             const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedKingdom))
        : api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock), session(api, clock),
          context{session, api, clock, prompts, prompts, locale, sockets}
    {
        signIn(permissions, username);
    }

    void signIn(const QStringList &permissions, const QString &username)
    {
        session.setLogin(QStringLiteral("ada"));
        session.setPassword(QStringLiteral("pw"));
        session.signIn();
        Reply::json(transport.newest(QStringLiteral("/auth/login")), {{QStringLiteral("token"), QStringLiteral("tok")}});
        Reply::json(transport.newest(QStringLiteral("/staff/access")), {});
        Reply::json(transport.newest(QStringLiteral("/auth/me")),
                    {{QStringLiteral("username"), username},
                     {QStringLiteral("roles"), QJsonArray{QStringLiteral("admin"), QStringLiteral("dev")}}});
        Reply::json(transport.newest(QStringLiteral("/auth/permissions")),
                    {{QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}});
    }

    // The newest waiting call to a path ending in suffix; fails the test when there is none.
    ScriptedCall *call(const QString &suffix) const { return transport.newest(suffix); }

    ManualClock clock;
    ScriptedTransport transport;
    ScriptedPrompts prompts;
    ScriptedSockets sockets;
    ApiClient api;
    StaffSession session;
    ViewContext context;
};
