#pragma once

#include "core/bank/vur_date_range.h"

#include <optional>

namespace zorvik {

// What the bank client downloads: the movements of a range of Prague days, or
// everything since the bank's last-download marker of the token.
class VurStatementRequest {
public:
    static VurStatementRequest last() { return VurStatementRequest(std::nullopt); }
    static VurStatementRequest periods(const VurDateRange &range) { return VurStatementRequest(range); }

    bool isLast() const { return !m_range.has_value(); }
    // The range of a periods request; none for last.
    const std::optional<VurDateRange> &range() const { return m_range; }

    friend bool operator==(const VurStatementRequest &, const VurStatementRequest &) = default;

private:
    explicit VurStatementRequest(std::optional<VurDateRange> range) : m_range(std::move(range)) {}
    std::optional<VurDateRange> m_range;
};

} // namespace zorvik
