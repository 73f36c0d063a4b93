#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/decimal.h"

#include <QStringList>
#include <optional>

namespace zorvik {

// The currency codes a picker offers (never CZK) and the one text form of a rate.
class CurrencyCatalog {
public:
    CurrencyCatalog() = delete;

    // Used when no ticket is at hand.
    static const QStringList &fallbackCodes();
    // The ticket's codes (or the fallback) with `additional`, unique, valid, without CZK, sorted.
    static QStringList codes(const std::optional<CNBDailyRates> &packet, const QStringList &additional = {});
    // cs_CZ, 2 to 8 fraction digits, half to even.
    static QString rateText(const Decimal &rate);
    // An amount in the currency's cs_CZ format with its own number of decimals (JPY 0,
    // CZK 2; 2 for a code ICU does not know).
    static QString amountText(const Decimal &amount, const QString &code);
};

} // namespace zorvik
