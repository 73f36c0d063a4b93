#pragma once

#include "foundation/cancellation_token.h"
#include "foundation/instant.h"

#include <QCoroTask>
#include <vector>

namespace zorvik {

// The time source of everything that waits or measures: replaceable in tests.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time; may jump when the user or NTP sets the clock.
    virtual Instant now() const = 0;
    // Monotonic seconds (since boot or any fixed origin); never jumps.
    virtual double uptime() const = 0;
    // Suspends the caller for `seconds` (negative or NaN: 0). Answers true when
    // the time passed, false when the token was cancelled (also before the start).
    virtual QCoro::Task<bool> sleep(double seconds, CancellationToken token = {}) = 0;
};

// The real clock. Sleeps count time spent in system suspend, so a long wait
// ends when it is due by the wall, not later by the length of the suspend.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    double uptime() const override;
    QCoro::Task<bool> sleep(double seconds, CancellationToken token = {}) override;
};

// A clock that moves only when told, for tests. Sleepers wake inside advance(),
// without real waiting; a cancelled sleeper wakes inside cancel(). (The system
// clock resumes its sleepers from the event loop instead.)
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant now = Instant(0), double uptime = 0) : m_now(now), m_uptime(uptime) {}
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    Instant now() const override { return m_now; }
    double uptime() const override { return m_uptime; }
    QCoro::Task<bool> sleep(double seconds, CancellationToken token = {}) override;

    // Moves wall clock and uptime forward and wakes every sleeper that falls due,
    // in deadline order (equal deadlines in the order they started sleeping),
    // each seeing the clock at its own deadline. Negative or NaN: no move.
    void advance(double seconds);
    // Moves only the wall clock, as a user changing the time would.
    void setNow(Instant now) { m_now = now; }
    // Sleeps started and neither due nor cancelled yet.
    int pendingSleepCount() const { return int(m_sleepers.size()); }

    struct Sleeper; // internal

private:
    void moveBy(double seconds);
    void removeSleeper(Sleeper *sleeper);

    Instant m_now;
    double m_uptime;
    quint64 m_nextSequence = 0;
    std::vector<Sleeper *> m_sleepers;
};

// The clock the application uses.
Clock &systemClock();

} // namespace zorvik
