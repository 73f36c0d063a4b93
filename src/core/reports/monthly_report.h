#pragma once

#include "core/bank/vur_date_range.h"
#include "foundation/prague_calendar.h"

#include <optional>

namespace zorvik {

// The summary of one calendar month of one account. So far only the coverage rule that
// budgets share with the reports.
class MonthlyReport {
public:
    // Whether the loaded history holds every day of the interval: an empty interval or an
    // unknown coverage never does.
    static bool covers(const DateInterval &interval, const std::optional<VurDateRange> &coverage);
};

} // namespace zorvik
