// A worker's result reaches its receiver from the event loop only, however early the
// work ends, and never reaches a receiver that is gone.
#include "core/kit/worker_result.h"

#include <QPromise>
#include <QTest>
#include <memory>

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
};

QTEST_GUILESS_MAIN(TestWorkerResult)
#include "tst_worker_result.moc"
