#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

struct VurTransaction;
struct SubscriptionPaymentGroup;

// How payments are grouped into one paid service, and the account-bound id of a service.
// Every subscription figure, the forecast, the review and the work views point to a
// service by this id, so both are computed byte for byte the same everywhere.
// Pure functions; safe on any thread.
namespace SubscriptionDetector {

// "brand:" + the known brand's raw value, or "name:" + the folded counterparty; then "|"
// and the currency. Stripe and unknown brands are named by their counterparty.
QString serviceKey(const VurTransaction &movement);
// Lower-case hex SHA-256 of scope + "|" + key.
QString serviceID(const QString &key, const QString &scope);

// The same price: the magnitudes differ by at most a tenth of the larger. Two zeros are not.
bool similar(const Decimal &a, const Decimal &b);

// Monthly chains of similar payments, one per service at most, by next estimate then id.
QList<SubscriptionCandidate> candidates(const QList<VurTransaction> &movements, const QString &scope, Instant now);

// The monthly chain found in one group of payments.
struct MonthlyChain {
    int chargeCount = 0;
    Instant nextEstimate;
};
std::optional<MonthlyChain> monthlyChain(const SubscriptionPaymentGroup &group);
SubscriptionCandidate candidate(const SubscriptionPaymentGroup &group, const MonthlyChain &chain, const QString &id);

} // namespace SubscriptionDetector

} // namespace zorvik
