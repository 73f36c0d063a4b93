#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The screens of the main window; the raw value is how preferences store a section.
enum class DashboardSection {
    Overview,
    Transactions,
    Categories,
    Budgets,
    Review,
    Forecast,
    Currencies,
    Subscriptions,
    Calendar,
    Taxes,
    Reports,
    IoExport,
    QrPayment,
    Rules,
    Settings,
};

QString dashboardSectionRawValue(DashboardSection section);
// Exactly one of the fifteen raw values (case-sensitive, nothing trimmed); else none.
std::optional<DashboardSection> dashboardSectionFromRawValue(const QString &raw);
QString dashboardSectionTitle(DashboardSection section);
// The symbol name the design system maps to an icon.
QString dashboardSectionSymbol(DashboardSection section);
// In declaration order, overview first and settings last.
QList<DashboardSection> allDashboardSections();

// The sidebar favourites stored as raw values joined by ",": unknown and empty pieces,
// overview, settings (they have fixed places) and repetitions are dropped; the order
// of the text is kept.
QList<DashboardSection> dashboardFavorites(const QString &stored);

} // namespace zorvik
