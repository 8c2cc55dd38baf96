#pragma once

#include "ApiClient.h"
#include "Clock.h"
#include "DevServerProcess.h"
#include "RealtimeSocket.h"
#include "ScriptedPrompts.h"
#include "StaffSession.h"
#include "Transport.h"
#include "ViewContext.h"

#include <QtTest>

// The client's real core, signed in to a running development server; with a ManualClock the
// test decides when the session's timers fire.
template <typename ClockType>
struct SignedInClientWith
{
    explicit SignedInClientWith(const DevServerProcess &server, const QString &login = QStringLiteral("admin"))
        : api(ApiOrigin::parse(server.origin()), transport, clock), session(api, clock),
          context{session, api, clock, prompts, prompts, QLocale::c(), realtime}
    {
        session.setLogin(login);
        session.setPassword(DevServerProcess::demoPassword());
        session.signIn();
        signedIn = QTest::qWaitFor([this] { return !session.isBusy(); }, 20000) && session.isSignedIn();
    }

    ClockType clock;
    NetworkTransport transport;
    ApiClient api;
    StaffSession session;
    ScriptedPrompts prompts;
    WebSocketConnector realtime;
    ViewContext context;
    bool signedIn = false;
};

using SignedInClient = SignedInClientWith<RealClock>;
