#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/movement_filter.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

class ReserveMonth;
class TransferExclusionSet;
struct CNBDailyRates;
struct SubscriptionEntry;

// What the active account paid in currencies other than CZK during one month, and what
// its confirmed foreign subscriptions cost per month in CZK by one ČNB ticket. Totals stay
// per currency; only the estimates are brought to CZK.
struct ForeignCurrencySpending {
    struct Total {
        QString currency;
        Decimal amount; // sum of the magnitudes, always positive
        qint64 count = 0;
        friend bool operator==(const Total &, const Total &) = default;
    };

    struct Estimate {
        QString id; // the service id
        QString title;
        QString currency;
        std::optional<Decimal> monthly;   // none for an unknown cadence
        std::optional<Decimal> amountCZK; // none without monthly or without a conversion
        friend bool operator==(const Estimate &, const Estimate &) = default;
    };

    // From the month's first instant to the earlier of the next month and tomorrow; a
    // month that has not begun is empty (start = end).
    DateInterval interval;
    QList<VurTransaction> payments; // largest magnitude first, then id as text
    QList<Total> totals;            // by currency code
    QList<Estimate> estimates;      // by service id

    // Pure; `packet` is the ticket of every estimate, whatever the month.
    static ForeignCurrencySpending make(const ReserveMonth &month, const QList<VurTransaction> &transactions,
                                        const QList<SubscriptionEntry> &entries,
                                        const TransferExclusionSet &exclusions,
                                        const std::optional<CNBDailyRates> &packet, Instant now);

    // Sum of the estimates that have a CZK amount; 0 when none has.
    Decimal estimatedCZK() const;
    qsizetype missingEstimateCount() const;

    // The browser's filter of exactly the counted payments of the currency (any when
    // none), or of the one payment; the id set is always given, also empty.
    MovementFilter filter(const std::optional<QString> &currency, const std::optional<QString> &paymentID) const;

    friend bool operator==(const ForeignCurrencySpending &, const ForeignCurrencySpending &) = default;
};

} // namespace zorvik
