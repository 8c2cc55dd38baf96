/*
 * Works a NewsView through its widgets, found by the text they show or are named by, and checks
 * what is visible after each scripted answer. The feed behind the view does the loading; tests
 * reach it through feed() where they need its state or want to act without a click. New cards and
 * history lines become visible only once the event loop runs, so those checks wait with
 * QTRY_VERIFY.
 */
#include "NewsFeed.h"
#include "NewsView.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Has no date and no updatedAt, so the view must also cope with articles that lack them.
QJsonObject article(const QString &id, const QString &status = QStringLiteral("Published"))
{
    return {{"id", id}, {"title", "Title " + id}, {"body", "Body " + id}, {"kind", "News"}, {"status", status},
            {"featured", false}, {"hasImage", false}, {"revision", 1}};
}

// A widget that was not found counts as not shown, so a negated check passes whether the view
// hides a widget or never creates it. Visibility is judged relative to the window.
bool shown(QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}

} // namespace

class NewsViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With manage false, a reader gets the cards but none of the managing buttons.
    void readersSeeNoManaging()
    {
        SignedInFixture f;
        NewsView view(f.context);
        view.show();
        QVERIFY(findByName<QLabel>(view, QStringLiteral("Loading…")));
        Reply::json(f.transport.newest(QStringLiteral("/news")),
                    {{"articles", QJsonArray{article("a")}}, {"manage", false}});
        QVERIFY(findByName<QLabel>(view, QStringLiteral("News · Read only")));
        // This wait must come before the loop below. Until the cards are visible, the buttons on
        // them would count as hidden for any user.
        QTRY_VERIFY(shown(findByName<QPushButton>(view, QStringLiteral("Read more")))); // new cards show from the event loop
        for (const char *name : {"New article", "Edit", "Archive", "History"})
            QVERIFY2(!shown(findByName<QPushButton>(view, QLatin1String(name))), name);
    }

    // Covers the way from the Edit button to a save stopped by an empty title, then a failed poll
    // that closes the editor and shows its error until the button is clicked.
    void editorOpensAndErrorWaitsForAcknowledgement()
    {
        SignedInFixture f;
        NewsView view(f.context);
        view.show();
        Reply::json(f.transport.newest(QStringLiteral("/news")),
                    {{"articles", QJsonArray{article("a"), article("z", "Archived")}}, {"manage", true}});
        QVERIFY(findByName<QLabel>(view, QStringLiteral("CENTRAL EDITOR · Core API")));
        findByName<QPushButton>(view, QStringLiteral("Edit"))->click();
        auto *title = findByName<QLineEdit>(view, QStringLiteral("Title"));
        QVERIFY(shown(title));
        QCOMPARE(title->text(), QStringLiteral("Title a"));
        // Empties the title field. Return then asks for a save, which stops at the missing title,
        // so no request goes out.
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        QTest::keyClick(title, Qt::Key_Return);
        QCOMPARE(view.feed().missingField(), NewsFeed::Missing::Title);
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/news")), 0);

        f.clock.advance(NewsFeed::PeriodMs);
        f.transport.newest(QStringLiteral("/news"))->reply(500, "{}");
        QVERIFY(findByName<QLabel>(view, QStringLiteral("Error: API 500")));
        QVERIFY(!shown(title)); // the rights are withdrawn with the list
        // Acknowledges the error. The label may still exist afterwards, so the check is for its
        // visibility.
        findByName<QPushButton>(view, QStringLiteral("OK / Refresh"))->click();
        QVERIFY(!shown(findByName<QLabel>(view, QStringLiteral("Error: API 500"))));
    }

    // A poll that brings the same list must not rebuild the history lines, or a reader would lose
    // the text being selected.
    void historyLinesSurviveAPoll()
    {
        SignedInFixture f;
        NewsView view(f.context);
        view.show();
        // Kept in a variable so that the first load and the later poll get identical answers.
        const QJsonObject list{{"articles", QJsonArray{article("a")}}, {"manage", true}};
        Reply::json(f.transport.newest(QStringLiteral("/news")), list);
        QTRY_VERIFY(shown(findByName<QPushButton>(view, QStringLiteral("History"))));
        findByName<QPushButton>(view, QStringLiteral("History"))->click();
        Reply::json(f.transport.newest(QStringLiteral("/news/a/history")),
                    {{"history", QJsonArray{QJsonObject{{"id", 1}, {"actor", "ada"}, {"action", "edited"}}}}});
        const QString line = view.feed().historyLine(view.feed().history().first());
        QLabel *shownLine = findByName<QLabel>(view, line);
        QTRY_VERIFY(shown(shownLine)); // new lines show from the event loop
        QVERIFY(!shown(findByName<QLabel>(view, QStringLiteral("No history"))));
        // Marks the label with something that a replaced or reset label would not have.
        shownLine->setSelection(0, 3);

        f.clock.advance(NewsFeed::PeriodMs);
        Reply::json(f.transport.newest(QStringLiteral("/news")), list);
        QCOMPARE(findByName<QLabel>(view, line), shownLine); // the same label, selection and all
        QCOMPARE(shownLine->selectedText(), line.left(3));

        findByName<QPushButton>(view, QStringLiteral("History"))->click();
        QVERIFY(!shown(findByName<QLabel>(view, line)));
        // Opening the history again asks the server again, so this time an empty answer can bring
        // up "No history".
        findByName<QPushButton>(view, QStringLiteral("History"))->click();
        Reply::json(f.transport.newest(QStringLiteral("/news/a/history")), {{"history", QJsonArray{}}});
        QVERIFY(shown(findByName<QLabel>(view, QStringLiteral("No history"))));
    }

    // Deletes the view with an archive prompt open and a save unanswered. Neither late answer may
    // reach the deleted objects or cause a request.
    void viewGoesWhileItsPromptAndSaveAreOpen()
    {
        SignedInFixture f;
        // On the heap, so that it can go before the fixture, whose context it uses.
        auto *view = new NewsView(f.context);
        Reply::json(f.transport.newest(QStringLiteral("/news")), {{"articles", QJsonArray{article("a")}}, {"manage", true}});
        view->feed().archive(QStringLiteral("a"));
        view->feed().edit(QStringLiteral("a"));
        view->feed().save();
        delete view;
        f.prompts.accept();
        Reply::json(f.transport.newest(QStringLiteral("/news")), {});
        // Zero covers both cases: the accepted prompt sent no archive, and the answered save
        // started no reload.
        QCOMPARE(f.transport.pendingCount(QStringLiteral("/news")), 0);
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(NewsViewTest)
#include "tst_NewsView.moc"
