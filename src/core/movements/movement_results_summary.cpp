/*
 * Sums a list of movements into income, expenses and transfers for each currency, counting only
 * the part of each movement that meets the category filter. make works out each movement's
 * contribution and hands it to MovementTotals. MovementTotals keeps one summary per currency in a
 * map ordered by code and files each contribution by its sign, or under transfers when the
 * exclusion set marks the movement as one. Totals gathered apart can be merged currency by
 * currency, and result copies the entries out in code order.
 */
#include "core/movements/movement_results_summary.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"
#include "core/movements/category_fit.h"
#include "core/transfers/transfer_exclusion_set.h"

namespace zorvik {

QList<MovementResultsSummary> MovementResultsSummary::make(const QList<VurTransaction> &rows,
                                                           const TransferExclusionSet &exclusions,
                                                           const MovementFilter::Category &category,
                                                           const QList<CategoryValue> &categories)
{
    const CategoryFit fit(categories);
    const auto selected = category.selectedID();
    MovementTotals totals;
    for (const VurTransaction &movement : rows) {
        // A movement with a NaN amount is skipped entirely, so on its own it creates no currency
        // entry.
        if (movement.amount.isNaN())
            continue;
        Decimal contribution;
        // With a selected category, only the amount allocated to it counts. The uncategorized
        // filter sums the parts the category fit rejects. Any other filter counts the whole
        // amount.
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
        // Every kept movement reaches add, so its currency gets an entry even when the
        // contribution is zero.
        totals.add(movement.currency, contribution, exclusions.isTransfer(movement));
    }
    return totals.result();
}

void MovementTotals::add(const QString &currency, const Decimal &contribution, bool isTransfer)
{
    // Found first: making the new entry's value for every movement cost more than the sums.
    auto found = m_byCurrency.find(currency);
    if (found == m_byCurrency.end())
        found = m_byCurrency.emplace(currency, MovementResultsSummary{currency, {}, {}, {}}).first;
    add(found->second, contribution, isTransfer);
}

void MovementTotals::add(MovementResultsSummary &sums, const Decimal &contribution, bool isTransfer)
{
    // Transfers count by magnitude whatever their sign. Other negative contributions add their
    // magnitude to expenses, and zero or positive ones go to income. E.g. -40 adds 40 to expenses;
    // a -40 transfer adds 40 to transfers.
    if (isTransfer)
        sums.transfers += contribution.abs();
    else if (contribution.isNegative())
        sums.expenses += contribution.abs();
    else
        sums.income += contribution;
}

void MovementTotals::add(const MovementTotals &other)
{
    // Merging goes through the per-currency add, so a currency present in both is summed and any
    // other currency is copied.
    for (const auto &[code, sums] : other.m_byCurrency)
        add(sums);
}

void MovementTotals::add(const MovementResultsSummary &sums)
{
    // try_emplace copies the sums only when the currency is new, and then nothing is left to add.
    const auto [found, made] = m_byCurrency.try_emplace(sums.currency, sums);
    if (made)
        return;
    MovementResultsSummary &entry = found->second;
    entry.income += sums.income;
    entry.expenses += sums.expenses;
    entry.transfers += sums.transfers;
}

QList<MovementResultsSummary> MovementTotals::result() const
{
    QList<MovementResultsSummary> result;
    result.reserve(qsizetype(m_byCurrency.size()));
    // std::map iterates in key order, so the result comes out sorted by currency code.
    for (const auto &[code, entry] : m_byCurrency)
        result.append(entry);
    return result;
}

} // namespace zorvik
