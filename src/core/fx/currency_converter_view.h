#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

class CNBRateCache;

// What the converter card shows below its inputs: exactly one of a result, the input
// message or the missing-rate message.
struct CurrencyConverterView {
    enum class Kind { result, inputError, missingRate };

    static inline const QString inputErrorText = QStringLiteral(
        "Zadej nezápornou částku, nejvýše 15 číslic a 6 desetinných míst. Můžeš použít čárku i tečku.");
    static inline const QString missingRateText = QStringLiteral(
        "Pro tento den a dvojici chybí společný lístek ČNB. Načti kurz pro den nebo vyber jinou měnu. "
        "Dnešní kurz pro minulý den nepoužijeme.");

    Kind kind = Kind::inputError;
    // The converted amount in the target's cs_CZ currency format; also what is copied.
    QString amountText;
    QString rateLine;

    friend bool operator==(const CurrencyConverterView &, const CurrencyConverterView &) = default;

    static CurrencyConverterView make(const QString &amount, const QString &source, const QString &target,
                                      const std::optional<CNBDailyRates> &packet);

    // The first day offered: 1 January 1991 in Prague.
    static Instant earliestDay();
    // The day kept within 1991-01-01 … now.
    static Instant clampedDay(Instant day, Instant now);
    // "Další pokus: …" when a manual check of the day is due only later.
    static std::optional<QString> nextAttemptLine(const CNBRateCache &rates, Instant day, Instant now);
    static bool canLoadDay(const CNBRateCache &rates, Instant day, Instant now);
};

} // namespace zorvik
