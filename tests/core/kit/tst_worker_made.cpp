#include "core/kit/worker_made.h"
#include "support/worker_hold.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <memory>

using namespace zorvik;

// A value made on a worker: the latest run lands, a caller that needs it at once gets that
// run's value, and a superseded run never lands.
class TstWorkerMade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Asked for while the run waits for a thread: that run is run in the call, and lands from
    // the loop while every worker is still held.
    void aValueNeededAtOnceIsTheRunsOwn()
    {
        QObject context;
        int landed = 0;
        WorkerMade<QString> made(&context, [&] { ++landed; });
        PoolHold hold;
        int runs = 0;
        made.make([&runs] {
            ++runs;
            return QStringLiteral("hotovo");
        });
        QVERIFY(made.isMaking());
        QVERIFY(!made.ifMade());
        QCOMPARE(made.value(), QStringLiteral("hotovo"));
        // Made, though not landed yet.
        QCOMPARE(*made.ifMade(), QStringLiteral("hotovo"));
        QCOMPARE(landed, 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(landed, 1);
        QCOMPARE(runs, 1);
        QVERIFY(!made.isMaking());
        QCOMPARE(*made.ifMade(), QStringLiteral("hotovo"));
    }

    // Whatever comes after a run supersedes it: its value is never handed out nor lands.
    void aSupersededRunNeverLands_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("made again") << QStringLiteral("make");
        QTest::newRow("a known value") << QStringLiteral("set");
        QTest::newRow("dropped") << QStringLiteral("drop");
        QTest::newRow("taken") << QStringLiteral("take");
    }

    void aSupersededRunNeverLands()
    {
        QFETCH(QString, then);
        QObject context;
        int landed = 0;
        WorkerMade<QString> made(&context, [&] { ++landed; });
        {
            PoolHold hold;
            made.make([] { return QStringLiteral("první"); });
            if (then == QLatin1String("make"))
                made.make([] { return QStringLiteral("druhý"); });
            else if (then == QLatin1String("set"))
                made.set(QStringLiteral("známý"));
            else if (then == QLatin1String("drop"))
                made.drop();
            else
                QCOMPARE(made.take(), QStringLiteral("první"));
        }
        waitForWorkers();
        QCoreApplication::sendPostedEvents();
        const QString expected = then == QLatin1String("make")  ? QStringLiteral("druhý")
                                 : then == QLatin1String("set") ? QStringLiteral("známý")
                                                                : QString();
        QCOMPARE(landed, then == QLatin1String("make") ? 1 : 0);
        QVERIFY(!made.isMaking());
        QCOMPARE(*made.ifMade(), expected);
    }

    // A run superseded before a thread took it lets go of its inputs at once, not when a
    // thread is free again: they may be a whole history that the next change must not copy.
    void aSupersededWaitingRunFreesItsInputs_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("made again") << QStringLiteral("make");
        QTest::newRow("a known value") << QStringLiteral("set");
        QTest::newRow("dropped") << QStringLiteral("drop");
    }
    void aSupersededWaitingRunFreesItsInputs()
    {
        QFETCH(QString, then);
        QObject context;
        WorkerMade<QString> made(&context);
        auto inputs = std::make_shared<QString>(QStringLiteral("vstupy"));
        PoolHold hold;
        made.make([inputs] { return *inputs; });
        QCOMPARE(inputs.use_count(), 2);
        if (then == QLatin1String("make"))
            made.make([] { return QStringLiteral("druhý"); });
        else if (then == QLatin1String("set"))
            made.set(QStringLiteral("známý"));
        else
            made.drop();
        waitForReleases();
        QCOMPARE(inputs.use_count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstWorkerMade)
#include "tst_worker_made.moc"
