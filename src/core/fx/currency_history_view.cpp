/*
 * Derives what the rate history card shows from a CurrencyHistorySeries: the displayed point, the
 * chart's vertical range, the picker's codes, whether needed years are missing, and the Czech
 * texts. All members are static and hold no state. displayedIndex and domain take the series'
 * points. isPartial checks the loaded years against CurrencyHistorySeries::years. The text
 * functions format one point or the series' change.
 */
#include "core/fx/currency_history_view.h"

#include "core/fx/currency_catalog.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace zorvik {

std::optional<qsizetype> CurrencyHistoryView::displayedIndex(const QList<CurrencyHistorySeries::Point> &points,
                                                             std::optional<Instant> selected)
{
    if (points.isEmpty())
        return std::nullopt;
    // Without a selection, the last point is shown, which is the newest because points run in date
    // order.
    if (!selected)
        return points.size() - 1;
    qsizetype best = 0;
    // Uses the absolute distance in seconds, so a selection between two points picks whichever is
    // closer in time.
    double bestDistance = std::abs(points.first().date.secondsSince(*selected));
    for (qsizetype i = 1; i < points.size(); ++i) {
        const double distance = std::abs(points.at(i).date.secondsSince(*selected));
        // Strictly nearer only, so the earlier point wins a tie.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

CurrencyHistoryView::Range CurrencyHistoryView::domain(const QList<CurrencyHistorySeries::Point> &points)
{
    // An empty list keeps low 0 and high 1 before the margin: the margin is then 0.1, giving 0 to
    // 1.1.
    double low = 0;
    double high = 1;
    if (!points.isEmpty()) {
        low = high = points.first().rate.toDouble();
        for (const auto &point : points) {
            low = std::min(low, point.rate.toDouble());
            high = std::max(high, point.rate.toDouble());
        }
    }
    // The margin is the largest of 10 % of the spread, 0.5 % of the high and a small floor, so
    // equal rates still get height. For rates all 24.0, the margin is 0.12 and the range runs from
    // 23.88 to 24.12.
    const double margin = std::max({0.1 * (high - low), 0.005 * high, 0.00001});
    // The low end is clamped at zero, so a wide margin never makes the axis negative.
    return {std::max(0.0, low - margin), high + margin};
}

QStringList CurrencyHistoryView::historyCodes(const QStringList &codes, const CNBHistoryModel::Years &years)
{
    // Forwards to the list overload, with the codes taken from the loaded years.
    return historyCodes(codes, CNBHistoryModel::codesOf(years));
}

QStringList CurrencyHistoryView::historyCodes(const QStringList &codes, const QStringList &loadedCodes)
{
    // The set drops codes that appear in both lists; std::sort is then needed because set order is
    // arbitrary.
    QSet<QString> all(codes.cbegin(), codes.cend());
    for (const QString &code : loadedCodes)
        all.insert(code);
    QStringList sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool CurrencyHistoryView::isPartial(const CNBHistoryModel::Years &years, CurrencyHistorySeries::Period period,
                                    Instant now)
{
    const QList<qint64> needed = CurrencyHistorySeries::years(period, now);
    // The result is partial when any needed Prague year is absent from the loaded years. A quarter
    // crossing New Year with only the current year loaded is partial.
    return std::any_of(needed.cbegin(), needed.cend(), [&](qint64 year) { return !years.contains(year); });
}

QString CurrencyHistoryView::dayText(const CurrencyHistorySeries::Point &point)
{
    return ReminderDates::text(point.date, QStringLiteral("dd.MM.yyyy"));
}

QString CurrencyHistoryView::valueText(const CurrencyHistorySeries::Point &point, const QString &code)
{
    return QStringLiteral("1 %1 = %2 Kč").arg(code, CurrencyCatalog::rateText(point.rate));
}

QString CurrencyHistoryView::selectedText(const CurrencyHistorySeries::Point &point, const QString &code)
{
    return dayText(point) + QStringLiteral(" · ") + valueText(point, code);
}

std::optional<QString> CurrencyHistoryView::changeLine(const CurrencyHistorySeries &series)
{
    const std::optional<Decimal> change = series.change();
    const std::optional<Decimal> percent = series.changePercent();
    // Both values must exist: the change needs two points and the percentage needs a positive
    // first rate; otherwise there is no line.
    if (!change || !percent)
        return std::nullopt;
    // Only positive values get an added "+"; zero and negative values get nothing added here.
    const auto sign = [](const Decimal &value) { return value.signum() > 0 ? QStringLiteral("+") : QString(); };
    return QStringLiteral("Změna mezi prvním a posledním načteným kurzem: %1%2 Kč (%3%4 %)")
        .arg(sign(*change), CurrencyCatalog::rateText(*change), sign(*percent),
             formatDecimalNumber(*percent, 2, 2, RoundingMode::HalfEven));
}

QString CurrencyHistoryView::countLine(qsizetype count)
{
    return QStringLiteral("Záznamů: %1 · pouze zveřejněné lístky ve vybraném období. Chybějící dny neodhadujeme.")
        .arg(count);
}

} // namespace zorvik
