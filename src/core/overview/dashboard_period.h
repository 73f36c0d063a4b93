#pragma once

#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The period every figure of the overview belongs to. The raw value is the stored form;
// the label belongs to the display only.
enum class DashboardPeriod { Week, Month, Quarter, Year };

QString dashboardPeriodRawValue(DashboardPeriod period);
// Exactly one of the four raw values (case-sensitive); else none.
std::optional<DashboardPeriod> dashboardPeriodFromRawValue(const QString &raw);
QString dashboardPeriodLabel(DashboardPeriod period);
// Week, month, quarter, year: the order every picker lists them in.
QList<DashboardPeriod> allDashboardPeriods();

// The whole calendar week, month or quarter containing `now`, or the twelve months ending
// with its month; half-open, in Prague's calendar, never clipped to now.
DateInterval dashboardPeriodInterval(DashboardPeriod period, Instant now);
// "9. 3. 2026 – 15. 3. 2026" or, for the year, "duben 2025 – březen 2026".
QString dashboardPeriodRangeLabel(DashboardPeriod period, Instant now);
// The same text for an interval already computed: start to the last second before its end.
QString dashboardRangeText(DashboardPeriod period, const DateInterval &interval);

// Whether a series carries the stored figures or demonstration ones.
enum class DashboardDataMode { Live, Demo };

} // namespace zorvik
