#include "core/kit/derived_value.h"
#include "support/settle.h"
#include "support/worker_hold.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

using namespace zorvik;

namespace {

// The figure every test computes: the sum of 1 ... n.
qint64 sumUpTo(qint64 n)
{
    qint64 sum = 0;
    for (qint64 i = 1; i <= n; ++i)
        sum += i;
    return sum;
}

// Notes the thread that frees it; what it writes to is shared, since a worker may free it.
struct Probe {
    explicit Probe(std::shared_ptr<std::atomic<QThread *>> into) : freedOn(std::move(into)) {}
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;
    ~Probe() { freedOn->store(QThread::currentThread()); }
    std::shared_ptr<std::atomic<QThread *>> freedOn;
};

// Asks `value` for a probe made once `hold` lets go, telling `freedOn` where it is freed.
void requestHeldProbe(DerivedValue<std::shared_ptr<const Probe>> &value, WorkerHold &hold,
                      const std::shared_ptr<std::atomic<QThread *>> &freedOn)
{
    value.request([gate = hold.gate(), freedOn] {
        gate.wait();
        return std::make_shared<const Probe>(freedOn);
    });
}

// A figure whose equal copies may keep different inputs alive.
struct Figure {
    int content = 0;
    std::shared_ptr<const int> inputs;
    friend bool operator==(const Figure &a, const Figure &b) { return a.content == b.content; }
};

} // namespace

class TstDerivedValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A held run keeps a worker busy while the next one needs another.
    void initTestCase()
    {
        QThreadPool *pool = workerPool();
        pool->setMaxThreadCount(std::max(pool->maxThreadCount(), 2));
    }

    // A slow first run that ends after a second request is dropped: the second wins,
    // and the value never shows the first.
    void latestRequestWins()
    {
        WorkerHold first;
        DerivedValue<qint64> value(-1);
        QSignalSpy changes(&value, &DerivedValueSignals::valueChanged);
        value.request([gate = first.gate()] {
            gate.wait();
            return sumUpTo(10);
        });
        QVERIFY(value.isComputing());
        first.waitUntilHeld();
        value.request([] { return sumUpTo(100); });
        QVERIFY(changes.wait(10000));
        QCOMPARE(value.value(), sumUpTo(100));
        QVERIFY(!value.isComputing());

        first.letGo();
        settleLoopAndWorkers();
        QCOMPARE(value.value(), sumUpTo(100));
        QCOMPARE(changes.size(), 1);
        QVERIFY(!value.isComputing());
    }

    void computingToggles()
    {
        WorkerHold run;
        DerivedValue<qint64> value;
        QSignalSpy computing(&value, &DerivedValueSignals::isComputingChanged);
        value.request([gate = run.gate()] {
            gate.wait();
            return qint64(7);
        });
        QVERIFY(value.isComputing());
        QCOMPARE(computing.size(), 1);
        run.letGo();
        settleLoopAndWorkers();
        QVERIFY(!value.isComputing());
        QCOMPARE(computing.size(), 2);
        QCOMPARE(value.value(), 7);
    }

    // Synchronous mode gives the same value at once, and an equal result notifies nothing.
    void synchronousModeGivesTheSameValue_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::newRow("none") << qint64(0);
        QTest::newRow("some") << qint64(1000);
        QTest::newRow("many") << qint64(1000000);
    }

    void synchronousModeGivesTheSameValue()
    {
        QFETCH(qint64, n);
        DerivedValue<qint64> concurrent(-1);
        concurrent.request([n] { return sumUpTo(n); });
        settleLoopAndWorkers();
        DerivedValue<qint64> synchronous(-1, DerivedValue<qint64>::Mode::synchronous);
        QSignalSpy changes(&synchronous, &DerivedValueSignals::valueChanged);
        synchronous.request([n] { return sumUpTo(n); });
        QVERIFY(!synchronous.isComputing());
        QCOMPARE(synchronous.value(), concurrent.value());
        QCOMPARE(synchronous.value(), sumUpTo(n));
        synchronous.request([n] { return sumUpTo(n); });
        QCOMPARE(changes.size(), 1);
    }

    // Switched on for the whole process, values of either mode land inside request();
    // switched off, they are computed on a worker again.
    void synchronousEverywhere()
    {
        struct Off {
            ~Off() { DerivedValueSignals::setSynchronousEverywhere(false); }
        } off;
        DerivedValueSignals::setSynchronousEverywhere(true);
        DerivedValue<qint64> value(-1);
        QSignalSpy computing(&value, &DerivedValueSignals::isComputingChanged);
        value.request([] { return sumUpTo(1000); });
        QCOMPARE(value.value(), sumUpTo(1000));
        QVERIFY(computing.isEmpty());

        DerivedValueSignals::setSynchronousEverywhere(false);
        value.request([] { return sumUpTo(10); });
        QVERIFY(value.isComputing());
        QCOMPARE(value.value(), sumUpTo(1000));
        settleLoopAndWorkers();
        QCOMPARE(value.value(), sumUpTo(10));
    }

    // A run that throws keeps the value shown and ends the computing state, on a
    // worker as inside request().
    void failedRunKeepsTheValue_data()
    {
        QTest::addColumn<bool>("synchronous");
        QTest::newRow("on a worker") << false;
        QTest::newRow("synchronous") << true;
    }

    void failedRunKeepsTheValue()
    {
        QFETCH(bool, synchronous);
        DerivedValue<qint64> value(5, synchronous ? DerivedValue<qint64>::Mode::synchronous
                                                  : DerivedValue<qint64>::Mode::concurrent);
        value.request([]() -> qint64 { throw std::runtime_error("no figure"); });
        settleLoopAndWorkers();
        QCOMPARE(value.value(), 5);
        QVERIFY(!value.isComputing());
    }

    // An equal result is dropped, or takes the held value's place without a change being
    // told; a different one is a change either way.
    void equalResultsRenewTheValueWhenAsked_data()
    {
        QTest::addColumn<bool>("renews");
        QTest::addColumn<bool>("synchronous");
        QTest::newRow("kept, concurrent") << false << false;
        QTest::newRow("kept, synchronous") << false << true;
        QTest::newRow("renewed, concurrent") << true << false;
        QTest::newRow("renewed, synchronous") << true << true;
    }

    void equalResultsRenewTheValueWhenAsked()
    {
        QFETCH(bool, renews);
        QFETCH(bool, synchronous);
        DerivedValue<Figure> value(Figure(), synchronous ? DerivedValue<Figure>::Mode::synchronous
                                                         : DerivedValue<Figure>::Mode::concurrent);
        value.setRenewsEqualValues(renews);
        const auto first = std::make_shared<const int>(1);
        value.request([first] { return Figure{1, first}; });
        settleLoopAndWorkers();
        QSignalSpy changes(&value, &DerivedValueSignals::valueChanged);
        QSignalSpy renewals(&value, &DerivedValueSignals::valueRenewed);

        const auto second = std::make_shared<const int>(2);
        value.request([second] { return Figure{1, second}; });
        settleLoopAndWorkers();
        QCOMPARE(changes.size(), 0);
        QCOMPARE(renewals.size(), renews ? 1 : 0);
        QCOMPARE(value.value().inputs, renews ? second : first);

        value.request([] { return Figure{2, nullptr}; });
        settleLoopAndWorkers();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(renewals.size(), renews ? 1 : 0);
        QCOMPARE(value.value().content, 2);
    }

    // A replaced value is freed on a worker when the value computes there, at once in
    // synchronous mode.
    void formerValueFreedOffTheMainThread_data()
    {
        QTest::addColumn<bool>("synchronous");
        QTest::newRow("concurrent") << false;
        QTest::newRow("synchronous") << true;
    }

    void formerValueFreedOffTheMainThread()
    {
        QFETCH(bool, synchronous);
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        using Held = std::shared_ptr<const Probe>;
        DerivedValue<Held> value(Held(), synchronous ? DerivedValue<Held>::Mode::synchronous
                                                     : DerivedValue<Held>::Mode::concurrent);
        value.request([freedOn] { return std::make_shared<const Probe>(freedOn); });
        settleLoopAndWorkers();
        QVERIFY(value.value());
        value.request([] { return Held(); });
        settleLoopAndWorkers();
        QVERIFY(!value.value());
        waitForWorkers();
        QVERIFY(freedOn->load() != nullptr);
        QCOMPARE(freedOn->load() == QThread::currentThread(), synchronous);
    }

    // A superseded run's result is dropped on a worker too.
    void supersededResultFreedOffTheMainThread()
    {
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        using Held = std::shared_ptr<const Probe>;
        WorkerHold first;
        DerivedValue<Held> value;
        requestHeldProbe(value, first, freedOn);
        first.waitUntilHeld();
        value.request([] { return Held(); });
        first.letGo();
        settleLoopAndWorkers();
        waitForWorkers();
        QVERIFY(freedOn->load() != nullptr);
        QVERIFY(freedOn->load() != QThread::currentThread());
    }

    // A superseded result is freed before the main thread turns its loop again, whether
    // its run had ended or was still computing when the next request came: edits made one
    // after another without the loop turning would otherwise hold every one of them.
    void supersededResultFreedBeforeTheLoopTurns_data()
    {
        QTest::addColumn<bool>("endedFirst");
        QTest::newRow("ended before the next request") << true;
        QTest::newRow("still computing at the next request") << false;
    }

    void supersededResultFreedBeforeTheLoopTurns()
    {
        QFETCH(bool, endedFirst);
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        using Held = std::shared_ptr<const Probe>;
        WorkerHold first;
        DerivedValue<Held> value;
        requestHeldProbe(value, first, freedOn);
        first.waitUntilHeld();
        if (endedFirst) {
            first.letGo();
            waitForWorkers();
        }
        value.request([] { return Held(); });
        first.letGo();
        waitForWorkers();
        QVERIFY(freedOn->load() != nullptr);
        QVERIFY(freedOn->load() != QThread::currentThread());
        settleLoopAndWorkers();
        QVERIFY(!value.value());
        QVERIFY(!value.isComputing());
    }

    // Superseded runs cannot be stopped: while two of one value compute, a newer request
    // waits for one of them to end rather than taking a third thread, newer ones take its
    // place meanwhile, and the newest computes once a run has ended.
    void theNewestWaitsWhileTwoRunsCompute()
    {
        QThreadPool *pool = workerPool();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(std::max(threads, 4));
        WorkerHold first;
        WorkerHold second;
        auto ran = std::make_shared<std::atomic<int>>(0);
        DerivedValue<qint64> value(-1);
        QSignalSpy changes(&value, &DerivedValueSignals::valueChanged);
        value.request([gate = first.gate()] {
            gate.wait();
            return sumUpTo(10);
        });
        first.waitUntilHeld();
        value.request([gate = second.gate()] {
            gate.wait();
            return sumUpTo(20);
        });
        second.waitUntilHeld();
        value.request([ran] {
            ++*ran;
            return sumUpTo(30);
        });
        value.request([ran] {
            ++*ran;
            return sumUpTo(40);
        });
        // A run started has its watcher: only the two held ones are.
        QCOMPARE(value.findChildren<QFutureWatcherBase *>().size(), 2);
        QVERIFY(value.isComputing());

        first.letGo();
        QVERIFY(changes.wait(10000));
        QCOMPARE(value.value(), sumUpTo(40));
        QCOMPARE(ran->load(), 1);
        QVERIFY(!value.isComputing());

        second.letGo();
        settleLoopAndWorkers();
        QCOMPARE(value.value(), sumUpTo(40));
        QCOMPARE(changes.size(), 1);
        pool->setMaxThreadCount(threads);
    }

    // A run superseded before any thread took it never computes, and what it captured is
    // freed on a worker rather than waiting in the queue for its turn.
    void aRunSupersededBeforeItBeginsNeverComputes()
    {
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        auto ran = std::make_shared<std::atomic<bool>>(false);
        DerivedValue<qint64> value(-1);
        {
            PoolHold hold;
            value.request([probe = std::make_shared<const Probe>(freedOn), ran] {
                ran->store(true);
                return sumUpTo(10);
            });
            value.request([] { return sumUpTo(100); });
            QVERIFY(value.isComputing());
        }
        settleLoopAndWorkers();
        waitForWorkers();
        QVERIFY(!ran->load());
        QCOMPARE(value.value(), sumUpTo(100));
        QVERIFY(!value.isComputing());
        QVERIFY(freedOn->load() != nullptr);
        QVERIFY(freedOn->load() != QThread::currentThread());
    }

    // A run that asks between its steps gives up once a newer request or a cancel has
    // superseded it: its inputs are freed on the worker at once, not when it would end.
    // A current run asking the same goes on to its result.
    void aSupersededRunThatAsksGivesUp_data()
    {
        QTest::addColumn<int>("then");
        QTest::newRow("still current") << 0;
        QTest::newRow("a newer request") << 1;
        QTest::newRow("cancelled") << 2;
    }

    void aSupersededRunThatAsksGivesUp()
    {
        QFETCH(int, then);
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        WorkerHold first;
        DerivedValue<qint64> value(-1);
        value.request([gate = first.gate(), inputs = std::make_shared<const Probe>(freedOn), finished] {
            gate.wait();
            DerivedRun::giveUpIfSuperseded();
            finished->store(true);
            return sumUpTo(10);
        });
        first.waitUntilHeld();
        QVERIFY(!DerivedRun::isSuperseded());
        if (then == 1)
            value.request([] { return sumUpTo(100); });
        else if (then == 2)
            value.cancel();
        first.letGo();
        settleLoopAndWorkers();
        QCOMPARE(finished->load(), then == 0);
        QCOMPARE(value.value(), then == 0 ? sumUpTo(10) : then == 1 ? sumUpTo(100) : -1);
        QVERIFY(freedOn->load() != nullptr);
        QVERIFY(freedOn->load() != QThread::currentThread());
        QVERIFY(!value.isComputing());
    }

    // An owner whose inputs were just replaced gives up the runs over them before it asks
    // again: a run that asks, between its steps or inside a long sort, stops and frees its
    // inputs at once, while the value and its computing state stay, so that nobody hears
    // of a pause before the next request.
    void givenUpRunsStopBeforeTheNextRequest_data()
    {
        QTest::addColumn<bool>("sorting");
        QTest::newRow("asking between steps") << false;
        QTest::newRow("asking inside a sort") << true;
    }

    void givenUpRunsStopBeforeTheNextRequest()
    {
        QFETCH(bool, sorting);
        auto freedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        WorkerHold first;
        DerivedValue<qint64> value(-1);
        QSignalSpy computing(&value, &DerivedValueSignals::isComputingChanged);
        value.request([gate = first.gate(), inputs = std::make_shared<const Probe>(freedOn), finished, sorting] {
            gate.wait();
            if (sorting) {
                std::vector<int> numbers(100'000);
                std::iota(numbers.rbegin(), numbers.rend(), 0);
                std::sort(numbers.begin(), numbers.end(), DerivedRun::givingUp(std::less<int>()));
            } else {
                DerivedRun::giveUpIfSuperseded();
            }
            finished->store(true);
            return sumUpTo(10);
        });
        first.waitUntilHeld();
        value.giveUpRuns();
        first.letGo();
        waitForWorkers();
        QVERIFY(!finished->load());
        QVERIFY(freedOn->load() != nullptr);
        QVERIFY(freedOn->load() != QThread::currentThread());
        QCOMPARE(value.value(), -1);
        QVERIFY(value.isComputing());

        value.request([] { return sumUpTo(100); });
        settleLoopAndWorkers();
        QCOMPARE(value.value(), sumUpTo(100));
        QVERIFY(!value.isComputing());
        QCOMPARE(computing.size(), 2); // on with the first request, off with the last result
    }

    // A synchronous value's function is never told to give up: nothing supersedes it.
    void synchronousRunsNeverGiveUp()
    {
        DerivedValue<qint64> value(-1, DerivedValue<qint64>::Mode::synchronous);
        value.request([] {
            DerivedRun::giveUpIfSuperseded();
            return sumUpTo(10);
        });
        QCOMPARE(value.value(), sumUpTo(10));
    }

    // A known value is there at once and wins over a run still computing or still waiting
    // for a thread: neither result ever replaces it.
    void aKnownValueWinsOverRunsInFlight_data()
    {
        QTest::addColumn<bool>("computing");
        QTest::newRow("run computing") << true;
        QTest::newRow("run waiting for a thread") << false;
    }

    void aKnownValueWinsOverRunsInFlight()
    {
        QFETCH(bool, computing);
        std::optional<PoolHold> pool;
        WorkerHold run;
        if (!computing)
            pool.emplace();
        auto computed = std::make_shared<std::atomic<bool>>(false);
        DerivedValue<qint64> value(-1);
        QSignalSpy changes(&value, &DerivedValueSignals::valueChanged);
        value.request([gate = run.gate(), computed] {
            computed->store(true);
            gate.wait();
            return sumUpTo(10);
        });
        if (computing)
            run.waitUntilHeld();
        value.publishKnown(sumUpTo(100));
        QCOMPARE(value.value(), sumUpTo(100));
        QCOMPARE(changes.size(), 1);
        QVERIFY(!value.isComputing());

        pool.reset();
        run.letGo();
        settleLoopAndWorkers();
        QCOMPARE(value.value(), sumUpTo(100));
        QCOMPARE(changes.size(), 1);
        QVERIFY(!value.isComputing());
        QCOMPARE(computed->load(), computing);
    }

    // A value destroyed while its run goes on is never written to.
    void destroyedWhileRunning()
    {
        WorkerHold run;
        {
            DerivedValue<qint64> value;
            value.request([gate = run.gate()] {
                gate.wait();
                return qint64(1);
            });
        }
        run.letGo();
        settleLoopAndWorkers();
    }
};

QTEST_GUILESS_MAIN(TstDerivedValue)
#include "tst_derived_value.moc"
