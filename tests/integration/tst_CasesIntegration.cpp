/*
 * Runs the ticket and report queues through a real client core against a development server
 * process. Each test signs in, waits for the first list, selects a known demo case, acts on it and
 * reads the updated case with its audit trail. The server is started once and keeps its changes
 * between tests, so each test works on a case of its own. Answers arrive through the event loop,
 * so every action needs a wait before its result is read.
 */
#include "ReportQueue.h"
#include "SignedInClient.h"
#include "TicketQueue.h"

#include <QTemporaryDir>
#include <QtTest>

// The ticket and report queues against the development server's demo data, as the
// moderator: every change is recorded under the signed-in account.
class CasesIntegrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // If this fails, Qt Test skips all tests of the class, and the server's own error text says
    // why.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void claimAndAnswerATicketWithAnImage()
    {
        SignedInClient moderator(m_server, QStringLiteral("moderator"));
        // The constructor has already waited for the sign-in to finish; this only checks how it
        // ended.
        QVERIFY(moderator.signedIn);
        TicketQueue queue(moderator.context);
        QVERIFY(QTest::qWaitFor([&] { return !queue.isEmpty(); }, 10000));
        QVERIFY2(queue.errorText().isEmpty(), qPrintable(queue.errorText()));

        const QString id = QStringLiteral("T-1042");
        queue.select(id);
        QVERIFY(queue.selected());
        queue.claim();
        // The end of the action does not say that it succeeded, hence the check of the error text
        // after it.
        QVERIFY(QTest::qWaitFor([&] { return !queue.isActing(); }, 10000));
        QVERIFY2(queue.errorText().isEmpty(), qPrintable(queue.errorText()));
        QCOMPARE(queue.tickets().first().id, id);
        QCOMPARE(queue.selected()->assigned, QStringLiteral("moderator"));
        QCOMPARE(queue.selected()->status, QStringLiteral("IN PROGRESS"));

        QTemporaryDir dir;
        // The 8 signature bytes and 1048568 filler bytes make exactly 1 MiB. Only the signature is
        // real PNG; the rest cannot be decoded as a picture.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1048568, 'p');
        QFile file(dir.filePath(QStringLiteral("client-settings.png")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        // Closing flushes the data to disk, so that the queue finds the complete file.
        file.close();
        queue.attachFile(file.fileName());
        QVERIFY(queue.attachment());
        // The outer spaces and the line break are there to show that an answer is sent exactly as
        // typed.
        queue.setComposerText(QStringLiteral(" Please update to 1.21.1:\nsee the picture. "));
        queue.submit();
        QVERIFY(QTest::qWaitFor([&] { return !queue.isActing(); }, 10000));
        QVERIFY2(queue.errorText().isEmpty(), qPrintable(queue.errorText()));

        const TicketMessage &answer = queue.selected()->messages.last();
        QCOMPARE(answer.author, QStringLiteral("moderator"));
        QCOMPARE(answer.text, QStringLiteral(" Please update to 1.21.1:\nsee the picture. "));
        QCOMPARE(answer.filename, QStringLiteral("client-settings.png"));
        const QStringList audit = queue.selected()->audit;
        QVERIFY2(audit.last().endsWith(QStringLiteral("moderator answered the player with the attachment "
                                                      "client-settings.png")), qPrintable(audit.last()));
        // The trail grows at its end: the answer is the last entry, and the claim made before it
        // is the last but one.
        QVERIFY(audit.at(audit.size() - 2).endsWith(QStringLiteral("moderator claimed the ticket (IN PROGRESS)")));

        // What was sent comes back whole when saved.
        queue.saveAttachment(int(queue.selected()->messages.size()) - 1);
        // Answers the file prompt that the line above opened, so the order matters. The file is
        // read straight after, without another wait.
        moderator.prompts.accept({dir.filePath(QStringLiteral("saved.png"))});
        QFile saved(dir.filePath(QStringLiteral("saved.png")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), png);
    }

    void resolveAReportWithAPublicOutcome()
    {
        SignedInClient admin(m_server);
        QVERIFY(admin.signedIn);
        ReportQueue queue(admin.context);
        QVERIFY(QTest::qWaitFor([&] { return !queue.reports().isEmpty(); }, 10000));
        queue.select(QStringLiteral("R-312"));
        QVERIFY(queue.selected());
        queue.setOutcomeText(QStringLiteral("  We muted the player for harassment.  "));
        queue.resolve();
        QVERIFY(QTest::qWaitFor([&] { return queue.selected()->status == QLatin1String("RESOLVED"); }, 10000));
        // Unlike a ticket answer, the outcome loses its outer spaces, and the audit entry below
        // holds the trimmed text too.
        QCOMPARE(queue.selected()->result, QStringLiteral("We muted the player for harassment."));
        QVERIFY(queue.selected()->audit.last().endsWith(
            QStringLiteral("admin resolved the report: We muted the player for harassment.")));
    }

private:
    // Shared by all tests of the class and alive until the last one has ended.
    DevServerProcess m_server;
};

QTEST_GUILESS_MAIN(CasesIntegrationTest)
#include "tst_CasesIntegration.moc"
