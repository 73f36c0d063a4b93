/*
 * Builds a one-currency rate series from loaded yearly CNB tickets for a period ending today in
 * Prague time, and computes its change. A Period's raw value is its day count. start uses it to
 * step back from today's midnight, and years tells which yearly records make needs. make filters
 * tickets by day key, keeps one point per day and returns the points in date order. change and
 * changePercent then compare the first and last point.
 */
#include "core/fx/currency_history_series.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/currency_conversion.h"
#include "foundation/prague_calendar.h"

#include <QMap>

namespace zorvik {

const QList<CurrencyHistorySeries::Period> &CurrencyHistorySeries::allPeriods()
{
    // A function-local static, built once, ordered from the shortest period to the longest.
    static const QList<Period> periods{Period::month, Period::quarter, Period::year};
    return periods;
}

std::optional<CurrencyHistorySeries::Period> CurrencyHistorySeries::periodFromRawValue(int raw)
{
    // A linear search over the three periods; any other raw value, such as 60, gives none.
    for (const Period p : allPeriods()) {
        if (int(p) == raw)
            return p;
    }
    return std::nullopt;
}

QString CurrencyHistorySeries::title(Period period)
{
    // Month and quarter show their day count, e.g. "30 dní"; the year shows a word instead.
    return period == Period::year ? QStringLiteral("Rok") : QString::number(int(period)) + QStringLiteral(" dní");
}

Instant CurrencyHistorySeries::start(Period period, Instant now)
{
    // Today counts as one of the days, so a 30-day month starts 29 days back: on 30 March it
    // begins at midnight of 1 March.
    return PragueCalendar::addingDays(PragueCalendar::startOfDay(now), -(int(period) - 1));
}

QList<qint64> CurrencyHistorySeries::years(Period period, Instant now)
{
    const qint64 first = PragueCalendar::fields(start(period, now)).year;
    const qint64 last = PragueCalendar::fields(now).year;
    // A period that crosses New Year gives two years; a quarter on 15 January gives the previous
    // year and the current one.
    return first == last ? QList<qint64>{last} : QList<qint64>{first, last};
}

CurrencyHistorySeries CurrencyHistorySeries::make(const QList<CNBYearRates> &years, const QString &code, Period period,
                                                  Instant now)
{
    // Both bounds are inclusive and are compared with each ticket's rateDate as text, so the
    // filter relies on these keys sorting like dates.
    const QString startKey = PragueCalendar::dayKey(start(period, now));
    const QString todayKey = PragueCalendar::dayKey(now);
    // Keyed by day: a later ticket of the same day replaces the point, and keys sort by date.
    QMap<QString, Point> byDay;
    for (const CNBYearRates &record : years) {
        for (const CNBDailyRates &packet : record.packets) {
            if (packet.rateDate < startKey || packet.rateDate > todayKey)
                continue;
            // A ticket whose date text does not parse is skipped, as is a ticket with no usable
            // rate for the code.
            const std::optional<Instant> day = CNBDates::parse(packet.rateDate, QStringLiteral("yyyy-MM-dd"));
            if (!day)
                continue;
            const std::optional<Decimal> rate = CurrencyConversion::unitValue(code, packet);
            if (!rate)
                continue;
            byDay.insert(packet.rateDate, Point{*day, *rate});
        }
    }
    // QMap yields its values in ascending key order, so the points run from oldest to newest.
    return CurrencyHistorySeries{byDay.values()};
}

std::optional<Decimal> CurrencyHistorySeries::change() const
{
    if (points.size() < 2)
        return std::nullopt;
    // The sign follows the direction: the result is positive when the rate rose.
    return points.constLast().rate - points.constFirst().rate;
}

std::optional<Decimal> CurrencyHistorySeries::changePercent() const
{
    const std::optional<Decimal> delta = change();
    // Needs a change and a strictly positive first rate: from 24.0 to 24.6, the change is 0.6.
    if (!delta || !(points.constFirst().rate > Decimal()))
        return std::nullopt;
    // Divides before scaling: 0.6 / 24.0 * 100 = 2.5 per cent.
    return *delta / points.constFirst().rate * Decimal::fromInt(100);
}

} // namespace zorvik
