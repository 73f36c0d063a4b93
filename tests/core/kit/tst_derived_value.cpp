#include "core/kit/derived_value.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <memory>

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

// Lets every finished worker's result reach the main thread.
void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TstDerivedValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A slow first run that ends after a second request is dropped: the second wins,
    // and the value never shows the first.
    void latestRequestWins()
    {
        DerivedValue<qint64> value(-1);
        QSignalSpy changes(&value, &DerivedValueSignals::valueChanged);
        QSemaphore firstMayEnd;
        QSemaphore firstEnded;
        value.request([&] {
            firstMayEnd.acquire();
            firstEnded.release();
            return sumUpTo(10);
        });
        QVERIFY(value.isComputing());
        value.request([] { return sumUpTo(100); });
        QVERIFY(changes.wait(10000));
        QCOMPARE(value.value(), sumUpTo(100));
        QVERIFY(!value.isComputing());

        firstMayEnd.release();
        firstEnded.acquire();
        settle();
        QCOMPARE(value.value(), sumUpTo(100));
        QCOMPARE(changes.size(), 1);
        QVERIFY(!value.isComputing());
    }

    void computingToggles()
    {
        DerivedValue<qint64> value;
        QSignalSpy computing(&value, &DerivedValueSignals::isComputingChanged);
        QSemaphore mayEnd;
        value.request([&] {
            mayEnd.acquire();
            return qint64(7);
        });
        QVERIFY(value.isComputing());
        QCOMPARE(computing.size(), 1);
        mayEnd.release();
        settle();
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
        settle();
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
        settle();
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
        settle();
        QCOMPARE(value.value(), 5);
        QVERIFY(!value.isComputing());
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
        struct Probe {
            std::atomic<QThread *> *freedOn;
            ~Probe() { freedOn->store(QThread::currentThread()); }
        };
        std::atomic<QThread *> freedOn = nullptr;
        using Held = std::shared_ptr<const Probe>;
        DerivedValue<Held> value(Held(), synchronous ? DerivedValue<Held>::Mode::synchronous
                                                     : DerivedValue<Held>::Mode::concurrent);
        value.request([&] { return std::make_shared<const Probe>(&freedOn); });
        settle();
        QVERIFY(value.value());
        value.request([] { return Held(); });
        settle();
        QVERIFY(!value.value());
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(freedOn.load() != nullptr);
        QCOMPARE(freedOn.load() == QThread::currentThread(), synchronous);
    }

    // A superseded run's result is dropped on a worker too.
    void supersededResultFreedOffTheMainThread()
    {
        struct Probe {
            std::atomic<QThread *> *freedOn;
            ~Probe() { freedOn->store(QThread::currentThread()); }
        };
        std::atomic<QThread *> freedOn = nullptr;
        using Held = std::shared_ptr<const Probe>;
        DerivedValue<Held> value;
        QSemaphore firstMayEnd;
        QSemaphore firstEnded;
        value.request([&] {
            firstMayEnd.acquire();
            firstEnded.release();
            return std::make_shared<const Probe>(&freedOn);
        });
        value.request([] { return Held(); });
        firstMayEnd.release();
        firstEnded.acquire();
        settle();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(freedOn.load() != nullptr);
        QVERIFY(freedOn.load() != QThread::currentThread());
    }

    // A value destroyed while its run goes on is never written to.
    void destroyedWhileRunning()
    {
        QSemaphore mayEnd;
        {
            DerivedValue<qint64> value;
            value.request([&] {
                mayEnd.acquire();
                return qint64(1);
            });
        }
        mayEnd.release();
        settle();
    }
};

QTEST_GUILESS_MAIN(TstDerivedValue)
#include "tst_derived_value.moc"
