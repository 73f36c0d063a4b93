#pragma once

#include "core/design/merchant_brand.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <vector>

namespace zorvik {

struct VurTransaction;

// The past outgoing payments of one service, as the detector and the catalog both read
// them. Keys are costly (brand patterns, folding), so one call groups every payment once
// and both passes share the result. The payments point into the caller's list.
struct SubscriptionPaymentGroup {
    // What names the service of one payment.
    struct Service {
        MerchantBrand brand = MerchantBrand::Generic;
        QString foldedName; // the folded counterparty, empty when there is none
        QString key;
    };
    static Service serviceOf(const VurTransaction &movement);
    // The key of the service a payment's brand (resolved from its texts), folded counterparty
    // and currency name.
    static QString serviceKey(MerchantBrand brand, const QString &foldedName, const QString &currency);

    QString key;        // the service key
    QString foldedName; // the newest payment's folded counterparty
    MerchantBrand brand = MerchantBrand::Generic; // resolved from the newest payment
    std::vector<const VurTransaction *> payments; // newest first, ties by id as text

    const VurTransaction &newest() const { return *payments.front(); }
    bool hasKnownBrand() const;
    // A known brand or a counterparty name; payments naming neither are nobody's service.
    bool isNamed() const { return hasKnownBrand() || !foldedName.isEmpty(); }

    // Newest first, equal dates by movement id as text.
    static bool newerFirst(const VurTransaction *a, const VurTransaction *b);
    // Whole Prague days between two charges of one monthly service.
    static constexpr int shortestMonthlyGap = 25;
    static constexpr int longestMonthlyGap = 35;

    // Payments only: a number below zero dated no later than `now`.
    static bool isPayment(const VurTransaction &movement, Instant now);
    // Every payment among `movements`, grouped by service key.
    static std::vector<SubscriptionPaymentGroup> collect(const QList<VurTransaction> &movements, Instant now);
};

// Generic and Stripe name no service: the counterparty does.
bool isKnownMerchantBrand(MerchantBrand brand);

} // namespace zorvik
