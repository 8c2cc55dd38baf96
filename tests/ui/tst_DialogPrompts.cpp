/*
 * Checks the callback contract of DialogPrompts from both sides, with real widgets on screen. One
 * test clicks a button in an open prompt and expects the callback to carry that answer. The other
 * deletes the context object while a prompt is open and expects the prompt to vanish without
 * calling back. No event loop runs in either test, so each step happens only where the test
 * triggers it.
 */
#include "DialogPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// The real dialogs: opened without a nested event loop, and safe when the asker goes first.
class DialogPromptsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answerArrivesLater()
    {
        QWidget window;
        window.show();
        DialogPrompts prompts(&window);
        // Empty means no callback yet, which a plain bool could not tell from an answer of false.
        std::optional<bool> answer;
        prompts.confirm({QStringLiteral("Archive"), QStringLiteral("Archive this article?")}, &window,
                        [&answer](bool yes) { answer = yes; });
        QVERIFY(!answer); // confirm() returned at once
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box && box->isVisible());
        // The callback has to run within this click, because the answer is compared straight after
        // it with no event processing between.
        box->button(QMessageBox::Yes)->click();
        QCOMPARE(answer, std::optional<bool>(true));
    }

    // The context dies while each kind of prompt is open: the prompt closes and answers nothing.
    void goneAskerIsNotAnswered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("confirm") << "confirm";
        QTest::newRow("text") << "text";
        QTest::newRow("open file") << "open";
        QTest::newRow("save file") << "save";
    }
    void goneAskerIsNotAnswered()
    {
        QFETCH(QString, kind);
        QWidget window;
        window.show();
        DialogPrompts prompts(&window);
        // The view is deleted alone while the window lives on, so the prompt cannot close merely
        // because its window went away.
        auto *view = new QWidget(&window);
        bool answered = false;
        // The final branch takes every other string, so a new row without its own branch would run
        // as a save prompt.
        if (kind == QLatin1String("confirm"))
            prompts.confirm({QStringLiteral("Q"), QStringLiteral("?")}, view, [&answered, view](bool) {
                answered = true;
                view->setObjectName(QStringLiteral("touched")); // would be a use after free
            });
        else if (kind == QLatin1String("text"))
            prompts.askText({QStringLiteral("Reason"), QStringLiteral("Why?")}, QString(), view,
                            [&answered, view](std::optional<QString>) {
                                answered = true;
                                view->setObjectName(QStringLiteral("touched"));
                            });
        else if (kind == QLatin1String("open"))
            prompts.openFile({QStringLiteral("Upload"), {}, {}}, view, [&answered, view](const QString &) {
                answered = true;
                view->setObjectName(QStringLiteral("touched"));
            });
        else
            prompts.saveFile({QStringLiteral("Save"), {}, QStringLiteral("a.txt")}, view,
                             [&answered, view](const QString &) {
                                 answered = true;
                                 view->setObjectName(QStringLiteral("touched"));
                             });
        // One search serves all four kinds, since Qt's message, input and file dialogs derive from
        // QDialog.
        QDialog *dialog = window.findChild<QDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        // QPointer turns null when the dialog is destroyed, whereas a raw pointer would dangle and
        // could not be tested.
        QPointer<QDialog> watched(dialog);
        delete view;
        // Looks for a callback made during the deletion itself; the same check at the end catches
        // one made while the dialog is torn down.
        QVERIFY(!answered);
        // A deleteLater() normally waits for the event loop, so pending deletions are delivered by
        // hand here. The null receiver covers all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched.isNull()); // closed and gone
        QVERIFY(!answered);
    }
};

QTEST_MAIN(DialogPromptsTest)
#include "tst_DialogPrompts.moc"
