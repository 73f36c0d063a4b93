#include "platform/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace zorvik;

namespace {

void signalsTable()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

} // namespace

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The process survives the signal, and it reaches the main thread only through the
    // event loop, never from inside the handler.
    void aSignalArrivesThroughTheEventLoop_data() { signalsTable(); }
    void aSignalArrivesThroughTheEventLoop()
    {
        QFETCH(int, number);
        TerminationSignals bridge;
        QVERIFY(bridge.isInstalled());
        QSignalSpy received(&bridge, &TerminationSignals::received);
        QCOMPARE(::raise(number), 0);
        QCOMPARE(received.size(), 0);
        QVERIFY(received.wait(60000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), number);
    }

    // Once the bridge is gone the handlers it replaced are back.
    void theFormerHandlersComeBack_data() { signalsTable(); }
    void theFormerHandlersComeBack()
    {
        QFETCH(int, number);
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction before{};
        QCOMPARE(::sigaction(number, &ignore, &before), 0);
        {
            TerminationSignals bridge;
            struct sigaction during{};
            QCOMPARE(::sigaction(number, nullptr, &during), 0);
            QVERIFY(during.sa_handler != SIG_IGN);
        }
        struct sigaction after{};
        QCOMPARE(::sigaction(number, &before, &after), 0);
        QVERIFY(after.sa_handler == SIG_IGN);
    }
};

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_termination_signals.moc"
