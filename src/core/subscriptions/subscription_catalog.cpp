/*
 * Builds the subscription services of one account from payment groups; the movement overload
 * groups once with SubscriptionPaymentGroup::collect and hands the groups to the other overload. A
 * named group is listed only if it has a known brand, forms a monthly chain, has a stored
 * decision, or has a payment in a subscription expense category. Each entry takes its title,
 * amount, currency and date from the group's newest payment, an estimate only when a chain exists,
 * and the stored decision, cadence and details looked up by service id. The list is sorted before
 * returning.
 */
#include "core/subscriptions/subscription_catalog.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/kit/derived_run.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "foundation/text_rules.h"

#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

// Expense categories whose folded name speaks of a subscription ("Předplatné",
// "PREDPLATNE"); archived ones too, since old payments keep them.
QSet<QString> subscriptionCategoryIDs(const QList<CategoryValue> &categories)
{
    QSet<QString> ids;
    for (const CategoryValue &category : categories)
        if (category.kind == CategoryKind::expense && foldedText(category.name).contains(u"predplat"))
            ids.insert(category.id);
    return ids;
}

// True when any payment of the group carries one of the given category ids; a payment without a
// category never matches.
bool anyInCategories(const SubscriptionPaymentGroup &group, const QSet<QString> &categoryIDs)
{
    // With no subscription category nothing can match, so the scan over every payment is skipped.
    if (categoryIDs.isEmpty())
        return false;
    return std::any_of(group.payments.begin(), group.payments.end(), [&](const VurTransaction *payment) {
        DerivedRun::giveUpIfSupersededSometimes();
        return payment->categoryID && categoryIDs.contains(*payment->categoryID);
    });
}

} // namespace

QList<SubscriptionEntry> SubscriptionCatalog::entries(const QList<VurTransaction> &movements,
                                                      const QList<CategoryValue> &categories, const QString &scope,
                                                      const SubscriptionDecisionMap &decisions,
                                                      const SubscriptionCadenceMap &cadences,
                                                      const SubscriptionDetailsMap &details, Instant now)
{
    // One grouping serves the detector and the listing alike.
    return entries(SubscriptionPaymentGroup::collect(movements, now), categories, scope, decisions, cadences, details);
}

QList<SubscriptionEntry> SubscriptionCatalog::entries(const std::vector<SubscriptionPaymentGroup> &groups,
                                                      const QList<CategoryValue> &categories, const QString &scope,
                                                      const SubscriptionDecisionMap &decisions,
                                                      const SubscriptionCadenceMap &cadences,
                                                      const SubscriptionDetailsMap &details)
{
    const QSet<QString> subscriptionCategories = subscriptionCategoryIDs(categories);
    QList<SubscriptionEntry> result;
    for (const SubscriptionPaymentGroup &group : groups) {
        if (!group.isNamed())
            continue;
        const QString id = SubscriptionDetector::serviceID(group.key, scope);
        const auto chain = SubscriptionDetector::monthlyChain(group);
        // The tests run cheapest first: anyInCategories walks every payment, so it runs only for
        // groups that none of the other tests kept.
        if (!group.hasKnownBrand() && !chain && !decisions.contains(id)
            && !anyInCategories(group, subscriptionCategories))
            continue;

        const VurTransaction &newest = group.newest();
        SubscriptionEntry entry;
        entry.id = id;
        // A known brand shows its display name; otherwise the newest payment's title goes through
        // replacingTokenRuns.
        entry.title = group.hasKnownBrand() ? merchantBrandDisplayName(group.brand) : replacingTokenRuns(newest.title());
        entry.brand = group.brand;
        // Stored as a magnitude, so a charge of -199 lists 199.
        entry.lastAmount = newest.amount.abs();
        entry.currency = newest.currency;
        entry.lastCharge = newest.date;
        entry.paymentCount = int(group.payments.size());
        // Without a monthly chain the estimate keeps its default value.
        if (chain)
            entry.estimate = SubscriptionDetector::candidate(group, *chain, id);
        // Services with nothing stored fall back to Automatic, Unknown cadence and default
        // details.
        entry.decision = decisions.value(id, SubscriptionDecision::Automatic);
        entry.cadence = cadences.value(id, SubscriptionCadence::Unknown);
        entry.details = details.value(id);
        result.append(std::move(entry));
    }
    // A later last charge sorts first; equal dates fall back to ascending id, so the order does
    // not depend on group order.
    std::sort(result.begin(), result.end(), [](const SubscriptionEntry &a, const SubscriptionEntry &b) {
        if (a.lastCharge != b.lastCharge)
            return a.lastCharge > b.lastCharge;
        return a.id < b.id;
    });
    return result;
}

} // namespace zorvik
