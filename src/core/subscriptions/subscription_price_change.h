#pragma once

#include "core/bank/vur_transaction.h"
#include "core/subscriptions/subscription_decision.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <vector>

namespace zorvik {

struct SubscriptionEntry;
struct SubscriptionPaymentGroup;
class TransferExclusionSet;

// A confirmed subscription charged noticeably more in its latest payment than in the
// two steady payments before it. The review queue stores its marks under `id`, so the
// id must come out the same on every launch for the same payments.
struct SubscriptionPriceChange {
    QString id; // 64 lower-case hex digits, the fingerprint of the three payments
    QString title;
    QString currency;
    SubscriptionCadence cadence = SubscriptionCadence::Monthly;
    Decimal previous; // magnitude of the second newest payment
    Decimal current;  // magnitude of the newest payment
    QList<VurTransaction> rows; // the three payments compared, newest first

    // At most one per entry, newest payment first, then by id. `scope` must be the one
    // the entries' ids were made with.
    static QList<SubscriptionPriceChange> make(const QList<SubscriptionEntry> &entries,
                                               const QList<VurTransaction> &transactions, const QString &scope,
                                               const TransferExclusionSet &exclusions, Instant now);
    // The same from the payments of the movements without own transfers, as
    // SubscriptionPaymentGroup::collect grouped them.
    static QList<SubscriptionPriceChange> make(const QList<SubscriptionEntry> &entries,
                                               const std::vector<SubscriptionPaymentGroup> &groups,
                                               const QString &scope);

    // The digest of scope, service id, cadence and five parts of each payment, each part
    // written as its UTF-8 byte length, ":" and itself.
    static QString fingerprintText(const QString &scope, const QString &serviceID, SubscriptionCadence cadence,
                                   const QList<VurTransaction> &rows);
    static QString fingerprint(const QString &scope, const QString &serviceID, SubscriptionCadence cadence,
                               const QList<VurTransaction> &rows);

    friend bool operator==(const SubscriptionPriceChange &, const SubscriptionPriceChange &) = default;
};

} // namespace zorvik
