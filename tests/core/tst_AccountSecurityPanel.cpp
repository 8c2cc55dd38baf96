#include "AccountSecurityPanel.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class AccountSecurityPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyOtherSessionsCanBeRevoked()
    {
        SignedInFixture f;
        AccountSecurityPanel panel(f.context);
        panel.show();
        QPushButton *others = findByName<QPushButton>(panel, QStringLiteral("Revoke other sessions"));
        QVERIFY(!others->isEnabled());
        f.call("/auth/sessions")->reply(200, R"({"sessions":[{"id":"s1","device_name":"Desk","created_at":"2026-03-01T10:00:00Z"},)"
                                             R"({"id":"s2","device_name":"Laptop","created_at":"2026-03-02T10:00:00Z"}],"currentSession":"s1"})");
        f.call("/auth/audit")->reply(200, R"({"events":[]})");
        QVERIFY(others->isEnabled());
        const auto revokes = [&] {
            QList<QPushButton *> buttons = panel.findChildren<QPushButton *>();
            buttons.removeIf([&](QPushButton *button) {
                return button->text() != QStringLiteral("Revoke") || !button->isVisibleTo(&panel);
            });
            return buttons;
        };
        QTRY_COMPARE(revokes().size(), 1); // new cards are shown by the layout a moment later
        QVERIFY(findByName<QLabel>(panel, QStringLiteral("No events")));

        revokes().first()->click();
        QCOMPARE(f.transport.requestCount(QStringLiteral("/auth/sessions/s2")), 1);
        QVERIFY(!others->isEnabled()); // busy
        f.call("/auth/sessions/s2")->reply(503);
        QVERIFY(findByName<QLabel>(panel, QStringLiteral("Error: HTTP 503")));
        QVERIFY(others->isEnabled());
    }
};

QTEST_MAIN(AccountSecurityPanelTest)
#include "tst_AccountSecurityPanel.moc"
