/*
 * Sums one month's CZK movements into income and expenses, and counts the other currencies and own
 * transfers it skips. It then derives the base, and a whole-crown target from the clamped
 * percentage.
 */
#include "core/tax/tax_set_aside_engine.h"

#include "core/bank/vur_transaction.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <algorithm>

namespace zorvik {

SetAsideSummary TaxSetAsideEngine::calculate(const QList<VurTransaction> &transactions, const ReserveMonth &month,
                                             int percent, SetAsideBasis basis, const Decimal &manualSaved,
                                             const TransferExclusionSet &exclusions)
{
    const Instant start = month.start();
    const Instant end = month.end();
    const QString czk = QStringLiteral("CZK");

    Decimal income;
    Decimal expenses;
    int counted = 0;
    int otherCurrency = 0;
    int transfers = 0;
    for (const VurTransaction &t : transactions) {
        // The month is half-open, [start, end). A NaN amount is skipped without being counted
        // anywhere.
        if (t.date < start || !(t.date < end) || t.amount.isNaN())
            continue;
        // Checked before transfers, so a transfer in another currency counts as other currency.
        if (t.currency != czk) {
            ++otherCurrency;
            continue;
        }
        // The rule of TransferExclusionSet::financialRows, asked per movement so the
        // month's rows are not copied.
        if (exclusions.isTransfer(t)) {
            ++transfers;
            continue;
        }
        ++counted;
        // A zero amount is counted but adds to neither sum.
        if (t.amount.signum() > 0)
            income += t.amount;
        else if (t.amount.isNegative())
            expenses += t.amount.abs();
    }

    const Decimal base = basis == SetAsideBasis::income ? income : income - expenses;
    // A percent of 75 is used as 60, and -5 as 0.
    const int used = std::clamp(percent, 0, maximumPercent);
    // Only a net-flow base can be negative, since income is a sum of positive amounts; a negative
    // base gives a target of 0.
    const Decimal taxed = base.isNegative() ? Decimal() : base;
    // Halves up, as people round money; never to the even neighbour.
    const Decimal target =
        (taxed * Decimal::fromInt(used) / Decimal::fromInt(100)).rounded(0, RoundingMode::HalfAwayFromZero);
    // For example, a base of 1 010 at 15 % gives 151.5, so the target is 152. A NaN or negative
    // saved amount is stored as 0.
    return SetAsideSummary{
        .month = month,
        .percent = used,
        .basis = basis,
        .income = income,
        .expenses = expenses,
        .base = base,
        .target = target,
        .manualSaved = manualSaved.isNaN() || manualSaved.isNegative() ? Decimal() : manualSaved,
        .transactionCount = counted,
        .excludedCurrencyCount = otherCurrency,
        .excludedTransferCount = transfers,
    };
}

} // namespace zorvik
