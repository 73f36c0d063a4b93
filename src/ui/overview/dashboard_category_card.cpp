/*
 * Picks the category ring for the expense or income side. Demo figures, or a missing breakdown for
 * the chosen side, give a BreakdownCard with the period's demo shares; otherwise a live card shows
 * the stored breakdown.
 */
#include "ui/overview/dashboard_category_card.h"

#include "core/overview/demo_dashboard_data.h"
#include "core/overview/overview_figures.h"
#include "ui/overview/breakdown_cards.h"

namespace zorvik {

QWidget *makeDashboardCategoryCard(const ViewEnvironment &environment, CategoryKind kind,
                                   const OverviewFigures &figures)
{
    const bool expense = kind == CategoryKind::expense;
    const QString title = expense ? QStringLiteral("Výdaje podle kategorie") : QStringLiteral("Příjmy podle kategorie");
    const std::optional<CategoryBreakdown> &breakdown = expense ? figures.expenses : figures.income;
    // A live period with no breakdown for this side also falls back to demo shares, so the caller
    // always gets a card.
    if (figures.isDemo() || !breakdown) {
        const DemoFigures demo = DemoDashboardData::figures(figures.history.period);
        return new BreakdownCard(title, expense ? demo.expenses : demo.income,
                                 expense ? DemoDashboardData::expenses() : DemoDashboardData::sources());
    }
    // The stored ring masks itself in privacy mode.
    return new LiveCategoryBreakdownCard(environment, title, *breakdown);
}

} // namespace zorvik
