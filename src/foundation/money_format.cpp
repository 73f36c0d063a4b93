/*
 * Formats Decimal amounts in the cs_CZ number format through ICU's number formatter, rounded to a
 * range of fraction digits. The public functions sort out the currency code and then call
 * format(), which clamps the digit counts, takes a per-thread cached formatter from formatterFor
 * and hands ICU the decimal's text, so the digits never pass through a double. When ICU fails to
 * build a currency unit, or to format the number, the result is the decimal's plain text.
 */
#include "foundation/money_format.h"

#include "foundation/icu_text.h"

#include <unicode/currunit.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace zorvik {

namespace {

namespace number = icu::number;

constexpr int kMaxFractionDigits = 999;  // ICU's own limit

UNumberFormatRoundingMode icuRounding(RoundingMode mode)
{
    switch (mode) {
    case RoundingMode::HalfEven:
        return UNUM_ROUND_HALFEVEN;
    case RoundingMode::HalfAwayFromZero:
        return UNUM_ROUND_HALFUP;  // ICU's HALFUP breaks ties away from zero
    case RoundingMode::TowardZero:
        return UNUM_ROUND_DOWN;
    case RoundingMode::AwayFromZero:
        return UNUM_ROUND_UP;
    }
    // Reached only for a value outside the enum's four modes.
    return UNUM_ROUND_HALFEVEN;
}

bool isCurrencyCode(const QString &code)
{
    // Only three ASCII letters pass; lower case such as "czk" is accepted and upper-cased by the
    // callers.
    if (code.size() != 3)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

// Reports format many values with few distinct settings: keep the built
// formatters per thread (ICU formatters are not shared across threads here).
using FormatterKey = std::tuple<QString, int, int, int>;

const number::LocalizedNumberFormatter *formatterFor(const QString &currency, int minFraction,
                                                     int maxFraction, RoundingMode mode)
{
    thread_local std::map<FormatterKey, number::LocalizedNumberFormatter> cache;
    const FormatterKey key{currency, minFraction, maxFraction, int(mode)};
    const auto found = cache.find(key);
    if (found != cache.end())
        return &found->second;
    // When the cache is full, all 256 formatters are dropped at once instead of evicting one.
    if (cache.size() >= 256)
        cache.clear();

    auto formatter = number::NumberFormatter::withLocale(icu::Locale("cs", "CZ"))
                         .precision(number::Precision::minMaxFraction(minFraction, maxFraction))
                         .roundingMode(icuRounding(mode));
    if (!currency.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(reinterpret_cast<const char16_t *>(currency.utf16()), status);
        // A code ICU refuses is not cached and gives nullptr, so format() writes the plain decimal
        // text.
        if (U_FAILURE(status))
            return nullptr;
        formatter = formatter.unit(unit);
    }
    return &cache.emplace(key, std::move(formatter)).first->second;
}

QString format(const Decimal &value, const QString &currency, int minFraction, int maxFraction,
               RoundingMode mode)
{
    // Keeps min within 0..999 and max no lower than min: min 3 with max 2 gives 3 and 3, min -1
    // with max 0 gives 0 and 0.
    minFraction = std::clamp(minFraction, 0, kMaxFractionDigits);
    maxFraction = std::clamp(maxFraction, minFraction, kMaxFractionDigits);
    const auto *formatter = formatterFor(currency, minFraction, maxFraction, mode);
    if (!formatter)
        return value.toString();
    // ICU reads the decimal's exact text as a decimal string; a text it cannot read fails the
    // status and falls back below.
    const QByteArray text = value.toString().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted =
        formatter->formatDecimal(icu::StringPiece(text.constData(), int32_t(text.size())), status);
    const icu::UnicodeString out = formatted.toString(status);
    if (U_FAILURE(status))
        return value.toString();
    return fromIcu(out);
}

}  // namespace

QString formatMoney(const Decimal &amount, const QString &currencyCode, int minFractionDigits,
                    int maxFractionDigits, RoundingMode mode)
{
    if (!isCurrencyCode(currencyCode)) {
        const QString number = format(amount, QString(), minFractionDigits, maxFractionDigits, mode);
        // A code that is not three letters, such as "points", follows the number after a
        // non-breaking space; an empty code leaves the bare number.
        return currencyCode.isEmpty() ? number : number + QChar(0x00A0) + currencyCode;
    }
    return format(amount, currencyCode.toUpper(), minFractionDigits, maxFractionDigits, mode);
}

QString formatMoney(const Decimal &amount, const QString &currencyCode)
{
    // Two digits stand unless ICU gives the currency's own count, which is then both minimum and
    // maximum, rounded half-even.
    int digits = 2;
    if (isCurrencyCode(currencyCode)) {
        const QString code = currencyCode.toUpper();
        UErrorCode status = U_ZERO_ERROR;
        const int32_t own = ucurr_getDefaultFractionDigits(reinterpret_cast<const UChar *>(code.utf16()), &status);
        if (U_SUCCESS(status) && own >= 0)
            digits = own;
    }
    return formatMoney(amount, currencyCode, digits, digits);
}

QString formatDecimalNumber(const Decimal &value, int minFractionDigits, int maxFractionDigits,
                            RoundingMode mode)
{
    return format(value, QString(), minFractionDigits, maxFractionDigits, mode);
}

}  // namespace zorvik
