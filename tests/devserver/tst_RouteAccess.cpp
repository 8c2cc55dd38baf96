#include "DevServerProcess.h"
#include "TestHttp.h"
#include "app/DevServer.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace devserver;

// Walks every route the server registers, so a route added later is held to its access
// without a test of its own: without a token every route but the open ones answers 401,
// and a signed-in player gets 403 from every route but those any account may use.
class tst_RouteAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyRouteButTheOpenOnesNeedsAToken();
    void everyStaffRouteRefusesAPlayer();

private:
    QUrl url(const QString &path) const;
    TestHttpReply call(const Router::Route &route, const QString &token) const;

    QTemporaryDir m_dir;
    std::unique_ptr<DevServer> m_server;
    QList<Router::Route> m_routes;
};

namespace {

const QStringList OpenRoutes{"GET /api/v1/health", "POST /api/v1/auth/login"};
// Players read the news and their own notices; every account manages its own sessions.
const QStringList AnyAccountRoutes{"GET /api/v1/auth/me", "GET /api/v1/auth/permissions", "POST /api/v1/auth/logout",
                                   "GET /api/v1/news", "GET /api/v1/news/<id>/image", "GET /api/v1/communication",
                                   "POST /api/v1/communication", "GET /api/v1/auth/sessions",
                                   "DELETE /api/v1/auth/sessions/others", "DELETE /api/v1/auth/sessions/<id>",
                                   "GET /api/v1/auth/audit"};

QString name(const Router::Route &route)
{
    return QString::fromLatin1(methodName(route.method)) + QLatin1Char(' ') + route.pattern;
}

} // namespace

void tst_RouteAccess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ServerOptions options;
    options.port = 0;
    options.dataDir = m_dir.path();
    options.hashIterations = 1000;
    options.demoPassword = DevServerProcess::demoPassword();
    m_server = std::make_unique<DevServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_routes = m_server->routes();

    QStringList names;
    for (const Router::Route &route : std::as_const(m_routes))
        names.append(name(route));
    // The lists below must name real routes, or they would excuse nothing and test nothing.
    for (const QString &listed : OpenRoutes + AnyAccountRoutes)
        QVERIFY2(names.contains(listed), qPrintable(listed));
}

void tst_RouteAccess::cleanupTestCase()
{
    m_server.reset();
}

QUrl tst_RouteAccess::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->port()).arg(path));
}

TestHttpReply tst_RouteAccess::call(const Router::Route &route, const QString &token) const
{
    // Any value does for a path parameter: access is settled before a record is looked up.
    static const QRegularExpression parameter(QStringLiteral("<[^/>]+>"));
    QString path = route.pattern;
    path.replace(parameter, QStringLiteral("x"));
    return TestHttp::send(methodName(route.method), url(path), token);
}

void tst_RouteAccess::everyRouteButTheOpenOnesNeedsAToken()
{
    for (const Router::Route &route : std::as_const(m_routes)) {
        const TestHttpReply reply = call(route, QString());
        if (OpenRoutes.contains(name(route))) {
            QVERIFY2(reply.status != 401, qPrintable(name(route)));
            continue;
        }
        QVERIFY2(reply.status == 401, qPrintable(QStringLiteral("%1: %2").arg(name(route)).arg(reply.status)));
        QCOMPARE(reply.json(), QJsonObject({{"error", "Authentication required"}}));
    }
}

void tst_RouteAccess::everyStaffRouteRefusesAPlayer()
{
    const TestHttpReply login = TestHttp::send("POST", url(QStringLiteral("/api/v1/auth/login")), QString(),
                                               QJsonObject{{"login", "player"},
                                                           {"password", DevServerProcess::demoPassword()},
                                                           {"device", "test"}, {"audience", "keldrown"}});
    const QString token = login.json().value("token").toString();
    QVERIFY2(!token.isEmpty(), login.body.constData());

    int walked = 0;
    for (const Router::Route &route : std::as_const(m_routes)) {
        if (OpenRoutes.contains(name(route)) || AnyAccountRoutes.contains(name(route)))
            continue;
        const TestHttpReply reply = call(route, token);
        QVERIFY2(reply.status == 403, qPrintable(QStringLiteral("%1: %2").arg(name(route)).arg(reply.status)));
        QCOMPARE(reply.json(), QJsonObject({{"error", "Staff only"}}));
        ++walked;
    }
    QVERIFY(walked > 0);
}

QTEST_GUILESS_MAIN(tst_RouteAccess)
#include "tst_RouteAccess.moc"
