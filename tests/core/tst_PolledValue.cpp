/*
 * Polls one JSON integer on a hand-driven clock and a scripted transport, so time passes and
 * answers arrive only when a test says so. A test starts the load and replies to the pending
 * request; where it needs another round it moves the clock to the next 5000 ms tick. The value,
 * the error text and the load's signals are then checked after each answer.
 */
#include "JsonRead.h"
#include "PolledValue.h"
#include "SignedInFixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using OnFailure = PolledLoad::OnFailure;

struct Fixture : SignedInFixture
{
    explicit Fixture(OnFailure onFailure)
        : value(clock,
                [] {
                    ApiRequest request;
                    request.path = QStringLiteral("/value");
                    // Shorter than the 5000 ms period, so a timed-out load has ended before the
                    // next tick and SkipWhileRunning does not drop that tick.
                    request.timeoutMs = 1000;
                    request.rule = FailureRule::prefixed(QStringLiteral("API "));
                    return request;
                },
                api, {5000, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel}, onFailure,
                [](const Failure &failure) { return failure.fullText(); },
                [](const QJsonValue &body) -> std::optional<qint64> {
                    return JsonRead::Fields(body).integer(QLatin1String("n"));
                },
                &owner)
    {
    }

    void answer(const QByteArray &body, int status = 200)
    {
        // A failed check leaves this helper only; the calling test runs on.
        QVERIFY(transport.pending(QStringLiteral("/value")));
        transport.pending(QStringLiteral("/value"))->reply(status, body);
    }

    QObject owner;
    // Declared after owner, which its constructor is given, and so destroyed before it.
    PolledValue<qint64> value;
};

} // namespace

class PolledValueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failureKeepsOrDropsTheData_data()
    {
        QTest::addColumn<OnFailure>("onFailure");
        QTest::addColumn<bool>("kept");
        QTest::newRow("keep") << OnFailure::KeepData << true;
        QTest::newRow("drop") << OnFailure::DropData << false;
    }
    void failureKeepsOrDropsTheData()
    {
        QFETCH(OnFailure, onFailure);
        Fixture f(onFailure);
        QSignalSpy changed(&f.value.load(), &PolledLoad::changed);
        QSignalSpy recovered(&f.value.load(), &PolledLoad::recovered);
        f.value.load().start();
        f.answer(R"({"n":7})");
        QCOMPARE(f.value.value(), std::optional<qint64>(7));
        QVERIFY(f.value.errorText().isEmpty());
        QCOMPARE(changed.count(), 1); // once per load

        f.clock.advance(5000);
        f.answer("{}", 503);
        // The status becomes "API 503" through the rule's prefix, and fullText() supplies the
        // "Error: " in front.
        QCOMPARE(f.value.errorText(), QStringLiteral("Error: API 503"));
        QTEST(f.value.value().has_value(), "kept");
        QCOMPARE(changed.count(), 2);

        f.clock.advance(5000);
        f.answer(R"({"n":8})");
        QCOMPARE(f.value.value(), std::optional<qint64>(8));
        QVERIFY(f.value.errorText().isEmpty());
        // One after three loads: the first success is no recovery, as no failure came before it.
        QCOMPARE(recovered.count(), 1);
    }

    void unreadableAnswerIsAFailure()
    {
        Fixture f(OnFailure::KeepData);
        f.value.load().start();
        // The status is 200, but integer() yields nothing for a string, and that alone makes the
        // load a failure.
        f.answer(R"({"n":"seven"})");
        QVERIFY(!f.value.value());
        QVERIFY(!f.value.errorText().isEmpty());
        QVERIFY(!f.value.load().hasLoaded());
    }

    void timeOutShowsAndTheLoopGoesOn()
    {
        Fixture f(OnFailure::KeepData);
        f.value.load().start();
        f.clock.advance(1000);
        QVERIFY(!f.value.errorText().isEmpty());
        // 1000 + 4000 reaches the tick at 5000.
        f.clock.advance(4000);
        f.answer(R"({"n":1})");
        QCOMPARE(f.value.value(), std::optional<qint64>(1));
    }

    void goneOwnerHearsNothing()
    {
        auto f = std::make_unique<Fixture>(OnFailure::KeepData);
        f->value.load().start();
        ScriptedCall *call = f->transport.pending(QStringLiteral("/value"));
        QVERIFY(call);
        QPointer<ScriptedCall> watched(call);
        f.reset(); // the owner, its load and its request go together
        // Either outcome will do: the call was destroyed, or it survives but was aborted.
        QVERIFY(watched.isNull() || watched->aborted);
    }
};

QTEST_GUILESS_MAIN(PolledValueTest)
#include "tst_PolledValue.moc"
