#pragma once

#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_details.h"
#include "core/subscriptions/subscription_entry.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <vector>

namespace zorvik {

struct CategoryValue;
struct SubscriptionPaymentGroup;
struct VurTransaction;

// The subscription services of one account: monthly chains, known brands, payments in a
// subscription category and services the user decided on, joined with the stored
// decisions, cadences and details. A pure function; safe on any thread.
namespace SubscriptionCatalog {

// Newest last charge first, ties by id. Stored values of a service without a payment up
// to `now` list nothing.
QList<SubscriptionEntry> entries(const QList<VurTransaction> &movements, const QList<CategoryValue> &categories,
                                 const QString &scope, const SubscriptionDecisionMap &decisions,
                                 const SubscriptionCadenceMap &cadences, const SubscriptionDetailsMap &details,
                                 Instant now);
// The same from the payments SubscriptionPaymentGroup::collect grouped.
QList<SubscriptionEntry> entries(const std::vector<SubscriptionPaymentGroup> &groups,
                                 const QList<CategoryValue> &categories, const QString &scope,
                                 const SubscriptionDecisionMap &decisions, const SubscriptionCadenceMap &cadences,
                                 const SubscriptionDetailsMap &details);

} // namespace SubscriptionCatalog

} // namespace zorvik
