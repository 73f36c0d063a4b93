/*
 * Parses typed amounts and converts between currencies through CZK using one ČNB ticket. unitValue
 * gives CZK per single unit of a code, and convert divides the source's unit value by the target's
 * after checking the codes, the amount and the ticket's dates.
 */
#include "core/fx/currency_conversion.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_text_format.h"

#include <QRegularExpression>

namespace zorvik {

namespace {

const QString czk = QStringLiteral("CZK");

const QRegularExpression &amountPattern()
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,15}([,.][0-9]{1,6})?")));
    return re;
}

bool isPositive(const Decimal &d)
{
    return !d.isNaN() && d.signum() > 0;
}

} // namespace

std::optional<Decimal> CurrencyConversion::parseAmount(QStringView text)
{
    QString s = text.trimmed().toString();
    // Ordinary, no-break and narrow no-break spaces are removed anywhere, so "1 234,5" becomes
    // "1234,5"; the 15-digit limit counts digits after removal.
    s.remove(QChar(0x0020)).remove(QChar(0x00A0)).remove(QChar(0x202F));
    if (!amountPattern().match(s).hasMatch())
        return std::nullopt;
    // The comma becomes a dot only after the pattern allowed a single separator, so "1,5" reads as
    // 1.5 and "1.234,5" is rejected.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(s);
}

std::optional<Decimal> CurrencyConversion::unitValue(const QString &code, const std::optional<CNBDailyRates> &packet)
{
    if (code == czk)
        return Decimal::fromInt(1);
    if (!packet)
        return std::nullopt;
    const auto row = std::find_if(packet->rates.cbegin(), packet->rates.cend(),
                                  [&](const CNBRate &r) { return r.code == code; });
    // Rows with a non-positive amount or rate give nothing, so the division below never divides by
    // zero. A rate of 15.2 quoted per 100 units gives 0.152 CZK per unit.
    if (row == packet->rates.cend() || row->amount <= 0 || !isPositive(row->rate))
        return std::nullopt;
    const Decimal unit = row->rate / Decimal::fromInt(row->amount);
    return isPositive(unit) ? std::optional(unit) : std::nullopt;
}

std::optional<CurrencyConversion::Result> CurrencyConversion::convert(const Decimal &amount, const QString &from,
                                                                      const QString &to,
                                                                      const std::optional<CNBDailyRates> &packet)
{
    if (!CNBTextFormat::isCode(from) || !CNBTextFormat::isCode(to))
        return std::nullopt;
    if (amount.isNaN() || amount.isNegative())
        return std::nullopt;
    // The same code returns a 1 : 1 result before the ticket is consulted, even without a ticket,
    // and carries no rate date.
    if (from == to)
        return Result{amount, Decimal::fromInt(1), std::nullopt};
    if (!packet)
        return std::nullopt;
    const QString dayFormat = QStringLiteral("yyyy-MM-dd");
    if (!CNBDates::parse(packet->rateDate, dayFormat) || !CNBDates::parse(packet->requestedDate, dayFormat)
        || packet->rateDate > packet->requestedDate)
        return std::nullopt;
    const std::optional<Decimal> source = unitValue(from, packet);
    const std::optional<Decimal> target = unitValue(to, packet);
    if (!source || !target)
        return std::nullopt;
    // The cross rate goes through CZK: EUR at 25 and USD at 23 give 25 / 23 ≈ 1.087 USD per EUR;
    // converting to CZK divides by 1. A zero amount passes and converts to 0.
    const Decimal unitRate = *source / *target;
    if (!isPositive(unitRate))
        return std::nullopt;
    const Decimal converted = amount * unitRate;
    if (converted.isNaN())
        return std::nullopt;
    return Result{converted, unitRate, packet->rateDate};
}

} // namespace zorvik
