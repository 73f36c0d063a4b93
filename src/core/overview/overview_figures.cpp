/*
 * Makes the chosen period's overview figures from copied inputs. It builds one cash-flow series
 * with own transfers excluded, plus the demo substitute the chart draws. Only for a real account
 * with stored movements does it add income and expense breakdowns by category.
 * overviewCategoryBreakdown falls back to a single uncategorised slice when
 * CategoryBreakdown::make gives nothing.
 */
#include "core/overview/overview_figures.h"

#include "core/overview/demo_dashboard_data.h"
#include "core/transfers/transfer_exclusion_set.h"

namespace zorvik {

OverviewFigures OverviewFigures::make(const OverviewInputs &inputs)
{
    const TransferExclusionSet exclusions(inputs.transferAccounts, inputs.account);
    OverviewFigures figures;
    figures.history = CashflowSeries::make(inputs.account, inputs.transactions, inputs.period, inputs.now, exclusions);
    figures.cashflow = DemoDashboardData::cashflow(figures.history);
    // Demo figures, or no account, leave both breakdowns absent. The account's currency is needed
    // below.
    if (figures.isDemo() || !inputs.account)
        return figures;
    const DateInterval &interval = figures.history.interval;
    // The rows are filtered with the series' own interval and exclusions, so both rings cover the
    // same movements as the chart.
    const QList<VurTransaction> rows =
        overviewFinancialRows(inputs.transactions, interval, exclusions);
    const QString &currency = inputs.account->currency;
    figures.expenses = overviewCategoryBreakdown(rows, inputs.categories, CategoryKind::expense, currency, interval);
    figures.income = overviewCategoryBreakdown(rows, inputs.categories, CategoryKind::income, currency, interval);
    return figures;
}

CategoryBreakdown overviewCategoryBreakdown(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                            CategoryKind kind, const QString &currency, const DateInterval &interval)
{
    if (std::optional<CategoryBreakdown> made =
            CategoryBreakdown::make(rows, categories, kind, currency, interval.start, interval.end))
        return *made;
    CategoryBreakdown fallback;
    fallback.currency = currency;
    int candidates = 0;
    for (const VurTransaction &row : rows) {
        // Skips NaN and zero amounts, and anything outside the half-open interval from start up
        // to, but not including, end.
        if (row.amount.isNaN() || row.amount.isZero() || row.date < interval.start || !(row.date < interval.end))
            continue;
        // The sign picks the kind: negative amounts count as expenses and positive ones as income.
        if (row.amount.isNegative() != (kind == CategoryKind::expense))
            continue;
        // Counted before the currency check, so the excluded count is the matching movements in
        // other currencies. For example, 5 candidates with 3 in the account currency give 3
        // uncategorised and 2 excluded.
        ++candidates;
        if (row.currency != currency)
            continue;
        fallback.total = fallback.total + row.amount.abs();
        ++fallback.uncategorizedCount;
    }
    fallback.excludedCurrencyCount = candidates - fallback.uncategorizedCount;
    // The slice is added only for a positive total. A period without matching money therefore
    // gives an empty breakdown that still carries its counts.
    if (fallback.total > Decimal())
        fallback.slices.append({CategoryBreakdown::uncategorizedID, QStringLiteral("Nezařazeno"), fallback.total, -1, {}});
    return fallback;
}

} // namespace zorvik
