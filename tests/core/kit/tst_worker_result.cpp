// A worker's result reaches its receiver from the event loop only, however early the
// work ends, and never reaches a receiver that is gone.
#include "core/kit/worker_result.h"

#include <QPromise>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <random>

using namespace zorvik;

class TestWorkerResult : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void continuationRunsFromTheLoop_data()
    {
        QTest::addColumn<bool>("endedBefore"); // the work ended before the continuation was attached
        QTest::addColumn<bool>("receiverGone");
        QTest::newRow("ended before") << true << false;
        QTest::newRow("ends after") << false << false;
        QTest::newRow("ended before, receiver gone") << true << true;
        QTest::newRow("ends after, receiver gone") << false << true;
    }

    void continuationRunsFromTheLoop()
    {
        QFETCH(bool, endedBefore);
        QFETCH(bool, receiverGone);
        QPromise<int> promise;
        QFuture<int> future = promise.future();
        promise.start();
        const auto end = [&promise] {
            promise.addResult(7);
            promise.finish();
        };
        if (endedBefore)
            end();
        auto receiver = std::make_unique<QObject>();
        QList<int> got;
        thenOnLoop(future, receiver.get(), [&got](int value) { got.append(value); });
        if (!endedBefore)
            end();
        QVERIFY(got.isEmpty());
        if (receiverGone)
            receiver.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(got, receiverGone ? QList<int>() : QList<int>{7});
    }

    void aCancelledRunCallsNothing()
    {
        QPromise<int> promise;
        promise.start();
        QObject receiver;
        bool called = false;
        thenOnLoop(promise.future(), &receiver, [&called](int) { called = true; });
        promise.future().cancel();
        promise.finish();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!called);
    }

    // Receivers destroyed on the main thread while their workers end, in every order the
    // threads happen to take: none is reached once gone, and nothing is posted to one.
    void receiversGoingWhileTheirWorkEnds()
    {
        std::mt19937 random(7);
        const auto spin = [](unsigned steps) {
            volatile unsigned sink = 0;
            for (unsigned i = 0; i < steps; ++i)
                sink = sink + i;
        };
        int reachedGone = 0;
        int reached = 0;
        for (int round = 0; round < 2000; ++round) {
            auto *receiver = new QObject;
            auto alive = std::make_shared<bool>(true);
            const unsigned work = random() % 20000;
            thenOnLoop(QtConcurrent::run(workerPool(), [spin, work] { spin(work); return 1; }), receiver,
                       [alive, &reached, &reachedGone](int) {
                           ++reached;
                           if (!*alive)
                               ++reachedGone;
                       });
            spin(random() % 20000);
            if (random() % 2)
                QCoreApplication::sendPostedEvents();
            *alive = false;
            delete receiver;
        }
        workerPool()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(reachedGone, 0);
        QVERIFY(reached <= 2000);
    }
};

QTEST_GUILESS_MAIN(TestWorkerResult)
#include "tst_worker_result.moc"
