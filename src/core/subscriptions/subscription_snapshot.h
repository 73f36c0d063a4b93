#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/subscriptions/subscription_costs.h"
#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_details.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_price_change.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// Everything the screens read about the subscriptions of one account, computed together
// from one set of inputs, so that a worker can make it off the main thread.
struct SubscriptionSnapshot {
    struct Inputs {
        QList<VurTransaction> transactions;
        QList<CategoryValue> categories;
        SubscriptionDecisionMap decisions;
        SubscriptionCadenceMap cadences;
        SubscriptionDetailsMap details;
        QStringList ownAccounts; // IBAN texts
        std::optional<VurAccount> account;
        QString scope; // for service ids
        friend bool operator==(const Inputs &, const Inputs &) = default;
    };

    QList<SubscriptionEntry> entries;
    SubscriptionCosts costs;
    QList<SubscriptionPriceChange> priceChanges;
    QList<VurTransaction> transactions; // own transfers and the excluded services left out
    QHash<QString, QString> serviceIDs;  // movement id -> service id, own transfers left out

    static SubscriptionSnapshot make(const Inputs &inputs, Instant now);

    // Decided excluded, or paused or ended, whether listed or not.
    static QSet<QString> excludedIDs(const SubscriptionDecisionMap &decisions, const SubscriptionDetailsMap &details);

    friend bool operator==(const SubscriptionSnapshot &, const SubscriptionSnapshot &) = default;
};

} // namespace zorvik
