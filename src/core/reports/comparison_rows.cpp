/*
 * Turns one PeriodComparison::Change into the texts, heights and browser filters its table and
 * card need. Every function is static and reads only its arguments. The movementFilter overloads
 * turn a half-open interval into the browser's inclusive from/through pair.
 */
#include "core/reports/comparison_rows.h"

#include "core/reports/monthly_report.h"
#include "foundation/money_format.h"

#include <algorithm>

namespace zorvik {

QString ComparisonRows::amount(const Decimal &value, const QString &currency)
{
    return formatMoney(value, currency);
}

QString ComparisonRows::changeText(const PeriodComparison::Change &row)
{
    const Decimal change = row.change();
    const QString text = amount(change, row.currency);
    // Only a change above zero gets an explicit plus; zero and negative changes use the amount
    // text unchanged.
    return change.signum() > 0 ? QStringLiteral("+") + text : text;
}

QString ComparisonRows::changeNote(const PeriodComparison::Change &row)
{
    // A percentage needs a base above zero. A previous 200 and a current 150 give -50 / 200 × 100
    // = -25, shown as "-25,0 %". A zero or negative previous sum falls through to the text notes.
    if (row.previous.signum() > 0) {
        const Decimal percent = row.change() / row.previous * Decimal::fromInt(100);
        // The interface is Czech whatever the system locale says.
        return formatDecimalNumber(percent, 1, 1) + QStringLiteral(" %");
    }
    // Without a base, a current sum above zero counts as new in the period; anything else has
    // nothing to compare against.
    return row.current.signum() > 0 ? newInPeriod : noBase;
}

QString ComparisonRows::kindText(CategoryKind kind)
{
    return kind == CategoryKind::income ? QStringLiteral("Příjmy") : QStringLiteral("Výdaje");
}

QString ComparisonRows::openTooltip(const PeriodComparison::Change &row)
{
    return QStringLiteral("Zobrazit pohyby: ") + row.title + QStringLiteral(" · ") + row.currency;
}

qreal ComparisonRows::tableHeight(qsizetype rows)
{
    // Each row adds 50 points on top of 44 for the header. Three rows give 194, and from six rows
    // (344) on the height stays at 340.
    return std::min<qreal>(qreal(rows) * 50 + 44, 340);
}

std::optional<PeriodComparison::Change> ComparisonRows::selectedRow(const QList<PeriodComparison::Change> &rows,
                                                                   const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    // Only the first row with the id counts; later duplicates are ignored.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto &row) { return row.id == *id; });
    return found == rows.end() ? std::nullopt : std::optional<PeriodComparison::Change>(*found);
}

MovementFilter ComparisonRows::movementFilter(const PeriodComparison::Change &row, const DateInterval &interval,
                                              Instant now)
{
    return movementFilter(row.categoryID, row.kind, row.currency, interval, now);
}

MovementFilter ComparisonRows::movementFilter(const std::optional<QString> &categoryID, CategoryKind kind,
                                              const QString &currency, const DateInterval &interval, Instant now)
{
    MovementFilter filter(now);
    // A row without a category id stands for the uncategorised movements, not for every category.
    filter.category =
        categoryID ? MovementFilter::Category::selected(*categoryID) : MovementFilter::Category::uncategorized();
    filter.direction =
        kind == CategoryKind::income ? MovementFilter::Direction::income : MovementFilter::Direction::expense;
    filter.currency = currency;
    filter.usesDates = true;
    filter.from = interval.start;
    // The interval's end is exclusive; the browser counts whole days.
    filter.through = interval.end.addingSeconds(-1);
    return filter;
}

QString ComparisonRows::contribution(const PeriodComparison::Change &row)
{
    const Decimal change = row.change();
    // The sign is written once, before the magnitude. A zero change also takes the U+2212 minus,
    // because only a change above zero gets the plus.
    const QString sign = change.signum() > 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    return row.title + QStringLiteral(": ") + sign + amount(change.abs(), row.currency);
}

QString ComparisonRows::periodLines(const PeriodComparison &comparison, const QString &previousLabel)
{
    return QStringLiteral("Teď: ") + MonthlyReport::rangeTitle(comparison.currentInterval) + QLatin1Char('\n')
           + previousLabel + QStringLiteral(": ") + MonthlyReport::rangeTitle(comparison.previousInterval);
}

} // namespace zorvik
