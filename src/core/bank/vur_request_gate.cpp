/*
 * Admits at most one request at a time per token and spaces their starts. Under the mutex, reserve
 * requires the token's deadline to have passed and no request in flight, then sets the next
 * deadline and marks the token until finish. penalize only moves the deadline later. Deadlines are
 * uptime seconds, turned into wall-clock instants only when reported.
 */
#include "core/bank/vur_request_gate.h"

#include "core/bank/vur_api_error.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

VurRequestGate::VurRequestGate(const Clock &clock) : m_clock(clock) {}

VurRequestGate &VurRequestGate::shared()
{
    static VurRequestGate gate(systemClock());
    return gate;
}

void VurRequestGate::reserve(const QString &tokenID)
{
    QMutexLocker lock(&m_mutex);
    const double now = m_clock.uptime();
    // An unknown token defaults to now, which gives zero wait.
    const double deadline = m_deadlines.value(tokenID, now);
    const double wait = std::max(deadline - now, 0.0);
    if (wait == 0 && !m_inFlight.contains(tokenID)) {
        m_deadlines.insert(tokenID, now + spacing);
        m_inFlight.insert(tokenID);
        return;
    }
    // Example: 12 s left reports now + 12 s; an in-flight token whose deadline has passed still
    // reports now + 1 s.
    throw VurAPIError::throttled(m_clock.now().addingSeconds(std::max(wait, minimumReportedWait)));
}

void VurRequestGate::finish(const QString &tokenID)
{
    QMutexLocker lock(&m_mutex);
    m_inFlight.remove(tokenID);
}

Instant VurRequestGate::penalize(const QString &tokenID, double retryAfter)
{
    QMutexLocker lock(&m_mutex);
    const double seconds = std::isfinite(retryAfter) ? std::clamp(retryAfter, minimumBackOff, maximumBackOff)
                                                     : minimumBackOff;
    // An absent entry reads as 0, so the new deadline is taken.
    const double existing = m_deadlines.value(tokenID, 0);
    m_deadlines.insert(tokenID, std::max(existing, m_clock.uptime() + seconds));
    return nextAllowedLocked(tokenID);
}

Instant VurRequestGate::nextAllowed(const QString &tokenID) const
{
    QMutexLocker lock(&m_mutex);
    return nextAllowedLocked(tokenID);
}

Instant VurRequestGate::nextAllowedLocked(const QString &tokenID) const
{
    const Instant wall = m_clock.now();
    const double uptime = m_clock.uptime();
    const double deadline = m_deadlines.value(tokenID, uptime);
    return wall.addingSeconds(std::max(deadline - uptime, 0.0));
}

} // namespace zorvik
