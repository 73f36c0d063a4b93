/*
 * Turns MonthlyChangeInsights into the card's Figures. The Inputs overload builds a
 * TransferExclusionSet from the own accounts and the account, runs MonthlyChangeInsights::make and
 * hands the result to the second overload, which also serves callers that already hold insights.
 * That overload routes insights into blocks by the primary currency, counts the other currencies
 * and copies the comparison's explanation, period lines and intervals. Every function is static
 * and reads only its arguments, with `now` passed in.
 */
#include "core/reports/monthly_changes_view.h"

#include "core/reports/comparison_rows.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QSet>

namespace zorvik {

namespace {

// A block carries the insight's id and sentence, plus, for each contribution in the insight's
// order, the row and the text ComparisonRows::contribution makes for it.
MonthlyChangesView::Block blockOf(const MonthlyChangeInsights::Insight &insight)
{
    MonthlyChangesView::Block block;
    block.id = insight.id();
    block.sentence = insight.sentence();
    for (const PeriodComparison::Change &row : insight.contributions)
        block.contributions.append({row, ComparisonRows::contribution(row)});
    return block;
}

} // namespace

MonthlyChangesView::Figures MonthlyChangesView::make(const Inputs &inputs)
{
    const MonthlyChangeInsights insights =
        MonthlyChangeInsights::make(inputs.month, inputs.transactions, inputs.categories,
                                    TransferExclusionSet(inputs.ownAccounts, inputs.account), inputs.coverage,
                                    inputs.now);
    return make(insights, inputs.month, inputs.account, inputs.now);
}

MonthlyChangesView::Figures MonthlyChangesView::make(const MonthlyChangeInsights &insights, const ReserveMonth &month,
                                                     const std::optional<VurAccount> &account, Instant now)
{
    Figures figures;
    figures.title = title(month, now);
    figures.unavailableReason = insights.unavailableReason;
    // The primary currency must be known before the loop, because each block is routed by
    // comparing its total's currency with it.
    figures.primaryCurrency = primaryCurrency(account, insights.insights);
    for (const MonthlyChangeInsights::Insight &insight : insights.insights)
        (insight.total.currency == figures.primaryCurrency ? figures.primary : figures.others).append(blockOf(insight));
    // Distinct currencies, not blocks: EUR income and EUR expenses in others count as 1.
    figures.otherCurrencyCount = otherCurrencyCount(insights.insights, figures.primaryCurrency);
    figures.explanation = insights.comparison.explanation;
    // "Dříve" labels the previous period in the period lines, the same word the earlier tooltips
    // use.
    figures.periods = ComparisonRows::periodLines(insights.comparison, QStringLiteral("Dříve"));
    figures.currentInterval = insights.comparison.currentInterval;
    figures.previousInterval = insights.comparison.previousInterval;
    return figures;
}

QString MonthlyChangesView::title(const ReserveMonth &month, Instant now)
{
    // Compares month starts, so any `now` inside the month gives the present-tense title.
    return month.start() == ReserveMonth(now).start() ? QStringLiteral("Co se tento měsíc změnilo")
                                                      : QStringLiteral("Co se v měsíci změnilo");
}

QString MonthlyChangesView::primaryCurrency(const std::optional<VurAccount> &account,
                                            const QList<MonthlyChangeInsights::Insight> &insights)
{
    // A set account wins even when no insight is in its currency; primary then stays empty and
    // every block goes to others.
    if (account)
        return account->currency;
    if (!insights.isEmpty())
        return insights.first().total.currency;
    // Reached only with no account and no insights, when there are no blocks to route.
    return QStringLiteral("CZK");
}

int MonthlyChangesView::otherCurrencyCount(const QList<MonthlyChangeInsights::Insight> &insights,
                                           const QString &primary)
{
    QSet<QString> currencies;
    for (const MonthlyChangeInsights::Insight &insight : insights) {
        if (insight.total.currency != primary)
            currencies.insert(insight.total.currency);
    }
    return int(currencies.size());
}

QString MonthlyChangesView::nowTooltip(const PeriodComparison::Change &row)
{
    return QStringLiteral("Pohyby kategorie ") + row.title + QStringLiteral(" v období Teď");
}

QString MonthlyChangesView::earlierTooltip(const PeriodComparison::Change &row)
{
    return QStringLiteral("Pohyby kategorie ") + row.title + QStringLiteral(" v období Dříve");
}

QString MonthlyChangesView::nowAccessibleName(const PeriodComparison::Change &row)
{
    return row.title + QStringLiteral(", ") + row.currency + QStringLiteral(": pohyby Teď");
}

QString MonthlyChangesView::earlierAccessibleName(const PeriodComparison::Change &row)
{
    return row.title + QStringLiteral(", ") + row.currency + QStringLiteral(": pohyby Dříve");
}

} // namespace zorvik
