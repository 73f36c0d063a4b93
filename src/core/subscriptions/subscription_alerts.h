#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/subscriptions/subscription_entry.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <variant>

namespace zorvik {

class TransferExclusionSet;
struct SubscriptionSnapshot;

// A detected service whose latest charge differs from the one before, or whose next
// charge is estimated within the coming week. Needs no confirmation and no cadence.
struct SubscriptionAlert {
    struct PriceChange {
        Decimal previous; // magnitude of the earlier charge
        Decimal current;  // the candidate's last amount
        friend bool operator==(const PriceChange &, const PriceChange &) = default;
    };
    struct Renewal {
        Instant date; // the candidate's next estimate
        friend bool operator==(const Renewal &, const Renewal &) = default;
    };
    using Kind = std::variant<PriceChange, Renewal>;

    SubscriptionCandidate candidate;
    Kind kind;

    bool isPriceChange() const { return std::holds_alternative<PriceChange>(kind); }
    // One alert of each kind per service at most.
    QString id() const;
    // The Czech line of the menu-bar summary.
    QString detail() const;

    friend bool operator==(const SubscriptionAlert &, const SubscriptionAlert &) = default;
};

struct SubscriptionAlerts {
    bool isDemo = true; // no account or no numeric amount: the caller shows its example
    QList<SubscriptionAlert> alerts;

    // Price alerts first, then renewals; each by next estimate, then id. `named`: values
    // that may have named the services of these very movements already (see
    // SubscriptionSnapshot::naming); the alerts are the same with or without them.
    static SubscriptionAlerts make(const std::optional<VurAccount> &account, const QList<VurTransaction> &transactions,
                                   const QString &scope, Instant now, const TransferExclusionSet &exclusions,
                                   const QSet<QString> &excludedServiceIDs,
                                   const SubscriptionSnapshot *named = nullptr);
    // Whether make() with these arguments names every movement's service, the costly way,
    // instead of reading the payments `named` grouped.
    static bool readsEveryMovement(const std::optional<VurAccount> &account, const QList<VurTransaction> &transactions,
                                   const QString &scope, Instant now, const TransferExclusionSet &exclusions,
                                   const SubscriptionSnapshot *named);
    // How many movements the alerts made so far have read, for tests and benchmarks.
    static qint64 movementsRead();

    friend bool operator==(const SubscriptionAlerts &, const SubscriptionAlerts &) = default;
};

} // namespace zorvik
