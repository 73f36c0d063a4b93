#include <QTest>

#include "platform/free_memory_return.h"

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>

using namespace zorvik;

class TstFreeMemoryReturn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A run of changes asks for one trim, made on a worker once the changes stop; nothing
    // is trimmed while they go on.
    void aRunOfChangesTrimsOnceOffTheMainThread()
    {
        auto trims = std::make_shared<std::atomic<int>>(0);
        auto on = std::make_shared<std::atomic<QThread *>>(nullptr);
        FreeMemoryReturn back(0, [trims, on] {
            on->store(QThread::currentThread());
            ++*trims;
        });
        QVERIFY(!back.isWaiting());
        back.soon();
        back.soon();
        back.soon();
        QVERIFY(back.isWaiting());
        QCOMPARE(trims->load(), 0);
        QTRY_VERIFY(!back.isWaiting());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(trims->load(), 1);
        QVERIFY(on->load() != QThread::currentThread());
    }

    // The real trim is safe to call at any time.
    void trimmingNowKeepsWhatIsHeld()
    {
        auto held = std::make_unique<QByteArray>(4 << 20, 'x');
        FreeMemoryReturn::trimNow();
        QCOMPARE(held->count('x'), qsizetype(4 << 20));
    }
};

QTEST_GUILESS_MAIN(TstFreeMemoryReturn)
#include "tst_free_memory_return.moc"
