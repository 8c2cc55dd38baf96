/*
 * Works the tickets page the way a user would: widgets are looked up by the name they show, then
 * clicked or filled in, while the fixture answers the requests behind them. A choice in the list
 * fills the detail labels, Submit and Claim send a POST, and its answer must come back into the
 * labels, the status box and the composer. The page has to be shown and loaded before the lookups
 * mean anything.
 */
#include "CaseFixture.h"
#include "TicketQueue.h"
#include "TicketsView.h"
#include "WidgetLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The subject is made from the id, so a "Subject T-1" label tells which ticket is open.
QJsonObject ticket(const QString &id, const QString &status, const QJsonArray &messages = {})
{
    return {{"id", id}, {"subject", "Subject " + id}, {"player", "Frostfox"}, {"status", status},
            {"priority", "HIGH"}, {"messages", messages}, {"audit", QJsonArray{"opened", "claimed"}}};
}

struct Fixture : CaseFixture
{
    Fixture() : CaseFixture("/cases/tickets") {}
};

// True if a label has exactly this text and is not hidden inside the root. A label on a hidden
// page does not count, even though findChildren returns it.
bool shows(QWidget &root, const QString &text)
{
    // Widgets added to a shown page appear once the event loop has run.
    QCoreApplication::processEvents();
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text && label->isVisibleTo(&root))
            return true;
    }
    return false;
}

} // namespace

class TicketsViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyQueueAndNothingChosen()
    {
        Fixture f;
        TicketsView view(f.context);
        view.show();
        f.load({});
        QVERIFY(shows(view, "No tickets yet"));
        QVERIFY(shows(view, "Select or create a ticket."));
        // The edit exists while nothing is chosen; it is only hidden.
        QVERIFY(!findByName<QPlainTextEdit>(view, "Write a message...")->isVisibleTo(&view));
    }

    // A user chooses a ticket, reads it, answers it; a closed one offers no composer.
    void workATicket()
    {
        Fixture f;
        TicketsView view(f.context);
        view.resize(1200, 800);
        view.show();
        const QJsonArray messages{QJsonObject{{"author", "Frostfox"}, {"at", "09:00"}, {"text", "Help"},
                                              {"filename", "a.png"}, {"attachment", "data:image/png;base64,AAAA"}},
                                  QJsonObject{{"author", "ada"}, {"at", "09:05"}, {"text", "Looking"}, {"internal", true}}};
        f.load({ticket("T-1", "OPEN", messages), ticket("T-2", "CLOSED")});
        QVERIFY(!shows(view, "No tickets yet"));

        auto *list = findByName<QListView>(view, "Tickets");
        QCOMPARE(list->model()->rowCount(), 2);
        // Setting the current row is what opens the ticket, as a click or an arrow key would.
        list->setCurrentIndex(list->model()->index(0, 0));
        QVERIFY(shows(view, "Subject T-1"));
        QVERIFY(shows(view, "ada · 09:05 · INTERNAL"));
        QVERIFY(shows(view, "Assigned: Nobody"));
        QCOMPARE(findByName<QComboBox>(view, "Status")->currentText(), QStringLiteral("OPEN"));

        auto *submit = findByName<QPushButton>(view, "Submit");
        // With no text there is nothing to send, so the button starts disabled.
        QVERIFY(!submit->isEnabled());
        findByName<QPlainTextEdit>(view, "Write a message...")->setPlainText("  Done  ");
        findByName<QCheckBox>(view, "Internal note")->setChecked(true);
        QVERIFY(submit->isEnabled());
        submit->click();
        QCOMPARE(f.sent().value("text").toString(), QStringLiteral("  Done  "));
        QCOMPARE(f.sent().value("internal").toBool(), true);
        // The server's answer is the full record, so it must repeat the old messages and add the
        // new one.
        QJsonArray answered = messages;
        answered.append(QJsonObject{{"author", "ada"}, {"at", "09:10"}, {"text", "  Done  "}});
        f.answer(ticket("T-1", "OPEN", answered));
        QCOMPARE(findByName<QPlainTextEdit>(view, "Write a message...")->toPlainText(), QString());
        QVERIFY(!findByName<QCheckBox>(view, "Internal note")->isChecked());

        // The attachment's button is labelled with its file name. The chooser is rejected, so
        // nothing is written.
        findByName<QPushButton>(view, "a.png")->click();
        QCOMPARE(f.prompts.openCount(), 1);
        f.prompts.reject();

        findByName<QPushButton>(view, "Claim")->click();
        QCOMPARE(f.sent().value("assigned").toString(), QStringLiteral("ada"));
        QJsonObject claimed = ticket("T-1", "IN PROGRESS", answered);
        claimed["assigned"] = "ada";
        f.answer(claimed);
        QVERIFY(shows(view, "Assigned: ada"));
        QCOMPARE(findByName<QComboBox>(view, "Status")->currentText(), QStringLiteral("IN PROGRESS"));

        // T-1 was first already, so moving the answered record to the front has left T-2 in row 1.
        list->setCurrentIndex(list->model()->index(1, 0));
        QVERIFY(shows(view, "Subject T-2"));
        QVERIFY(!findByName<QPlainTextEdit>(view, "Write a message...")->isVisibleTo(&view));
    }
};

// Widgets need a full application object, not just a core one.
QTEST_MAIN(TicketsViewTest)
#include "tst_TicketsView.moc"
