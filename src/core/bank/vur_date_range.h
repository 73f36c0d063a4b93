#pragma once

#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <optional>
#include <utility>

namespace zorvik {

// An inclusive range of whole Prague days.
class VurDateRange {
public:
    // Both ends moved to the start of their Prague day; throws VurAPIError::invalidRange
    // when the start day is after the end day.
    VurDateRange(Instant start, Instant end);

    Instant start() const { return m_start; }
    Instant end() const { return m_end; }

    // The thirty days ending with the Prague day of `now`.
    static VurDateRange recent(Instant now);
    // Two adjacent halves (the first one the longer); none for a one-day range.
    std::optional<std::pair<VurDateRange, VurDateRange>> split() const;

    // Read back as stored: neither moved to day starts nor checked for order.
    JsonValue toJson() const;
    static std::optional<VurDateRange> fromJson(const JsonValue &json);

    friend bool operator==(const VurDateRange &, const VurDateRange &) = default;

private:
    struct Unchecked {};
    VurDateRange(Unchecked, Instant start, Instant end) : m_start(start), m_end(end) {}

    Instant m_start;
    Instant m_end;
};

} // namespace zorvik
