/*
 * Turns the converter's text inputs into a display state: an input error, a missing rate, or a
 * result with a formatted amount and a rate line. It also keeps a chosen day within bounds and
 * decides whether a manual load of that day is offered.
 */
#include "core/fx/currency_converter_view.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_catalog.h"
#include "core/fx/currency_conversion.h"
#include "core/fx/currency_freshness.h"
#include "foundation/local_date_time_text.h"

#include <algorithm>

namespace zorvik {

CurrencyConverterView CurrencyConverterView::make(const QString &amount, const QString &source,
                                                  const QString &target, const std::optional<CNBDailyRates> &packet)
{
    const std::optional<Decimal> parsed = CurrencyConversion::parseAmount(amount);
    // A parse failure wins over a missing rate: unparsable text shows inputError even with no
    // ticket.
    if (!parsed)
        return {Kind::inputError, {}, {}};
    const std::optional<CurrencyConversion::Result> result = CurrencyConversion::convert(*parsed, source, target, packet);
    if (!result)
        return {Kind::missingRate, {}, {}};
    CurrencyConverterView view{Kind::result, CurrencyCatalog::amountText(result->amount, target), {}};
    // The same currency carries no rate date and gets the 1 : 1 line; otherwise the line shows the
    // ticket date and the unit rate with rateText's 2 to 8 decimals.
    if (!result->rateDate) {
        view.rateLine = QStringLiteral("Stejná měna · převod 1 : 1");
    } else {
        view.rateLine = QStringLiteral("Kurz ČNB z %1 · 1 %2 = %3 %4")
                            .arg(CurrencyFreshness::ticketDateText(*result->rateDate), source,
                                 CurrencyCatalog::rateText(result->unitRate), target);
    }
    return view;
}

Instant CurrencyConverterView::earliestDay()
{
    // The dereference relies on this fixed date always parsing.
    return *CNBDates::parse(u"1991-01-01", QStringLiteral("yyyy-MM-dd"));
}

Instant CurrencyConverterView::clampedDay(Instant day, Instant now)
{
    // When now falls before the earliest day, the upper bound is lifted to it, so clamp's lower
    // bound never exceeds its upper bound and the result is 1991-01-01.
    return std::clamp(day, earliestDay(), std::max(now, earliestDay()));
}

std::optional<QString> CurrencyConverterView::nextAttemptLine(const CNBRateCache &rates, Instant day, Instant now)
{
    const std::optional<Instant> next = CurrencyFreshness::pendingManualCheck(rates, day, now);
    if (!next)
        return std::nullopt;
    return QStringLiteral("Další pokus: ") + localDateTimeText(*next);
}

bool CurrencyConverterView::canLoadDay(const CNBRateCache &rates, Instant day, Instant now)
{
    // Nothing is offered while a load runs; otherwise a load is offered only when the cache
    // reports a next refresh time that is not after now, and no time means no load.
    if (rates.isLoading())
        return false;
    const std::optional<Instant> next = rates.nextRefresh(day, true);
    return next && *next <= now;
}

} // namespace zorvik
