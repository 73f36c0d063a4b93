#include "platform/clock.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>
#include <sys/timerfd.h>
#include <unistd.h>

namespace zorvik {

// The sleeps' coroutine frames have external linkage: what they hold must have it too.
namespace clock_internal {

// One suspended sleep, resumed at most once with its outcome.
struct Wakeup {
    std::coroutine_handle<> handle;
    bool finished = false;
    bool elapsed = false;

    void fire(bool hasElapsed)
    {
        if (finished)
            return;
        finished = true;
        elapsed = hasElapsed;
        if (const auto h = std::exchange(handle, {}))
            h.resume();
    }
};

struct WakeupAwaiter {
    Wakeup &wakeup;
    bool await_ready() const noexcept { return wakeup.finished; }
    void await_suspend(std::coroutine_handle<> h) noexcept { wakeup.handle = h; }
    bool await_resume() const noexcept { return wakeup.elapsed; }
};

// Queued on `guard`, so the wake-up never happens inside the signal that asked for it.
void wakeLater(QObject &guard, Wakeup &wakeup, bool elapsed)
{
    QMetaObject::invokeMethod(&guard, [&wakeup, elapsed] { wakeup.fire(elapsed); }, Qt::QueuedConnection);
}

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace clock_internal

using clock_internal::FileDescriptor;
using clock_internal::Wakeup;
using clock_internal::WakeupAwaiter;
using clock_internal::wakeLater;

namespace {

double secondsOf(clockid_t id)
{
    timespec ts{};
    ::clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Longer waits than this are treated as "practically forever" and are clamped
// so the conversion to integer seconds cannot overflow.
constexpr double longestSleep = 100.0 * 365 * 86400;

} // namespace

Instant SystemClock::now() const
{
    return Instant::fromUnixSeconds(secondsOf(CLOCK_REALTIME));
}

double SystemClock::uptime() const
{
    return secondsOf(CLOCK_MONOTONIC);
}

QCoro::Task<bool> SystemClock::sleep(double seconds, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    if (!(seconds > 0))
        co_return true;
    seconds = std::min(seconds, longestSleep);

    Wakeup wakeup;
    // Every resumption is queued on `guard`: the coroutine then never ends (and
    // destroys the notifier) inside the notifier's own signal. Destroying the
    // guard drops a second, late wake-up.
    QObject guard;
    FileDescriptor timer{::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)};
    const int fd = timer.fd;
    itimerspec spec{};
    const double whole = std::floor(seconds);
    spec.it_value.tv_sec = time_t(whole);
    spec.it_value.tv_nsec = long((seconds - whole) * 1e9);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
        spec.it_value.tv_nsec = 1; // a zero value would disarm the timer
    const bool armed = fd >= 0 && ::timerfd_settime(fd, 0, &spec, nullptr) == 0;

    std::unique_ptr<QSocketNotifier> notifier;
    QTimer fallback;
    if (armed) {
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &guard, [&] {
            notifier->setEnabled(false);
            std::uint64_t expirations = 0;
            [[maybe_unused]] const auto n = ::read(fd, &expirations, sizeof expirations);
            wakeLater(guard, wakeup, true);
        });
    } else {
        // No timerfd (exotic kernels, sandboxes): an ordinary timer that does not
        // count suspend is still better than not waiting at all.
        fallback.setSingleShot(true);
        fallback.setTimerType(Qt::PreciseTimer);
        QObject::connect(&fallback, &QTimer::timeout, &guard, [&] { wakeLater(guard, wakeup, true); });
        fallback.start(int(std::min(std::ceil(seconds * 1000), double(std::numeric_limits<int>::max()))));
    }
    const auto cancelConnection = token.onCancelled(&guard, [&] { wakeLater(guard, wakeup, false); });

    const bool elapsed = co_await WakeupAwaiter{wakeup};

    QObject::disconnect(cancelConnection);
    co_return elapsed;
}

struct ManualClock::Sleeper {
    ManualClock *clock = nullptr;
    double deadline = 0;
    quint64 sequence = 0;
    Wakeup wakeup;

    // The frame may be destroyed while suspended (never in practice with QCoro,
    // which detaches a running task): the sleeper must not stay registered then.
    ~Sleeper() { clock->removeSleeper(this); }
};

QCoro::Task<bool> ManualClock::sleep(double seconds, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    if (!(seconds > 0))
        co_return true;

    Sleeper sleeper{this, m_uptime + seconds, m_nextSequence++, {}};
    m_sleepers.push_back(&sleeper);

    QObject guard;
    const auto cancelConnection = token.onCancelled(&guard, [this, &sleeper] {
        removeSleeper(&sleeper);
        sleeper.wakeup.fire(false);
    });

    const bool elapsed = co_await WakeupAwaiter{sleeper.wakeup};
    QObject::disconnect(cancelConnection);
    co_return elapsed;
}

void ManualClock::advance(double seconds)
{
    if (!(seconds > 0))
        return;
    const double target = m_uptime + seconds;
    for (;;) {
        // Re-read each time: a woken sleeper may start or cancel others.
        const auto next = std::min_element(m_sleepers.begin(), m_sleepers.end(), [](Sleeper *a, Sleeper *b) {
            return a->deadline != b->deadline ? a->deadline < b->deadline : a->sequence < b->sequence;
        });
        if (next == m_sleepers.end() || (*next)->deadline > target)
            break;
        Sleeper *due = *next;
        m_sleepers.erase(next);
        moveBy(due->deadline - m_uptime);
        due->wakeup.fire(true);
    }
    moveBy(target - m_uptime);
}

void ManualClock::moveBy(double seconds)
{
    // A nested advance() from a woken sleeper may already have gone further.
    if (seconds > 0) {
        m_uptime += seconds;
        m_now = m_now.addingSeconds(seconds);
    }
}

void ManualClock::removeSleeper(Sleeper *sleeper)
{
    std::erase(m_sleepers, sleeper);
}

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace zorvik
