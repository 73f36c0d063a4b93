/*
 * Measures each budget against one Prague month's outgoing movements and grades the result. `make`
 * first fixes a half-open window from the month's start to the earlier of the month's end and the
 * start of tomorrow. It then walks the movements once, summing per (category, currency) pair that
 * some budget asks for, and finally builds one progress per budget in input order. `status` grades
 * only the ratio of spent to limit; it does not look at coverage or category.
 */
#include "core/workspace/budget_progress.h"

#include "core/categories/movement_allocation.h"
#include "core/reports/monthly_report.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/prague_calendar.h"

#include <QHash>
#include <QSet>

namespace zorvik {

BudgetProgress::Status BudgetProgress::status() const
{
    // Exact decimal ratio: for example, spent 850 against limit 1000 gives 0.85, which is at least
    // 0.8 but below 1, so the result is warning.
    const Decimal ratio = spent / budget.limit;
    if (ratio >= Decimal::fromInt(1))
        return Status::over;
    // Parsed once on the first call and shared by every later call.
    static const Decimal warningRatio = *Decimal::parse(u"0.8");
    if (ratio >= warningRatio)
        return Status::warning;
    return Status::ok;
}

QList<BudgetProgress> BudgetProgress::make(const QList<CategoryBudget> &budgets, const ReserveMonth &month,
                                           const QList<VurTransaction> &transactions,
                                           const QList<CategoryValue> &categories,
                                           const TransferExclusionSet &exclusions,
                                           const std::optional<VurDateRange> &coverage, Instant now)
{
    QList<BudgetProgress> result;
    // An empty budget list returns before any date arithmetic or pass over the movements.
    if (budgets.isEmpty())
        return result;

    const Instant start = month.start();
    const Instant monthEnd = PragueCalendar::addingMonths(start, 1);
    const Instant tomorrow = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1);
    // The max with `start` makes the window empty for a month that begins after today. For the
    // current month, with now at 10 March 14:00, tomorrow is 11 March 00:00, which becomes `end`.
    const Instant end = std::max(start, std::min(monthEnd, tomorrow));
    // Coverage is judged over the same window, and the one flag is copied into every progress.
    const bool hasCoverage = MonthlyReport::covers({start, end}, coverage);

    // One pass over the movements sums every (category, currency) a budget asks for;
    // a pass per budget would cost a second at 200 budgets over 100 000 movements.
    using Key = std::pair<QString, QString>;
    // `wantedCategories` lets the slice loop drop slices whose category has no budget at all,
    // before the currency is paired in.
    QSet<Key> wanted;
    QSet<QString> wantedCategories;
    for (const CategoryBudget &budget : budgets) {
        wanted.insert({budget.categoryID, budget.currency});
        wantedCategories.insert(budget.categoryID);
    }
    QHash<Key, Decimal> spent;
    QHash<QString, Decimal> perMovement;
    for (const VurTransaction &movement : transactions) {
        if (movement.amount.isNaN() || !movement.amount.isNegative())
            continue;
        // Besides the half-open month window, anything dated after `now` is also dropped, so a
        // movement later today does not count yet.
        if (movement.date < start || !(movement.date < end) || movement.date > now)
            continue;
        if (exclusions.isTransfer(movement))
            continue;
        // amountIn per category: the signed sum of its slices, then its absolute value.
        perMovement.clear();
        for (const MovementAllocation::CategoryAmount &slice : MovementAllocation::categoryAmounts(movement)) {
            if (slice.categoryID && wantedCategories.contains(*slice.categoryID))
                perMovement[*slice.categoryID] += slice.amount;
        }
        for (auto it = perMovement.cbegin(); it != perMovement.cend(); ++it) {
            const Key key{it.key(), movement.currency};
            if (wanted.contains(key))
                spent[key] += it.value().abs();
        }
    }

    result.reserve(budgets.size());
    for (const CategoryBudget &budget : budgets) {
        BudgetProgress progress;
        progress.budget = budget;
        for (const CategoryValue &category : categories) {
            // Only an expense category with the budget's id is attached; a same-id category of
            // another kind leaves `category` empty.
            if (category.id == budget.categoryID && category.kind == CategoryKind::expense) {
                progress.category = category;
                break;
            }
        }
        // A pair with no qualifying movement yields a default-constructed Decimal from the hash.
        progress.spent = spent.value({budget.categoryID, budget.currency});
        progress.hasCoverage = hasCoverage;
        result.append(progress);
    }
    return result;
}

} // namespace zorvik
