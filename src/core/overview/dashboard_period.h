#pragma once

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

} // namespace zorvik
