#include "InfrastructureView.h"
#include "ServerCard.h"
#include "ServerDetailView.h"
#include "SignedInFixture.h"
#include "StatusBadge.h"
#include "WidgetLookup.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

const QByteArray List = R"({"canManage":true,"servers":[
    {"id":"lobby-1","name":"Lobby","kind":"lobby","state":"online","lifecycle":"running","onlinePlayers":3,"maxPlayers":20},
    {"id":"arena","name":"Arena","kind":"custom","state":"online","lifecycle":"failed","onlinePlayers":null}]})";

} // namespace

class InfrastructureViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void directoryOpensAServerAndComesBack()
    {
        SignedInFixture f;
        InfrastructureView view(f.context, QStringLiteral("servers"), {});
        view.resize(1200, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(200, List);

        auto *lobby = findByName<ServerCard>(view, QStringLiteral("Lobby"));
        auto *arena = findByName<ServerCard>(view, QStringLiteral("Arena"));
        QVERIFY(lobby && arena);
        QCOMPARE(arena->accessibleDescription(), QStringLiteral("Needs attention"));
        QVERIFY(arena->findChild<StatusBadge *>()->isOnline());
        QVERIFY(lobby->height() > 80);
        QVERIFY(findByName<QPushButton>(view, QStringLiteral("Create server"))->isVisible());

        QTest::mouseClick(lobby, Qt::LeftButton);
        QVERIFY(view.findChild<ServerDetailView *>());
        QVERIFY(!findByName<ServerCard>(view, QStringLiteral("Lobby")));
        QTest::mouseClick(findByName<QPushButton>(view, QStringLiteral("All servers")), Qt::LeftButton);
        QVERIFY(!view.findChild<ServerDetailView *>());
        QVERIFY(findByName<ServerCard>(view, QStringLiteral("Lobby"))); // the last list, at once
    }

    void failedListShowsTheErrorInPlaceOfTheCards()
    {
        SignedInFixture f;
        InfrastructureView view(f.context, QStringLiteral("servers"), {});
        view.show();
        f.transport.pending(QStringLiteral("/staff/game/servers"))->reply(403, R"({"error":"<b>Not</b> allowed here"})");
        auto *error = findByName<QLabel>(view, QStringLiteral("<b>Not</b> allowed here"));
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->textFormat(), Qt::PlainText); // the server's words, shown as they are
        QVERIFY(!findByName<QPushButton>(view, QStringLiteral("Create server"))->isVisible());
        QVERIFY(findByName<QPushButton>(view, QStringLiteral("Tarnhol Core"))->isVisible());
    }
};

QTEST_MAIN(InfrastructureViewTest)
#include "tst_InfrastructureView.moc"
