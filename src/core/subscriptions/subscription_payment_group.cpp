/*
 * Groups past outgoing payments by service key and provides the key rules that other code reuses.
 * collect filters movements through isPayment, names each distinct counterparty and message pair
 * once through a cache, and buckets payments under the key prefix joined by "|" with the currency.
 * Groups keep the order in which their first payment appears. Only after all payments are gathered
 * is each group sorted newest first, and its brand and folded name are then taken from the newest
 * payment. serviceOf and serviceKey build keys of the same form as collect, so keys from either
 * path match.
 */
#include "core/subscriptions/subscription_payment_group.h"

#include "core/bank/vur_transaction.h"
#include "core/kit/derived_run.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <algorithm>

namespace zorvik {

namespace {

struct Naming {
    MerchantBrand brand = MerchantBrand::Generic;
    QString foldedName;
    QString prefix; // the key without "|" and the currency
};

// The service key without "|" and the currency.
QString keyPrefix(MerchantBrand brand, const QString &foldedName)
{
    // The message may find the brand, but only the counterparty names anything else.
    return isKnownMerchantBrand(brand) ? QStringLiteral("brand:") + merchantBrandRawValue(brand)
                                       : QStringLiteral("name:") + foldedName;
}

// The brand comes from both texts, but the folded name comes only from the counterparty. An absent
// counterparty is folded as an empty string.
Naming namingOf(const std::optional<QString> &counterpart, const std::optional<QString> &message)
{
    Naming naming;
    naming.brand = resolveMerchantBrand({counterpart, message});
    naming.foldedName = foldedText(counterpart.value_or(QString()));
    naming.prefix = keyPrefix(naming.brand, naming.foldedName);
    return naming;
}

// Movements repeat their texts (one shop, one message pattern): each pair is named once.
struct TextPair {
    QString counterpart;
    QString message;
    friend bool operator==(const TextPair &, const TextPair &) = default;
};

// Pairs with operator== so that TextPair can key a QHash; both fields enter the hash.
size_t qHash(const TextPair &pair, size_t seed = 0)
{
    return qHashMulti(seed, pair.counterpart, pair.message);
}

TextPair textsOf(const VurTransaction &movement)
{
    return {movement.counterpart.value_or(QString()), movement.message.value_or(QString())};
}

} // namespace

bool isKnownMerchantBrand(MerchantBrand brand)
{
    return brand != MerchantBrand::Generic && brand != MerchantBrand::Stripe;
}

// A strict order: the later date comes first, and on equal dates the smaller id comes first. Ids
// compare as text, so "a10" sorts before "a2".
bool SubscriptionPaymentGroup::newerFirst(const VurTransaction *a, const VurTransaction *b)
{
    if (a->date != b->date)
        return a->date > b->date;
    return a->id < b->id;
}

bool SubscriptionPaymentGroup::hasKnownBrand() const
{
    return isKnownMerchantBrand(brand);
}

SubscriptionPaymentGroup::Service SubscriptionPaymentGroup::serviceOf(const VurTransaction &movement)
{
    Naming naming = namingOf(movement.counterpart, movement.message);
    return {naming.brand, std::move(naming.foldedName), naming.prefix + QLatin1Char('|') + movement.currency};
}

QString SubscriptionPaymentGroup::serviceKey(MerchantBrand brand, const QString &foldedName, const QString &currency)
{
    return keyPrefix(brand, foldedName) + QLatin1Char('|') + currency;
}

bool SubscriptionPaymentGroup::isPayment(const VurTransaction &movement, Instant now)
{
    // NaN amounts and dates fail both comparisons.
    return movement.amount.isNegative() && movement.date <= now;
}

std::vector<SubscriptionPaymentGroup> SubscriptionPaymentGroup::collect(const QList<VurTransaction> &movements,
                                                                        Instant now)
{
    // Absent and empty texts resolve and fold alike.
    QHash<TextPair, Naming> namings;
    QHash<QString, std::size_t> groupAt;
    std::vector<SubscriptionPaymentGroup> groups;
    for (const VurTransaction &movement : movements) {
        // A whole history's walk: a run made for a screen that is gone stops here.
        DerivedRun::giveUpIfSupersededSometimes();
        if (!isPayment(movement, now))
            continue;
        // A text pair is named only on its first appearance. Later movements with the same texts
        // reuse the cached Naming.
        auto naming = namings.constFind(textsOf(movement));
        if (naming == namings.cend())
            naming = namings.insert(textsOf(movement), namingOf(movement.counterpart, movement.message));
        // For example, an unknown brand with folded name F in currency C gives the key "name:F|C".
        const QString key = naming->prefix + QLatin1Char('|') + movement.currency;
        auto at = groupAt.constFind(key);
        if (at == groupAt.cend()) {
            // groupAt stores an index into groups rather than a pointer, so lookups stay valid as
            // the vector grows.
            at = groupAt.insert(key, groups.size());
            groups.push_back(SubscriptionPaymentGroup{key, {}, MerchantBrand::Generic, {}});
        }
        // This is a pointer into the caller's list, so the group is usable only while that list
        // lives unchanged.
        groups[at.value()].payments.push_back(&movement);
    }
    for (SubscriptionPaymentGroup &group : groups) {
        // Sorting after all payments are added makes newest() the latest by date whatever the
        // input order was.
        std::sort(group.payments.begin(), group.payments.end(), DerivedRun::givingUp(newerFirst));
        // Every group holds at least one payment, so newest() is defined. Its texts were named in
        // the loop above, so operator[] finds the existing entry instead of inserting an empty
        // one.
        const Naming &newest = namings[textsOf(group.newest())];
        group.brand = newest.brand;
        group.foldedName = newest.foldedName;
    }
    return groups;
}

} // namespace zorvik
