/*
 * Supplies the rates screen with its list of codes, each currency's Czech name and one-unit rate
 * text, the search filter, layout sizes and the order of the favourites strip. screenCodes builds
 * the list through CurrencyCatalog::codes. rows narrows it by code and ICU name. rateText prices
 * each row from the newest ticket through CurrencyConversion::unitValue.
 */
#include "core/fx/currency_rate_list.h"

#include "core/fx/currency_catalog.h"
#include "core/fx/currency_conversion.h"
#include "foundation/text_rules.h"

#include <unicode/ucurr.h>
#include <algorithm>

namespace zorvik {

QStringList CurrencyRateList::screenCodes(const std::optional<CNBDailyRates> &latest, const QStringList &favorites,
                                          const QString &source, const QString &target,
                                          const QStringList &movementCurrencies)
{
    // The extra codes passed to the catalog are, in order: the favourites, the source, the target,
    // then the movement currencies.
    QStringList additional = favorites;
    additional << source << target;
    additional << movementCurrencies;
    return CurrencyCatalog::codes(latest, additional);
}

bool CurrencyRateList::isWide(qreal width, qreal textFactor)
{
    // Requires 980 per text factor plus a 48 margin: at factor 1, the width must be at least 1028.
    return 980 * textFactor <= width - 48;
}

QString CurrencyRateList::czechName(const QString &code)
{
    // ICU takes a three-letter code; any other length returns the input unchanged.
    if (code.size() != 3)
        return code;
    // ICU expects a zero-terminated UTF-16 buffer, hence the fourth element 0.
    UChar isoCode[4] = {code.at(0).unicode(), code.at(1).unicode(), code.at(2).unicode(), 0};
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar *name = ucurr_getName(isoCode, "cs_CZ", UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
    // On an ICU error, or a missing or empty name, the code itself is shown.
    if (U_FAILURE(status) || !name || length == 0)
        return code;
    // ICU answers an unknown code with the code itself.
    return QString(reinterpret_cast<const QChar *>(name), length);
}

QString CurrencyRateList::rateText(const QString &code, const std::optional<CNBDailyRates> &latest)
{
    const std::optional<Decimal> value = CurrencyConversion::unitValue(code, latest);
    if (!value)
        return missingRate;
    return CurrencyCatalog::rateText(*value) + QStringLiteral(" Kč");
}

QStringList CurrencyRateList::rows(const QStringList &codes, const QString &search)
{
    const QString needle = foldedText(search.trimmed());
    // An empty or whitespace-only search returns every code in its given order.
    if (needle.isEmpty())
        return codes;
    QStringList result;
    for (const QString &code : codes) {
        // The code and the name are matched together, so a search can hit either of them.
        if (foldedText(code + u' ' + czechName(code)).contains(needle))
            result.append(code);
    }
    return result;
}

qreal CurrencyRateList::tableHeight(int rowCount, qreal textFactor)
{
    // Allows 38 per row plus 36, scaled by the text factor and capped at 330. At factor 1, five
    // rows give 226, and eight rows give 340, capped to 330.
    return std::min<qreal>((rowCount * 38 + 36) * textFactor, 330);
}

QStringList CurrencyRateList::favoriteTiles(const QStringList &favorites)
{
    QStringList tiles;
    // EUR and USD come first, but only if they are favourites; the others keep their given order.
    for (const QString &first : {QStringLiteral("EUR"), QStringLiteral("USD")}) {
        if (favorites.contains(first))
            tiles.append(first);
    }
    for (const QString &code : favorites) {
        if (code != QLatin1String("EUR") && code != QLatin1String("USD"))
            tiles.append(code);
    }
    return tiles;
}

} // namespace zorvik
