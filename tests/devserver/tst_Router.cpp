/*
 * Registers a small set of routes once and checks how paths and methods are matched against them,
 * without a server or a socket. Each handler answers with the name its route was given, so a test
 * row can tell which of several fitting routes was picked. A row also states the decoded path
 * parameters and the methods the path would accept, which are reported even when no route fits the
 * method.
 */
#include "http/Router.h"

#include <QTest>

using namespace devserver;

class tst_Router : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void match_data();
    void match();

private:
    // The base path belongs to the router: patterns are added without it, while the paths to match
    // must carry it.
    Router m_router{QStringLiteral("/api/v1")};
};

using Params = QHash<QString, QString>;
using Methods = QList<Method>;

void tst_Router::initTestCase()
{
    // Copies the name into the handler, since the handler runs in match(), long after the argument
    // is gone.
    const auto add = [this](Method method, const QString &pattern, const QString &name) {
        m_router.add(method, pattern, Access::anyone(), [name](const ApiRequest &) {
            return ApiResponse::json({{QStringLiteral("route"), name}});
        });
    };
    add(Method::Get, QStringLiteral("/auth/me"), QStringLiteral("me"));
    // The parameter route comes first so that specificity, not order, must pick "/servers/new".
    add(Method::Get, QStringLiteral("/servers/<id>"), QStringLiteral("server"));
    add(Method::Delete, QStringLiteral("/servers/<id>"), QStringLiteral("delete server"));
    add(Method::Get, QStringLiteral("/servers/new"), QStringLiteral("new server"));
    add(Method::Get, QStringLiteral("/servers/<id>/players/<player>"), QStringLiteral("player"));
    add(Method::Get, QStringLiteral("/a/<x>/c"), QStringLiteral("param first"));
    // Together with the route above this makes a tie: /a/b/c fits both, and each has one
    // parameter. The route whose literal stands further left must win, although it is added
    // second.
    add(Method::Get, QStringLiteral("/a/b/<y>"), QStringLiteral("literal first"));
}

void tst_Router::match_data()
{
    QTest::addColumn<Method>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("route");          // empty: no handler
    QTest::addColumn<Params>("params");
    // Compared as a list, so the order counts: Get before Delete, as the routes were added.
    QTest::addColumn<Methods>("allowed");

    QTest::newRow("literal") << Method::Get << "/api/v1/auth/me" << "me" << Params{} << Methods{Method::Get};
    QTest::newRow("outside the base path") << Method::Get << "/auth/me" << "" << Params{} << Methods{};
    QTest::newRow("trailing slash") << Method::Get << "/api/v1/auth/me/" << "" << Params{} << Methods{};
    QTest::newRow("case matters") << Method::Get << "/api/v1/AUTH/me" << "" << Params{} << Methods{};
    QTest::newRow("unknown") << Method::Get << "/api/v1/nothing" << "" << Params{} << Methods{};
    QTest::newRow("parameter") << Method::Get << "/api/v1/servers/42" << "server"
                               << Params{{"id", "42"}} << Methods{Method::Get, Method::Delete};
    QTest::newRow("same path, other method") << Method::Delete << "/api/v1/servers/42" << "delete server"
                                             << Params{{"id", "42"}} << Methods{Method::Get, Method::Delete};
    // The path is known but not for this method: no route, yet a filled list of methods. An
    // unknown path leaves the list empty, which is how a caller can tell the two cases apart.
    QTest::newRow("method not allowed") << Method::Post << "/api/v1/servers/42" << ""
                                        << Params{} << Methods{Method::Get, Method::Delete};
    // Two Get routes and one Delete route fit /servers/new. Get is still listed once, and Delete
    // is there because "new" also fits <id>.
    QTest::newRow("literal beats parameter") << Method::Get << "/api/v1/servers/new" << "new server"
                                             << Params{} << Methods{Method::Get, Method::Delete};
    QTest::newRow("earlier literal wins") << Method::Get << "/api/v1/a/b/c" << "literal first"
                                          << Params{{"y", "c"}} << Methods{Method::Get};
    QTest::newRow("empty segment is no parameter") << Method::Get << "/api/v1/servers/" << "" << Params{} << Methods{};
    // The path must be split at its slashes before it is decoded. Decoding first would turn
    // eu%2Fwest%20one into two segments, and the route with one parameter would no longer fit.
    QTest::newRow("decoded, encoded slash stays inside") << Method::Get << "/api/v1/servers/eu%2Fwest%20one" << "server"
                                                         << Params{{"id", "eu/west one"}}
                                                         << Methods{Method::Get, Method::Delete};
    QTest::newRow("two parameters") << Method::Get << "/api/v1/servers/7/players/b%C3%B8b" << "player"
                                    << Params{{"id", "7"}, {"player", QStringLiteral("b\u00f8b")}}
                                    << Methods{Method::Get};
}

void tst_Router::match()
{
    QFETCH(Method, method);
    QFETCH(QString, path);
    QFETCH(QString, route);
    QFETCH(Params, params);
    QFETCH(Methods, allowed);

    const Router::Match match = m_router.match(method, path);
    // Stands before the early return so that the methods are checked for rows without a route too.
    QCOMPARE(match.allowedMethods, allowed);
    QCOMPARE(match.route != nullptr, !route.isEmpty());
    if (!match.route)
        return;
    // An empty request is enough, as the handlers added above ignore it and return their name.
    QCOMPARE(match.route->handler(ApiRequest()).body->value("route").toString(), route);
    QCOMPARE(match.params, params);
}

QTEST_GUILESS_MAIN(tst_Router)
#include "tst_Router.moc"
