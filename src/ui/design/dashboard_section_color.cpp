/*
 * Gives each dashboard section its accent token, and several sections share one token.
 */
#include "ui/design/dashboard_section_color.h"

namespace zorvik {

VessaTheme::Token dashboardSectionColor(DashboardSection section)
{
    using S = DashboardSection;
    using T = VessaTheme::Token;
    switch (section) {
    case S::Overview:
    case S::Subscriptions:
    case S::Settings:
        return T::Brand;
    case S::Transactions:
    case S::Reports:
    case S::IoExport:
        return T::Blue;
    case S::Categories:
    case S::Rules:
        return T::ChartPink;
    case S::Budgets:
        return T::Income;
    case S::Review:
    case S::Taxes:
        return T::Warning;
    case S::Forecast:
    case S::Calendar:
        return T::Cyan;
    case S::Currencies:
    case S::QrPayment:
        return T::Teal;
    }
    // Reached only for a value outside the enumerators. Because the switch has no default, the
    // compiler can warn when a new section is left unhandled.
    return T::Brand;
}

} // namespace zorvik
