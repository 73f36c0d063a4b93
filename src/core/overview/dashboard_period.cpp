#include "core/overview/dashboard_period.h"

#include "foundation/raw_value_lookup.h"

#include <array>

namespace zorvik {

namespace {

struct PeriodEntry {
    DashboardPeriod value;
    QString rawValue;
    QString label;
};

const std::array<PeriodEntry, 4> &periods()
{
    using P = DashboardPeriod;
    static const std::array<PeriodEntry, 4> table{{
        {P::Week, QStringLiteral("week"), QStringLiteral("Týden")},
        {P::Month, QStringLiteral("month"), QStringLiteral("Měsíc")},
        {P::Quarter, QStringLiteral("quarter"), QStringLiteral("Čtvrtletí")},
        {P::Year, QStringLiteral("year"), QStringLiteral("Rok")},
    }};
    return table;
}

} // namespace

QString dashboardPeriodRawValue(DashboardPeriod period)
{
    return periods()[static_cast<size_t>(period)].rawValue;
}

std::optional<DashboardPeriod> dashboardPeriodFromRawValue(const QString &raw)
{
    return caseForRawValue(periods(), raw);
}

QString dashboardPeriodLabel(DashboardPeriod period)
{
    return periods()[static_cast<size_t>(period)].label;
}

QList<DashboardPeriod> allDashboardPeriods()
{
    return casesOf(periods());
}

} // namespace zorvik
