#pragma once

#include <QString>

#include "foundation/decimal.h"

namespace zorvik {

// An amount in the cs_CZ currency format ("1 234,50 Kč", with the locale's own
// non-breaking spaces), rounded to between min and max fraction digits. The
// digits come from the decimal's exact text, never through a double. A
// currency code that is not three ASCII letters is written after the number
// as given.
QString formatMoney(const Decimal &amount, const QString &currencyCode, int minFractionDigits,
                    int maxFractionDigits, RoundingMode mode = RoundingMode::HalfEven);

// The cs_CZ currency format with the currency's own number of fraction digits (two for
// CZK, none for JPY; two for a code ICU does not know).
QString formatMoney(const Decimal &amount, const QString &currencyCode);

// The same cs_CZ number format without a currency ("1 234,5"), for rates and
// percentages.
QString formatDecimalNumber(const Decimal &value, int minFractionDigits, int maxFractionDigits,
                            RoundingMode mode = RoundingMode::HalfEven);

}  // namespace zorvik
