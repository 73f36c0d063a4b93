#pragma once

#include "core/bank/vur_transaction.h"
#include "core/tax/reserve_month.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <span>

namespace zorvik {

struct SubscriptionEntry;

// What was paid this Prague month to the services the user has not excluded, and what
// the confirmed ones cost per month and year; one row per currency, never converted and
// never rounded (the display rounds).
struct SubscriptionCosts {
    struct CurrencyTotal {
        QString currency;
        Decimal paid;
        Decimal monthlyEstimate;
        Decimal yearlyEstimate;
        int estimatedCount = 0;

        const QString &id() const { return currency; }
        friend bool operator==(const CurrencyTotal &, const CurrencyTotal &) = default;
    };

    QList<CurrencyTotal> totals; // by currency code
    int missingCadenceCount = 0; // confirmed, running entries without a cadence
    ReserveMonth month{Instant()};

    // `transactions` without own transfers; `scope` the one the entries' ids were made with.
    static SubscriptionCosts make(const QList<SubscriptionEntry> &entries, const QList<VurTransaction> &transactions,
                                  const QString &scope, Instant now);
    // The same with each movement's service id known, by row of `transactions` (nullptr:
    // none, as for an own transfer).
    static SubscriptionCosts make(const QList<SubscriptionEntry> &entries, const QList<VurTransaction> &transactions,
                                  std::span<const QString *const> serviceIDs, Instant now);

    friend bool operator==(const SubscriptionCosts &, const SubscriptionCosts &) = default;
};

} // namespace zorvik
