/*
 * Builds the sorted list of currency codes that a picker shows and formats rates and amounts for
 * display. codes() takes the ticket's row codes, or a fixed list of five codes when no ticket is
 * given, appends extra codes, then filters and sorts them. amountText asks ICU how many decimals
 * the currency uses.
 */
#include "core/fx/currency_catalog.h"

#include "core/fx/cnb_text_format.h"
#include "foundation/money_format.h"

#include <unicode/ucurr.h>
#include <algorithm>

namespace zorvik {

const QStringList &CurrencyCatalog::fallbackCodes()
{
    static const QStringList codes{QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"),
                                   QStringLiteral("PLN"), QStringLiteral("CHF")};
    return codes;
}

QStringList CurrencyCatalog::codes(const std::optional<CNBDailyRates> &packet, const QStringList &additional)
{
    QStringList all;
    // The fallback applies only when no ticket is given; an empty ticket yields just the
    // additional codes.
    if (packet) {
        for (const CNBRate &row : packet->rates)
            all.append(row.code);
    } else {
        all = fallbackCodes();
    }
    all.append(additional);
    QStringList result;
    // Filtering runs after merging, so additional codes pass the same format check, CZK is dropped
    // even when passed in, and a code listed twice is kept once.
    for (const QString &code : std::as_const(all)) {
        if (CNBTextFormat::isCode(code) && code != QLatin1String("CZK") && !result.contains(code))
            result.append(code);
    }
    std::sort(result.begin(), result.end());
    return result;
}

QString CurrencyCatalog::rateText(const Decimal &rate)
{
    return formatDecimalNumber(rate, 2, 8, RoundingMode::HalfEven);
}

QString CurrencyCatalog::amountText(const Decimal &amount, const QString &code)
{
    int digits = 2;
    // Only three-character codes are looked up, with a NUL terminator added for ICU's C interface;
    // any other code, or an ICU error, keeps 2 decimals. The same count is passed as minimum and
    // maximum, so JPY shows none.
    if (code.size() == 3) {
        const UChar isoCode[4] = {code.at(0).unicode(), code.at(1).unicode(), code.at(2).unicode(), 0};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t own = ucurr_getDefaultFractionDigits(isoCode, &status);
        if (U_SUCCESS(status))
            digits = int(own);
    }
    return formatMoney(amount, code, digits, digits);
}

} // namespace zorvik
