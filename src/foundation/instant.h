#pragma once

#include <QDateTime>
#include <QMetaType>
#include <unicode/utypes.h>

namespace zorvik {

// A point in time: seconds since 2001-01-01 00:00 UTC, kept as a double so the
// stored and JSON forms round-trip bit for bit.
class Instant {
public:
    static constexpr double unixOffset = 978307200.0; // 2001-01-01 in Unix seconds

    constexpr Instant() = default;
    constexpr explicit Instant(double secondsSinceReference) : m_seconds(secondsSinceReference) {}

    static Instant fromUnixSeconds(double s) { return Instant(s - unixOffset); }
    static Instant fromDateTime(const QDateTime &dt);
    static Instant fromUDate(UDate millisSinceUnixEpoch) { return Instant(millisSinceUnixEpoch / 1000.0 - unixOffset); }

    constexpr double secondsSinceReference() const { return m_seconds; }
    double unixSeconds() const { return m_seconds + unixOffset; }
    UDate toUDate() const { return (m_seconds + unixOffset) * 1000.0; }
    QDateTime toDateTime() const; // UTC

    Instant addingSeconds(double s) const { return Instant(m_seconds + s); }
    double secondsSince(Instant other) const { return m_seconds - other.m_seconds; }

    friend constexpr bool operator==(Instant a, Instant b) { return a.m_seconds == b.m_seconds; }
    friend constexpr auto operator<=>(Instant a, Instant b) { return a.m_seconds <=> b.m_seconds; }

private:
    double m_seconds = 0;
};

} // namespace zorvik

Q_DECLARE_METATYPE(zorvik::Instant)
