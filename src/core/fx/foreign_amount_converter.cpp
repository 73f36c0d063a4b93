/*
 * Converts a foreign amount to CZK using the CNB ticket requested for the movement's own day. It
 * returns the rate, the unit amount and the ticket date used, alongside the CZK value. A CZK
 * amount passes through at rate 1, dated with the day itself.
 */
#include "core/fx/foreign_amount_converter.h"

#include "foundation/reminder_dates.h"

#include <algorithm>

namespace zorvik {

std::optional<ForeignAmountConverter::Conversion> ForeignAmountConverter::convert(
    const Decimal &amount, const QString &currency, Instant date, const std::optional<CNBDailyRates> &packet)
{
    if (amount.isNaN())
        return std::nullopt;
    const QString day = ReminderDates::text(date, QStringLiteral("yyyy-MM-dd"));
    if (currency == QLatin1String("CZK"))
        return Conversion{amount, Decimal::fromInt(1), 1, day};
    // The ticket must have been requested for exactly this day and may not be dated after it; an
    // earlier ticket date is accepted.
    if (!packet || packet->requestedDate != day || packet->rateDate > packet->requestedDate)
        return std::nullopt;
    const auto row = std::find_if(packet->rates.cbegin(), packet->rates.cend(),
                                  [&](const CNBRate &r) { return r.code == currency; });
    if (row == packet->rates.cend() || row->amount < 1 || row->rate.isNaN() || row->rate.signum() <= 0)
        return std::nullopt;
    // The rate is quoted per `amount` units: 250 units at 56.123 per 100 give 140.3075, which
    // rounds to 140.31.
    const Decimal czk = (amount * row->rate / Decimal::fromInt(row->amount)).rounded(2, RoundingMode::HalfAwayFromZero);
    if (czk.isNaN())
        return std::nullopt;
    return Conversion{czk, row->rate, row->amount, packet->rateDate};
}

} // namespace zorvik
