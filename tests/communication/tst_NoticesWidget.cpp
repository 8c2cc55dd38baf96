/*
 * Tests the bell button with its badge and the dialog it opens, in a real window with scripted
 * answers. Opening and closing the dialog each start a load, so a test must answer one request
 * after each click before it looks at the result.
 */
#include "Notices.h"
#include "NoticesWidget.h"
#include "SignedInFixture.h"
#include "WidgetLookup.h"
#include "WrappedText.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Collects what a user could read below root: for labels the accessible name if there is one,
// otherwise the text, and for wrapped paragraphs the accessible name. Paragraphs come after all
// labels, so the order is not that on screen.
QStringList visibleTexts(QWidget &root)
{
    QStringList texts;
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisible())
            texts.append(label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
    }
    for (QWidget *paragraph : root.findChildren<WrappedTextLabel *>()) {
        if (paragraph->isVisible())
            texts.append(paragraph->accessibleName());
    }
    return texts;
}

} // namespace

class NoticesWidgetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Follows the unread state through the badge, the unreadRose signal and the marks in the
    // dialog, up to an empty list.
    void badgeDialogAndMarkRead()
    {
        SignedInFixture f;
        QWidget window;
        window.resize(1000, 800);
        auto *bell = new NoticesWidget(f.context, &window);
        window.show();
        // Must be in place before the first answer, so that a signal sent at that point would be
        // counted.
        QSignalSpy rose(bell, &NoticesWidget::unreadRose);
        QCOMPARE(bell->accessibleName(), QStringLiteral("Notifications"));
        f.call(QStringLiteral("/communication"))
            ->reply(200, R"({"notices":[{"id":2,"text":"Survival crashed"},{"id":1,"text":"Welcome","read":true}]})");
        QVERIFY(visibleTexts(window).contains(QStringLiteral("1")));
        QCOMPARE(rose.count(), 0); // unread at sign-in is no news

        bell->click();
        QDialog *dialog = bell->dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->width(), 660);
        // The window is 800 high, so the dialog may take at most 800 * 78 / 100 = 624.
        QVERIFY(dialog->maximumHeight() <= 800 * 78 / 100);
        f.call(QStringLiteral("/communication"))
            ->reply(200, R"({"notices":[{"id":3,"text":"Lobby crashed"},{"id":2,"text":"Survival crashed"},{"id":1,"text":"Welcome","read":true}]})");
        // Notice 3 is new and unread, so the signal comes once and carries its text.
        QCOMPARE(rose.count(), 1);
        QCOMPARE(rose.first().first().toString(), QStringLiteral("Lobby crashed"));
        // The dot marks an unread notice. After "Mark all read" the same notice is expected
        // without it.
        QTRY_VERIFY(visibleTexts(*dialog).contains(QStringLiteral("● Survival crashed")));
        QTRY_VERIFY(visibleTexts(*dialog).contains(QStringLiteral("Welcome")));
        QPushButton *markRead = findByName<QPushButton>(*dialog, QStringLiteral("Mark all read"));
        QVERIFY(markRead->isEnabled());
        markRead->click();
        f.call(QStringLiteral("/communication"))->reply(204);
        QVERIFY(!markRead->isEnabled());
        // contains() compares whole entries, so "1" matches the badge and not a longer text with
        // that digit in it.
        QVERIFY(!visibleTexts(window).contains(QStringLiteral("1"))); // the badge is gone
        QTRY_VERIFY(visibleTexts(*dialog).contains(QStringLiteral("Survival crashed")));

        findByName<QToolButton>(*dialog, QStringLiteral("Close"))->click();
        QVERIFY(!bell->dialog() || !bell->dialog()->isVisible());
        // Answers the load that closing started; the next click starts another, answered in turn.
        f.call(QStringLiteral("/communication"))->reply(200, R"({"notices":[]})");
        bell->click();
        f.call(QStringLiteral("/communication"))->reply(200, R"({"notices":[]})");
        QTRY_VERIFY(visibleTexts(*bell->dialog()).contains(QStringLiteral("No notifications.")));
    }

    // A notice breaks between its words; only a word longer than the line is broken inside.
    void paragraphsWrapAtWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fitsALine");
        QTest::addColumn<int>("lines");

        // The line holds 8 characters and two words need 9, so each word gets its own line.
        // Breaking inside words would fit the 14 characters into 2 lines. In the next row, 60
        // characters at 10 a line make 6.
        QTest::newRow("words") << "xxxx xxxx xxxx" << "xxxx xxx" << 3;
        QTest::newRow("one long word") << QString(60, QLatin1Char('x')) << QString(10, QLatin1Char('x')) << 6;
    }

    // Asks the paragraph for its height at a given width and turns that into a number of lines.
    void paragraphsWrapAtWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, fitsALine);
        QFETCH(int, lines);
        SignedInFixture f;
        QWidget window;
        window.resize(1000, 800);
        auto *bell = new NoticesWidget(f.context, &window);
        window.show();
        f.call(QStringLiteral("/communication"))->reply(200, R"({"notices":[]})");
        bell->click();
        f.call(QStringLiteral("/communication"))
            ->reply(200, QJsonDocument(QJsonObject{{"notices", QJsonArray{QJsonObject{{"id", 1}, {"text", text}, {"read", true}}}}})
                             .toJson());
        QWidget *paragraph = findByName(*bell->dialog(), text);
        QVERIFY(paragraph);
        // Width and line height come from the paragraph's own font, so the result does not depend
        // on the fonts installed. The extra pixel in the width lets the sample text itself fit.
        const QFontMetrics metrics(paragraph->font());
        const int height = paragraph->heightForWidth(metrics.horizontalAdvance(fitsALine) + 1);
        // Rounding absorbs a difference of less than half a line.
        QCOMPARE(qRound(double(height) / metrics.height()), lines);
    }
};

QTEST_MAIN(NoticesWidgetTest)
#include "tst_NoticesWidget.moc"
