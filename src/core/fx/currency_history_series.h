#pragma once

#include "core/fx/cnb_year_rates.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The rate of one currency per published ticket over a period ending today. Days without
// a ticket, or without a rate for the currency, are gaps: nothing is filled in.
struct CurrencyHistorySeries {
    // The raw value is the number of calendar days covered, today included.
    enum class Period { month = 30, quarter = 90, year = 365 };

    struct Point {
        Instant date; // midnight in Prague of the ticket's day
        Decimal rate; // CZK for one unit
        friend bool operator==(const Point &, const Point &) = default;
    };

    QList<Point> points;

    static const QList<Period> &allPeriods();
    static std::optional<Period> periodFromRawValue(int raw);
    static QString title(Period period);
    // Midnight in Prague, calendar days back from today.
    static Instant start(Period period, Instant now);
    // The Prague years of the start and of now, ascending, without duplicates.
    static QList<qint64> years(Period period, Instant now);

    static CurrencyHistorySeries make(const QList<CNBYearRates> &years, const QString &code, Period period, Instant now);

    // Last minus first; none with fewer than two points.
    std::optional<Decimal> change() const;
    // The change in per cent of the first rate; none without a change or a positive first rate.
    std::optional<Decimal> changePercent() const;
};

} // namespace zorvik
