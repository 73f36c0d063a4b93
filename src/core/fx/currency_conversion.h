#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/decimal.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// Amounts and rates through one ČNB ticket. Nothing here rounds: that is for display.
class CurrencyConversion {
public:
    CurrencyConversion() = delete;

    struct Result {
        Decimal amount;
        Decimal unitRate;                // target units per one source unit
        std::optional<QString> rateDate; // none when source and target are the same code
        friend bool operator==(const Result &, const Result &) = default;
    };

    // A typed amount: 1–15 digits, optionally ',' or '.' and 1–6 digits; spaces, no-break
    // and narrow no-break spaces anywhere are group separators.
    static std::optional<Decimal> parseAmount(QStringView text);
    // CZK per one unit of `code`; CZK is 1 even without a ticket. Only the first row of the
    // code counts.
    static std::optional<Decimal> unitValue(const QString &code, const std::optional<CNBDailyRates> &packet);
    static std::optional<Result> convert(const Decimal &amount, const QString &from, const QString &to,
                                         const std::optional<CNBDailyRates> &packet);
};

} // namespace zorvik
