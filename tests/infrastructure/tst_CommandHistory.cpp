/*
 * Checks the recall of sent commands: walking to older and newer ones, keeping edits on the way,
 * and the rules for repeats and for the size limit. A caller passes the text now in the input line
 * to older() or newer() and gets back the text to show, or nothing when there is no further step.
 * That argument matters, since the history stores it for the place being left.
 */
#include "CommandHistory.h"

#include <QtTest>

using Recalled = std::optional<QString>;

class CommandHistoryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walksLikeAShell()
    {
        CommandHistory history;
        QCOMPARE(history.older(QStringLiteral("typed")), Recalled());
        for (const char *command : {"say a", "say b", "say c"})
            history.add(QString::fromLatin1(command));

        // Up from a half-typed line, to the oldest and no further; Down back to the line as it was.
        QCOMPARE(history.older(QStringLiteral("half")), Recalled("say c"));
        QCOMPARE(history.older(QStringLiteral("say c")), Recalled("say b"));
        QCOMPARE(history.older(QStringLiteral("say b")), Recalled("say a"));
        QCOMPARE(history.older(QStringLiteral("say a")), Recalled());
        QCOMPARE(history.newer(QStringLiteral("say a")), Recalled("say b"));
        QCOMPARE(history.newer(QStringLiteral("say b")), Recalled("say c"));
        // "half" was never sent; it comes back because the first older() call was given it as the
        // current line.
        QCOMPARE(history.newer(QStringLiteral("say c")), Recalled("half"));
        QCOMPARE(history.newer(QStringLiteral("half")), Recalled());

        // An edited recall survives walking past it, until something is sent.
        QCOMPARE(history.older(QString()), Recalled("say c"));
        QCOMPARE(history.older(QStringLiteral("say c!")), Recalled("say b"));
        QCOMPARE(history.newer(QStringLiteral("say b")), Recalled("say c!"));
        history.add(QStringLiteral("say c!"));
        // The newest command comes first. Sending ended the walk and dropped the edit, so the
        // original "say c" is unchanged beside the new "say c!".
        QCOMPARE(history.commands(), (QStringList{"say c!", "say c", "say b", "say a"}));
        QCOMPARE(history.older(QString()), Recalled("say c!"));
        QCOMPARE(history.older(QStringLiteral("say c!")), Recalled("say c"));
    }

    void repeatsAndLimit()
    {
        CommandHistory history;
        history.add(QStringLiteral("list"));
        // Only a repeat directly after the same command is left out. The "list" sent after "say
        // hi" is stored again.
        history.add(QStringLiteral("list"));
        history.add(QStringLiteral("say hi"));
        history.add(QStringLiteral("list"));
        QCOMPARE(history.commands(), (QStringList{"list", "say hi", "list"}));

        for (int i = 0; i < 150; ++i)
            history.add(QStringLiteral("say %1").arg(i));
        // The last 100 commands remain, "say 50" to "say 149"; the three from above have been
        // pushed out too.
        QCOMPARE(history.commands().size(), CommandHistory::MaxCommands);
        QCOMPARE(history.commands().front(), QStringLiteral("say 149"));
        QCOMPARE(history.commands().back(), QStringLiteral("say 50"));
        // Each stored command can be reached once, and the step after the oldest gives nothing.
        for (int i = 0; i < CommandHistory::MaxCommands; ++i)
            QVERIFY(history.older(QString()));
        QCOMPARE(history.older(QString()), Recalled());
    }
};

QTEST_GUILESS_MAIN(CommandHistoryTest)
#include "tst_CommandHistory.moc"
