/*
 * Builds the month-on-month change summary. make runs PeriodComparison::make over the month and
 * keeps only the totals with money in either period. It then either sets one reason why nothing
 * can be said, or builds one Insight per kept total. Each Insight pairs its total with up to
 * maximumContributions category changes of the same currency, kind and direction, and sentence
 * turns the total into one Czech line.
 */
#include "core/reports/monthly_change_insights.h"

#include "foundation/money_format.h"

namespace zorvik {

// The kind picks the opening word, followed by the currency. A zero change gets the fixed "no
// change" ending; otherwise the sign picks "klesly o" or "vzrostly o", followed by the change's
// magnitude formatted in the total's currency.
QString MonthlyChangeInsights::Insight::sentence() const
{
    QString text = (total.kind == CategoryKind::income ? QStringLiteral("Příjmy") : QStringLiteral("Výdaje"))
                   + QStringLiteral(" v ") + total.currency;
    const Decimal change = total.change();
    if (change.isZero())
        return text + QStringLiteral(" se v porovnávaných dnech nezměnily.");
    text += change.isNegative() ? QStringLiteral(" klesly o ") : QStringLiteral(" vzrostly o ");
    return text + formatMoney(change.abs(), total.currency) + QStringLiteral(".");
}

MonthlyChangeInsights MonthlyChangeInsights::make(const ReserveMonth &month, const QList<VurTransaction> &transactions,
                                                  const QList<CategoryValue> &categories,
                                                  const TransferExclusionSet &exclusions,
                                                  const std::optional<VurDateRange> &coverage, Instant now)
{
    MonthlyChangeInsights result;
    // The comparison stays in the result even when a reason is set, so callers can still show its
    // periods and explanation.
    result.comparison = PeriodComparison::make(month, transactions, categories, exclusions, coverage, now, true);
    QList<PeriodComparison::Change> active;
    for (const PeriodComparison::Change &total : result.comparison.totalChanges()) {
        // A total counts only if either period holds a positive amount, so a currency and
        // direction with nothing on both sides yields no "nezměnily" sentence.
        if (total.previous.signum() > 0 || total.current.signum() > 0)
            active.append(total);
    }
    // The reasons are tested in this order, so a month that has not begun says so even when
    // coverage is also missing. Any reason leaves insights empty.
    if (month.start() > now) {
        result.unavailableReason = QStringLiteral("Vybraný měsíc ještě nezačal.");
    } else if (!result.comparison.hasCoverage) {
        result.unavailableReason = QStringLiteral("Chybí historie pro část srovnání. Načti oba měsíce v Nastavení → "
                                                  "Synchronizace; pak zobrazím vysvětlení změn.");
    } else if (active.isEmpty()) {
        result.unavailableReason = QStringLiteral("V porovnávaných dnech nejsou uložené příjmy ani výdaje.");
    } else {
        for (const PeriodComparison::Change &total : std::as_const(active)) {
            Insight insight{total, {}};
            const int sign = total.change().signum();
            for (const PeriodComparison::Change &row : std::as_const(result.comparison.categories)) {
                // A zero total change takes no contributions. Otherwise the walk stops at the cap,
                // so the first matching rows in comparison.categories order are kept: with the cap
                // of 3 and five rising CZK expense categories, only the first three are listed.
                if (sign == 0 || insight.contributions.size() == maximumContributions)
                    break;
                // Only rows moving the same way as their total are listed; a category moving
                // against it is left out.
                if (row.currency == total.currency && row.kind == total.kind && row.change().signum() == sign)
                    insight.contributions.append(row);
            }
            result.insights.append(insight);
        }
    }
    return result;
}

} // namespace zorvik
