#pragma once

#include "core/bank/vur_date_range.h"
#include "foundation/prague_calendar.h"

#include <QString>
#include <optional>

namespace zorvik {

// The summary of one calendar month of one account. So far only the coverage rule that
// budgets share with the reports.
class MonthlyReport {
public:
    // Whether the loaded history holds every day of the interval: an empty interval or an
    // unknown coverage never does.
    static bool covers(const DateInterval &interval, const std::optional<VurDateRange> &coverage);
    // Whether the loaded history holds the interval, in one sentence, with the time of the
    // last successful synchronisation when there is one.
    static QString coverageText(const DateInterval &interval, const std::optional<VurDateRange> &coverage,
                                const std::optional<Instant> &lastSuccess);
    // "1. ledna 2025 – 18. prosince 2025": the first and the last Prague day of an
    // interval that ends at midnight.
    static QString rangeTitle(const DateInterval &interval);
};

} // namespace zorvik
