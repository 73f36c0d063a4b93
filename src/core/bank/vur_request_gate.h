#pragma once

#include "foundation/instant.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

namespace zorvik {

class Clock;

// The client-side rule of the bank: one request per token every 30 seconds, never two
// at once, and a longer back-off after the bank answered 409. Keyed by token
// fingerprint; deadlines are monotonic uptime, reported dates are wall-clock.
class VurRequestGate {
public:
    static constexpr double spacing = 30;
    static constexpr double minimumBackOff = 30;
    static constexpr double maximumBackOff = 86400;
    static constexpr double minimumReportedWait = 1;

    explicit VurRequestGate(const Clock &clock);
    VurRequestGate(const VurRequestGate &) = delete;
    VurRequestGate &operator=(const VurRequestGate &) = delete;

    // The one gate of the process, on the system clock.
    static VurRequestGate &shared();

    // Admits one request for the token or throws VurAPIError::throttled with the
    // wall-clock date from which it may start (at least one second ahead).
    void reserve(const QString &tokenID);
    // The token's request has ended, whatever its outcome; its spacing stays.
    void finish(const QString &tokenID);
    // Extends the token's deadline after a 409 (clamped to 30...86400 seconds, 30 for
    // a non-finite value); never shortens a longer one. Returns nextAllowed().
    Instant penalize(const QString &tokenID, double retryAfter);
    // The wall-clock date from which a request for the token may start.
    Instant nextAllowed(const QString &tokenID) const;

private:
    Instant nextAllowedLocked(const QString &tokenID) const;

    const Clock &m_clock;
    mutable QMutex m_mutex;
    QHash<QString, double> m_deadlines; // uptime seconds; past entries simply stop blocking
    QSet<QString> m_inFlight;
};

} // namespace zorvik
