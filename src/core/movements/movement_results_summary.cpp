#include "core/movements/movement_results_summary.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"
#include "core/movements/category_fit.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <map>

namespace zorvik {

QList<MovementResultsSummary> MovementResultsSummary::make(const QList<VurTransaction> &rows,
                                                           const TransferExclusionSet &exclusions,
                                                           const MovementFilter::Category &category,
                                                           const QList<CategoryValue> &categories)
{
    const CategoryFit fit(categories);
    const auto selected = category.selectedID();
    // std::map keeps the codes in code-point order.
    std::map<QString, MovementResultsSummary> byCurrency;
    for (const VurTransaction &movement : rows) {
        if (movement.amount.isNaN())
            continue;
        Decimal contribution;
        if (selected) {
            contribution = MovementAllocation::amountIn(movement, *selected);
        } else if (category.kind() == MovementFilter::Category::Kind::uncategorized) {
            for (const auto &part : MovementAllocation::categoryAmounts(movement)) {
                if (!fit.fits(part))
                    contribution += part.amount;
            }
        } else {
            contribution = movement.amount;
        }
        auto &entry = byCurrency.try_emplace(movement.currency, MovementResultsSummary{movement.currency, {}, {}, {}})
                          .first->second;
        if (exclusions.isTransfer(movement))
            entry.transfers += contribution.abs();
        else if (contribution.isNegative())
            entry.expenses += contribution.abs();
        else
            entry.income += contribution;
    }
    QList<MovementResultsSummary> result;
    result.reserve(qsizetype(byCurrency.size()));
    for (auto &[code, entry] : byCurrency)
        result.append(entry);
    return result;
}

} // namespace zorvik
