/*
 * Tests two clocks behind one interface. ManualClock has a wall time (now) and an uptime that
 * change only when the test calls advance or setNow. SystemClock really waits. Sleepers are QCoro
 * coroutines that suspend in sleep(). When one wakes, it appends a Wake holding its name, the
 * clock's uptime at that moment and whether the sleep ran out (true) or was cancelled (false). The
 * tests then compare that log and pendingSleepCount with the expected wake order and times. Each
 * test keeps its tasks in locals until all sleepers have woken.
 */
#include <QCoroTask>
#include <QTest>
#include <QTimer>

#include "platform/clock.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace zorvik;

namespace {

// One logged wake-up. The defaulted equality lets QCOMPARE compare whole QList<Wake> logs.
struct Wake {
    QString name;
    double uptime;
    bool elapsed;
    friend bool operator==(const Wake &, const Wake &) = default;
};

// The name is taken by value because the coroutine outlives the call, and a reference to the
// caller's temporary string would dangle. The log is a reference and must outlive the task.
QCoro::Task<void> sleepAndRecord(Clock &clock, double seconds, QString name, QList<Wake> &log,
                                 CancellationToken token = {})
{
    const bool elapsed = co_await clock.sleep(seconds, token);
    log.append({name, clock.uptime(), elapsed});
}

} // namespace

namespace QTest {
// Lets QCOMPARE print a differing Wake as name@uptime:elapsed. qstrdup is used because QTest frees
// the returned string itself.
template <>
char *toString(const Wake &w)
{
    return qstrdup(QStringLiteral("%1@%2:%3").arg(w.name).arg(w.uptime).arg(w.elapsed).toUtf8().constData());
}
} // namespace QTest

class ClockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void manualClockWakesSleepersInDeadlineOrder()
    {
        // Wall time starts at 1000 and uptime at 50; every deadline below is 50 plus the sleep.
        ManualClock clock(Instant(1000), 50);
        QList<Wake> log;
        std::vector<QCoro::Task<void>> tasks;
        tasks.push_back(sleepAndRecord(clock, 5, QStringLiteral("five"), log));
        tasks.push_back(sleepAndRecord(clock, 3, QStringLiteral("three-a"), log));
        tasks.push_back(sleepAndRecord(clock, 1, QStringLiteral("one"), log));
        tasks.push_back(sleepAndRecord(clock, 3, QStringLiteral("three-b"), log));
        tasks.push_back(sleepAndRecord(clock, 30, QStringLiteral("thirty"), log));
        QCOMPARE(clock.pendingSleepCount(), 5);

        // Reaches uptime 53, which wakes the sleeps due at 51 and 53. The two sleeps due at 53
        // wake in the order they started.
        clock.advance(3);
        const QList<Wake> firstStep{{QStringLiteral("one"), 51, true},
                                    {QStringLiteral("three-a"), 53, true},
                                    {QStringLiteral("three-b"), 53, true}};
        QCOMPARE(log, firstStep);
        QCOMPARE(clock.uptime(), 53.0);
        QCOMPARE(clock.now(), Instant(1003));

        // Uptime goes to 63, but "five" logs 55: a sleeper sees the uptime of its own deadline,
        // not the end of the advance.
        clock.advance(10);
        QCOMPARE(log.size(), 4);
        QCOMPARE(log.last(), (Wake{QStringLiteral("five"), 55, true}));
        QCOMPARE(clock.uptime(), 63.0);
        QCOMPARE(clock.pendingSleepCount(), 1);

        // A sleeper left suspended would outlive the test.
        clock.advance(20);
        // 50 + 30 gives 80, though the clock itself is now at 83.
        QCOMPARE(log.last(), (Wake{QStringLiteral("thirty"), 80, true}));
        QCOMPARE(clock.pendingSleepCount(), 0);
    }

    void sleepStartedByAWokenSleeperWakesInTheSameAdvance()
    {
        ManualClock clock;
        QList<Wake> log;
        // Each sleep starts when the previous one wakes, so its deadline is 2 past that wake.
        auto chain = [&]() -> QCoro::Task<void> {
            co_await clock.sleep(2);
            log.append({QStringLiteral("first"), clock.uptime(), true});
            co_await clock.sleep(2);
            log.append({QStringLiteral("second"), clock.uptime(), true});
            co_await clock.sleep(2);
            log.append({QStringLiteral("third"), clock.uptime(), true});
        };
        auto task = chain();
        // From 0 to 5: first wakes at 2, second starts then and wakes at 4 within the same
        // advance, and third is due at 6, beyond the advance.
        clock.advance(5);
        const QList<Wake> expected{{QStringLiteral("first"), 2, true}, {QStringLiteral("second"), 4, true}};
        QCOMPARE(log, expected);
        QCOMPARE(clock.uptime(), 5.0);
        QCOMPARE(clock.pendingSleepCount(), 1);

        clock.advance(1);
        QCOMPARE(log.last(), (Wake{QStringLiteral("third"), 6, true}));
        QCOMPARE(clock.pendingSleepCount(), 0);
    }

    void setNowMovesOnlyTheWallClock()
    {
        // Wall time 10, uptime 7.
        ManualClock clock(Instant(10), 7);
        QList<Wake> log;
        auto task = sleepAndRecord(clock, 1, QStringLiteral("s"), log);
        clock.setNow(Instant(99999));
        QCOMPARE(clock.now(), Instant(99999));
        QCOMPARE(clock.uptime(), 7.0);
        QVERIFY(log.isEmpty());
        // A negative or NaN advance must leave uptime at 7 and wake nothing.
        clock.advance(-5);
        clock.advance(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(clock.uptime(), 7.0);
        QVERIFY(log.isEmpty());

        clock.advance(1);
        // Uptime 7 + 1 reaches the deadline 8 that was set before setNow.
        QCOMPARE(log, (QList<Wake>{{QStringLiteral("s"), 8, true}}));
    }

    void nonPositiveSleepEndsAtOnce_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<double>("seconds");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const bool manual : {true, false}) {
            const char *clockName = manual ? "manual" : "system";
            QTest::addRow("%s zero", clockName) << manual << 0.0;
            QTest::addRow("%s negative", clockName) << manual << -3.0;
            QTest::addRow("%s NaN", clockName) << manual << nan;
        }
    }
    void nonPositiveSleepEndsAtOnce()
    {
        QFETCH(bool, manual);
        QFETCH(double, seconds);
        ManualClock manualClock;
        SystemClock systemClock;
        // Casting one side gives the conditional operator a common type, Clock&, for the two
        // different clock classes.
        Clock &clock = manual ? static_cast<Clock &>(manualClock) : systemClock;
        auto task = clock.sleep(seconds);
        QVERIFY(task.isReady());
        QCOMPARE(QCoro::waitFor(task), true);
    }

    void cancelledTokenEndsSleepAtOnce_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::newRow("manual") << true;
        QTest::newRow("system") << false;
    }
    void cancelledTokenEndsSleepAtOnce()
    {
        QFETCH(bool, manual);
        ManualClock manualClock;
        SystemClock systemClock;
        Clock &clock = manual ? static_cast<Clock &>(manualClock) : systemClock;
        CancellationSource source;
        source.cancel();
        auto task = clock.sleep(3600, source.token());
        // A token that is already cancelled ends even an hour's sleep before it suspends, with
        // false.
        QVERIFY(task.isReady());
        QCOMPARE(QCoro::waitFor(task), false);
    }

    void cancellingAPendingManualSleepWakesOnlyIt()
    {
        ManualClock clock;
        QList<Wake> log;
        CancellationSource source;
        auto cancelled = sleepAndRecord(clock, 10, QStringLiteral("cancelled"), log, source.token());
        auto other = sleepAndRecord(clock, 10, QStringLiteral("other"), log);
        clock.advance(4);
        QVERIFY(log.isEmpty());

        // Both deadlines are 10, but the cancel wakes only its own sleeper, at the current uptime
        // 4.
        source.cancel();
        QCOMPARE(log, (QList<Wake>{{QStringLiteral("cancelled"), 4, false}}));
        QCOMPARE(clock.pendingSleepCount(), 1);

        clock.advance(20);
        QCOMPARE(log.size(), 2);
        // The other sleeper still wakes at its deadline, 10, not at the 24 reached.
        QCOMPARE(log.last(), (Wake{QStringLiteral("other"), 10, true}));
    }

    void cancellingAPendingSystemSleepEndsIt()
    {
        SystemClock clock;
        CancellationSource source;
        // The cancel fires from the event loop that QCoro::waitFor runs while the hour-long sleep
        // is pending.
        QTimer::singleShot(20, [&] { source.cancel(); });
        QCOMPARE(QCoro::waitFor(clock.sleep(3600, source.token())), false);
    }

    void shortSystemSleepCompletes()
    {
        SystemClock clock;
        CancellationSource source;
        QElapsedTimer timer;
        timer.start();
        const double before = clock.uptime();
        QCOMPARE(QCoro::waitFor(clock.sleep(0.05, source.token())), true);
        // Lower bounds only: the sleep really waited.
        QVERIFY2(timer.nsecsElapsed() >= 50'000'000, qPrintable(QString::number(timer.nsecsElapsed())));
        QVERIFY(clock.uptime() - before >= 0.05);
        // A cancel after the end changes nothing and must not crash.
        source.cancel();
        // Lets anything the cancel queued run while the clock and source are still alive.
        QCoreApplication::processEvents();
    }

    void systemClockReadsTheWallClock()
    {
        // Milliseconds since the epoch as seconds, compared with a 5 s margin.
        const double expected = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        QVERIFY(std::abs(systemClock().now().unixSeconds() - expected) < 5);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
