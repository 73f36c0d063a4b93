/*
 * Exercises CancellationSource and the CancellationToken copies it hands out, which share its
 * cancelled state. onCancelled ties a callback to a QObject context. The tests cover a token that
 * can never be cancelled, repeated cancel calls, late registration, dropped observers, and
 * observers that destroy everything during notification.
 */
#include <QTest>

#include "foundation/cancellation_token.h"

#include <memory>

using namespace zorvik;

class CancellationTokenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultTokenIsNeverCancelled()
    {
        const CancellationToken token;
        QVERIFY(!token.isCancelled());
        QVERIFY(!token.canBeCancelled());
        QObject context;
        bool called = false;
        // A token without a source returns a falsy connection, and the callback never runs.
        QVERIFY(!token.onCancelled(&context, [&] { called = true; }));
        QVERIFY(!called);
    }

    void cancelNotifiesEveryObserverOnce()
    {
        CancellationSource source;
        const CancellationToken token = source.token();
        const CancellationToken copy = token;
        QObject context;
        int first = 0, second = 0;
        token.onCancelled(&context, [&] { ++first; });
        copy.onCancelled(&context, [&] { ++second; });
        QVERIFY(!copy.isCancelled());

        source.cancel();
        // The second cancel must be a no-op, or the counters below would read 2.
        source.cancel();

        QVERIFY(source.isCancelled());
        QVERIFY(token.isCancelled());
        QVERIFY(copy.isCancelled());
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
    }

    void observerAddedAfterCancelRunsAtOnce()
    {
        CancellationSource source;
        source.cancel();
        QObject context;
        bool called = false;
        const auto connection = source.token().onCancelled(&context, [&] { called = true; });
        QVERIFY(called);
        // The callback ran during onCancelled, and the returned connection is empty.
        QVERIFY(!connection);
    }

    void disconnectedOrDestroyedObserversAreNotCalled()
    {
        CancellationSource source;
        bool disconnectedCalled = false, destroyedCalled = false, keptCalled = false;
        QObject context;
        const auto connection = source.token().onCancelled(&context, [&] { disconnectedCalled = true; });
        QVERIFY(QObject::disconnect(connection));
        {
            QObject shortLived;
            // shortLived is destroyed at the closing brace, which must drop this observer before
            // cancel runs.
            source.token().onCancelled(&shortLived, [&] { destroyedCalled = true; });
        }
        source.token().onCancelled(&context, [&] { keptCalled = true; });

        source.cancel();

        QVERIFY(!disconnectedCalled);
        QVERIFY(!destroyedCalled);
        QVERIFY(keptCalled);
    }

    void observerMayDestroyTheSourceAndEveryToken()
    {
        auto source = std::make_unique<CancellationSource>();
        std::optional<CancellationToken> token = source->token();
        QObject context;
        int calls = 0;
        token->onCancelled(&context, [&] {
            // Both source and token are gone after this callback, yet cancel must still reach the
            // second observer, giving calls == 2.
            source.reset();
            token.reset();
            ++calls;
        });
        token->onCancelled(&context, [&] { ++calls; });
        source->cancel();
        QCOMPARE(calls, 2);
        QVERIFY(!source);
    }
};

QTEST_GUILESS_MAIN(CancellationTokenTest)
#include "tst_cancellation_token.moc"
