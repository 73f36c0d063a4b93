#include "platform/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace zorvik;

namespace {

using Handler = void (*)(int);

Handler handlerOf(int number)
{
    struct sigaction current{};
    ::sigaction(number, nullptr, &current);
    return current.sa_handler;
}

void formerHandler(int) {}

// Sets a signal's handler for a test and puts back what was there before.
class Disposition {
public:
    Disposition(int number, Handler handler) : m_number(number)
    {
        struct sigaction action{};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, &m_before);
    }
    ~Disposition() { ::sigaction(m_number, &m_before, nullptr); }
    Disposition(const Disposition &) = delete;
    Disposition &operator=(const Disposition &) = delete;

private:
    int m_number;
    struct sigaction m_before{};
};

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
        const Disposition own(number, formerHandler);
        {
            TerminationSignals bridge;
            QVERIFY(handlerOf(number) != formerHandler);
        }
        QVERIFY(handlerOf(number) == formerHandler);
    }

    // Started under nohup (or by a parent that ignores it), the process keeps ignoring the
    // signal: raising it reaches nobody, while the others still arrive.
    void anIgnoredSignalStaysIgnored_data() { signalsTable(); }
    void anIgnoredSignalStaysIgnored()
    {
        QFETCH(int, number);
        const int other = number == SIGTERM ? SIGINT : SIGTERM;
        const Disposition ignored(number, SIG_IGN);
        const Disposition usual(other, SIG_DFL);
        {
            TerminationSignals bridge;
            QVERIFY(bridge.isInstalled());
            QVERIFY(handlerOf(number) == SIG_IGN);
            QSignalSpy received(&bridge, &TerminationSignals::received);
            QCOMPARE(::raise(number), 0);
            // The pipe keeps the order: had the ignored one been written, it would come first.
            QCOMPARE(::raise(other), 0);
            QVERIFY(received.wait(60000));
            QCOMPARE(received.size(), 1);
            QCOMPARE(received.first().first().toInt(), other);
        }
        QVERIFY(handlerOf(number) == SIG_IGN);
        QVERIFY(handlerOf(other) == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_termination_signals.moc"
