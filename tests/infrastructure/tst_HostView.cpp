/*
 * Tests HostOverview, which polls the host's status and derives figures, service rows, allowed
 * operations and log requests from it. Building one sends the first status read at once; later
 * reads come when the fixture's clock is advanced by PeriodMs, so a test answers a call, moves the
 * clock and answers the next. The rights in the latest status decide what is offered and whether
 * logs are read at all. Operations and log reads use paths of their own, looked up separately from
 * the poll.
 */
#include "HostOverview.h"
#include "LocaleFormat.h"
#include "SignedInFixture.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

struct Fixture : SignedInFixture
{
    ScriptedCall *host() { return transport.newest(QStringLiteral("/staff/infrastructure/host")); }
    ScriptedCall *incidents() { return transport.newest(QStringLiteral("/host/incidents")); }
    ScriptedCall *logs() { return transport.newest(QStringLiteral("/host/logs")); }
    // Counts both log paths, since the current tab and choice decide which of them is read.
    int logReads() const
    {
        return transport.requestCount(QStringLiteral("/host/incidents")) + transport.requestCount(QStringLiteral("/host/logs"));
    }
};

// An unavailable service also reports an empty autostart, which the rows show as a dash.
QJsonObject service(const QString &id, bool available, const QString &state, bool manageable = true)
{
    return {{"id", id}, {"name", id.toUpper()}, {"available", available}, {"state", state}, {"substate", "running"},
            {"autostart", available ? "enabled" : ""}, {"manageable", manageable}};
}

// The defaults grant both rights and report no backup; a test overrides just what it is about.
QJsonObject status(bool canManage = true, bool canReadLogs = true, const QJsonValue &backup = QJsonValue::Null)
{
    // Amounts are whole or half multiples of 1073741824, so the expected GiB texts are exact. The
    // null download rate stands for a figure the host could not give.
    return {{"metrics", QJsonObject{{"hostname", "core-1"}, {"cpuPercent", 12.345}, {"ramBytes", 1610612736.0},
                                    {"ramLimitBytes", 4294967296.0}, {"diskBytes", 0}, {"diskLimitBytes", 1073741824.0},
                                    {"uptimeSeconds", 3600}, {"downloadBps", QJsonValue::Null}, {"uploadBps", 2500}}},
            {"services", QJsonArray{service("api", true, "active"), service("mapper", true, "inactive"),
                                    service("metrics", false, ""), service("agent", true, "active", false)}},
            {"backup", backup}, {"canManage", canManage}, {"canReadLogs", canReadLogs}};
}

} // namespace

class HostViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void figureTexts()
    {
        Fixture f;
        HostOverview host(f.context);
        // Nothing is known until the first answer arrives.
        QVERIFY(!host.status());
        f.host()->replyJson(200, status());
        const QList<HostOverview::Tile> tiles = host.tiles();
        QCOMPARE(tiles[0].value, QString("12.3%"));
        // 1610612736 / 1073741824 is 1.5; the whole limit of 4 shows no decimal.
        QCOMPARE(tiles[1].value, QString("1.5 GiB / 4 GiB"));
        QCOMPARE(tiles[2].value, QString("0 GiB / 1 GiB"));
        // Leading and trailing zero parts are kept.
        QCOMPARE(tiles[3].value, QString("0d 1h 0m"));
        // 2500 bytes per second * 8 / 1000 is 20; the missing direction gets a dash while the
        // other still shows.
        QCOMPARE(host.networkText(), QString("↓ — · ↑ 20 kb/s"));
        // The 4 leftover seconds are dropped.
        QCOMPARE(LocaleFormat::daysHoursMinutes(86400 + 2 * 3600 + 3 * 60 + 4), QString("1d 2h 3m"));
        QCOMPARE(host.badgeText(), QString("Agent connected"));
        QCOMPARE(host.backupLine(), QString("No backup run recorded"));
    }

    void figureTrends()
    {
        Fixture f;
        HostOverview host(f.context);
        f.host()->replyJson(200, status());
        // Lets the next poll go out; before this, f.host() would return the call already answered.
        f.clock.advance(HostOverview::PeriodMs);
        QJsonObject busier = status();
        QJsonObject metrics = busier.value("metrics").toObject();
        // toObject() returns a copy, so the changed metrics have to be put back into the status.
        metrics["cpuPercent"] = 50;
        busier["metrics"] = metrics;
        f.host()->replyJson(200, busier);
        const QList<HostOverview::Tile> tiles = host.tiles();
        QCOMPARE(tiles[0].trend.size(), 2);
        QCOMPARE(tiles[0].trend[1].value, 50.0);
        // Points are stamped by the fixture's clock, so they lie exactly one period apart.
        QCOMPARE(tiles[0].trend[1].atMs - tiles[0].trend[0].atMs, HostOverview::PeriodMs);
        QCOMPARE(tiles[1].trend.size(), 2);
        QCOMPARE(tiles[2].trend.size(), 2);
        QVERIFY(tiles[3].trend.isEmpty()); // uptime
    }

    void serviceRowsAndTheirActions()
    {
        Fixture f;
        HostOverview host(f.context);
        f.host()->replyJson(200, status());
        const QList<HostOverview::ServiceRow> rows = host.services();
        QCOMPARE(rows[0].status, QString("active · running"));
        // All three buttons stay listed in this order; the service's state only enables or
        // disables them.
        QCOMPARE(rows[0].actions, (QList<HostOverview::ActionButton>{{"start", false}, {"stop", true}, {"restart", true}}));
        QCOMPARE(rows[1].actions, (QList<HostOverview::ActionButton>{{"start", true}, {"stop", false}, {"restart", false}}));
        // No report: "Unavailable", no logs, no actions, and not offered in the log choice.
        QCOMPARE(rows[2].status, QString("Unavailable"));
        QCOMPARE(rows[2].autostart, QString("—"));
        QVERIFY(!rows[2].offersLogs && rows[2].actions.isEmpty());
        // Lacking management takes away the actions but not the logs.
        QVERIFY(rows[3].offersLogs && rows[3].actions.isEmpty());   // not manageable
        QCOMPARE(host.logs().choices().size(), 4);   // "All recent incidents" and three available

        f.clock.advance(HostOverview::PeriodMs);
        // The same services without the right to manage: the actions go from all rows, and so do
        // the files tab and the backup.
        f.host()->replyJson(200, status(false, true));
        for (const HostOverview::ServiceRow &row : host.services())
            QVERIFY(row.actions.isEmpty());
        QVERIFY(!host.offersFilesTab() && !host.offersCreateBackup());
    }

    // One operation at a time; success restarts the loop at once, cancelling its unanswered poll.
    void operationsRunOneAtATime()
    {
        Fixture f;
        HostOverview host(f.context);
        f.host()->replyJson(200, status(true, true, QJsonObject{{"state", "succeeded"}, {"time", "2026-01-01T00:00:00Z"}, {"name", "b1"}}));
        QVERIFY(host.canCreateBackup());
        // Sends a poll that is left unanswered, for the finished operation to cancel.
        f.clock.advance(HostOverview::PeriodMs);
        ScriptedCall *poll = f.host();
        host.act("api", "restart");
        QVERIFY(host.isOperating());
        QVERIFY(!host.canCreateBackup());
        // Index 2 is restart, enabled before for this active service.
        QVERIFY(!host.services()[0].actions[2].enabled);
        host.requestBackup();   // ignored
        ScriptedCall *action = f.transport.newest("/host/action");
        QCOMPARE(QJsonDocument::fromJson(action->request.body).object(),
                 (QJsonObject{{"unit", "api"}, {"action", "restart"}}));
        // Shows that the request made during the operation was dropped, not queued.
        QVERIFY(!f.transport.newest("/host/backup"));
        // Success is judged by the status code; an unreadable body does no harm.
        action->reply(200, "not json, not read");
        QCOMPARE(host.operationMessage(), QString("Operation requested."));
        QVERIFY(poll->aborted);
        // A new read went out although the clock did not move.
        QVERIFY(f.host() != poll);

        host.requestBackup();
        f.transport.newest("/host/backup")->reply(503, "");
        // The failed operation ends with a message of its own in place of the earlier one.
        QCOMPARE(host.operationMessage(), QString("Infrastructure agent unavailable"));
    }

    void runningBackupAndHostErrorDisableOperations()
    {
        Fixture f;
        HostOverview host(f.context);
        f.host()->replyJson(200, status(true, true, QJsonObject{{"state", "running"}, {"time", "2026-01-01T00:00:00Z"}, {"name", ""}}));
        // A running backup leaves the button visible but disabled; missing rights would hide it.
        QVERIFY(host.offersCreateBackup() && !host.canCreateBackup());
        QVERIFY(host.backupName().isEmpty());
        f.clock.advance(HostOverview::PeriodMs);
        f.host()->reply(403, R"({"error":"Staff only"})");
        QCOMPARE(host.hostError(), QString("Staff only"));
        QCOMPARE(host.badgeText(), QString("Disconnected"));
        QVERIFY(host.status());   // the last status stays
        // Start on the inactive service would be enabled by its state, so only the failed poll can
        // have disabled it.
        QVERIFY(!host.services()[1].actions[0].enabled);
    }

    void logPathFollowsTabAndChoice()
    {
        Fixture f;
        HostOverview host(f.context);
        // Log reads wait for the first status, because the right to read them is stated there.
        QCOMPARE(f.logReads(), 0);
        f.host()->replyJson(200, status());
        QVERIFY(f.incidents());
        f.incidents()->reply(200, R"({"entries":[{"time":"2026-01-01T10:00:00Z","message":"boom"}]})");
        QVERIFY(host.logs().text().endsWith("  boom"));   // no unit: the time, two spaces, the message

        // Same path on the "Logs" tab: lines stay, no new request at once.
        host.setTab(HostOverview::Tab::Logs);
        QCOMPARE(f.logReads(), 1);
        QVERIFY(!host.logs().showsLoading());

        host.logs().choose("api");
        QVERIFY(host.logs().showsLoading());
        // A chosen unit moves the read to the logs path, with the unit in the query.
        QCOMPARE(f.logs()->request.url.query(), QString("unit=api"));
        f.logs()->reply(200, R"({"entries":[]})");
        QVERIFY(host.logs().showsEmpty());

        // Back on "Services": incidents again, anew; the choice stays for the "Logs" tab.
        host.setTab(HostOverview::Tab::Services);
        // The Services tab shows incidents whatever is chosen, so the path changes back and the
        // old lines are dropped.
        QVERIFY(host.logs().showsLoading());
        QCOMPARE(host.logs().chosen(), QString("api"));
        f.incidents()->reply(500, "");
        QCOMPARE(host.logs().errorText(), QString("Infrastructure agent unavailable"));
    }

    void withoutLogRightsNoLogRequests()
    {
        Fixture f;
        HostOverview host(f.context);
        f.host()->replyJson(200, status(true, false));
        host.setTab(HostOverview::Tab::Logs);
        // Neither the tab nor the passing of three periods may start a log read.
        f.clock.advance(3 * HostOverview::PeriodMs);
        QCOMPARE(f.logReads(), 0);
        QVERIFY(!host.offersLogsTab() && !host.logs().isShown());
        QVERIFY(!host.services()[0].offersLogs);
    }
};

// Only the model behind the view is tested, so no display is needed.
QTEST_GUILESS_MAIN(HostViewTest)
#include "tst_HostView.moc"
