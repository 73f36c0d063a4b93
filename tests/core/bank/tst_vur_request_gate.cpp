/*
 * Checks a per-token request gate. reserve() admits a request or throws a throttled VurAPIError
 * carrying the date of the next chance. finish() ends the request in flight, penalize() imposes a
 * server-given wait, and nextAllowed() reports the date without reserving. Each test drives a
 * ManualClock by hand and reads the dates back, so every expected value is start plus a traced
 * number of seconds. Tokens are kept apart, and a pending wait survives a jump of the wall clock.
 */
#include <QTest>

#include "core/bank/vur_api_error.h"
#include "core/bank/vur_request_gate.h"
#include "platform/clock.h"

#include <limits>

using namespace zorvik;

namespace {
// Two distinct 64-character tokens, so a test can show that one token's reservation leaves the
// other free.
const QString tokenA = QStringLiteral("a").repeated(64);
const QString tokenB = QStringLiteral("b").repeated(64);
const Instant start(700000000);

// The date of the throttled error, or nothing when reserve() admitted the request.
std::optional<Instant> refusal(VurRequestGate &gate, const QString &tokenID)
{
    try {
        gate.reserve(tokenID);
        return std::nullopt;
    } catch (const VurAPIError &e) {
        // Only a throttled refusal becomes a date; any other error kind is rethrown, so the test
        // errors out instead of comparing a wrong value.
        if (e.kind() != VurAPIError::Kind::throttled)
            throw;
        return e.until();
    }
}
} // namespace

class VurRequestGateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRequestSetsSpacing()
    {
        ManualClock clock(start, 1000);
        VurRequestGate gate(clock);
        QCOMPARE(gate.nextAllowed(tokenA), start);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
        // A reservation moves the next allowed date 30 seconds past the moment of reserving.
        QCOMPARE(gate.nextAllowed(tokenA), start.addingSeconds(30));
        // Another token is not held back.
        QCOMPARE(refusal(gate, tokenB), std::nullopt);
    }

    void spacingCountsFromTheReservation()
    {
        ManualClock clock(start, 1000);
        VurRequestGate gate(clock);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
        gate.finish(tokenA);
        clock.advance(12);
        // Finishing does not restart the spacing: 12 seconds in, the refusal still names start +
        // 30, counted from the reservation.
        QCOMPARE(refusal(gate, tokenA), start.addingSeconds(30));
        clock.advance(17.5);
        // At start + 29.5 only half a second remains, yet the refusal date is now + 1, which is
        // start + 30.5.
        QCOMPARE(refusal(gate, tokenA), start.addingSeconds(29.5 + 1)); // at least a second ahead
        clock.advance(0.5);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
    }

    void requestInFlightIsRefused()
    {
        ManualClock clock(start, 1000);
        VurRequestGate gate(clock);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
        clock.advance(40); // spacing over, request still running
        // Without finish() the token stays refused after the spacing ends, with a date one second
        // past now: 40 + 1.
        QCOMPARE(refusal(gate, tokenA), start.addingSeconds(41));
        gate.finish(tokenA);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
        gate.finish(tokenB); // never reserved: nothing happens
        QCOMPARE(refusal(gate, tokenB), std::nullopt);
    }

    // Rows pair a server's retry-after seconds with the wait the gate applies. Zero, negative, NaN
    // and infinite values fall back to the 30-second spacing, and anything over 86400 is cut to
    // one day.
    void penaltyIsClamped_data()
    {
        QTest::addColumn<double>("retryAfter");
        QTest::addColumn<double>("wait");
        QTest::newRow("120") << 120.0 << 120.0;
        QTest::newRow("zero") << 0.0 << 30.0;
        QTest::newRow("negative") << -5.0 << 30.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 30.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 30.0;
        QTest::newRow("above a day") << 100000.0 << 86400.0;
    }
    void penaltyIsClamped()
    {
        QFETCH(double, retryAfter);
        QFETCH(double, wait);
        ManualClock clock(start, 1000);
        VurRequestGate gate(clock);
        QCOMPARE(gate.penalize(tokenA, retryAfter), start.addingSeconds(wait));
        QCOMPARE(gate.nextAllowed(tokenA), start.addingSeconds(wait));
        // One second before the deadline, the refusal names the deadline itself; one more second
        // admits the request.
        clock.advance(wait - 1);
        QCOMPARE(refusal(gate, tokenA), start.addingSeconds(wait));
        clock.advance(1);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
    }

    void penaltyNeverShortensALongerOne()
    {
        ManualClock clock(start, 1000);
        VurRequestGate gate(clock);
        gate.penalize(tokenA, 200);
        // A shorter penalty keeps the later deadline: 45 after 200 still returns start + 200.
        QCOMPARE(gate.penalize(tokenA, 45), start.addingSeconds(200));
    }

    void wallClockChangesMoveDatesNotDeadlines()
    {
        ManualClock clock(start, 1000);
        VurRequestGate gate(clock);
        gate.penalize(tokenA, 600);
        // Only the wall clock jumps an hour. The 600-second wait is not used up by the jump; its
        // reported date shifts to start + 4200 instead.
        clock.setNow(start.addingSeconds(3600));
        QCOMPARE(gate.nextAllowed(tokenA), start.addingSeconds(3600 + 600));
        QCOMPARE(refusal(gate, tokenA), start.addingSeconds(3600 + 600));
        clock.advance(600);
        QCOMPARE(refusal(gate, tokenA), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(VurRequestGateTest)
#include "tst_vur_request_gate.moc"
