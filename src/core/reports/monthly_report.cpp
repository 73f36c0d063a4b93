#include "core/reports/monthly_report.h"

namespace zorvik {

bool MonthlyReport::covers(const DateInterval &interval, const std::optional<VurDateRange> &coverage)
{
    if (!(interval.duration() > 0) || !coverage)
        return false;
    const Instant lastDay = PragueCalendar::startOfDay(interval.end.addingSeconds(-1));
    return coverage->start() <= interval.start && coverage->end() >= lastDay;
}

} // namespace zorvik
