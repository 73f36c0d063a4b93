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
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zorvik {

struct HistoryChange;
struct SubscriptionBasis;
struct SubscriptionPaymentRows;
class TransferExclusionSet;

// Movement id -> service id of the movements some subscription values were made of, own
// transfers left out. Read from what the values found each movement to be, so that no
// table of every movement is kept beside them.
class SubscriptionServiceIDs {
public:
    SubscriptionServiceIDs() = default;

    // By row of `movements`: the service id of each, or nullptr for an own transfer and for
    // a movement the values were not made of. Row by row when `movements` are the ones the
    // values were made of, as they mostly are; else by id. Points into these values.
    std::vector<const QString *> of(const QList<VurTransaction> &movements) const;
    // Every movement's, as a table.
    QHash<QString, QString> toHash() const;

    friend bool operator==(const SubscriptionServiceIDs &a, const SubscriptionServiceIDs &b)
    {
        return a.m_basis == b.m_basis || a.toHash() == b.toHash();
    }

private:
    friend struct SubscriptionSnapshot;
    explicit SubscriptionServiceIDs(std::shared_ptr<const SubscriptionBasis> basis) : m_basis(std::move(basis)) {}
    // Of the movement at `row` of the values.
    const QString *ofRow(size_t row) const;

    std::shared_ptr<const SubscriptionBasis> m_basis;
};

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
    // By row of the movements it was made from: an own transfer or an excluded service;
    // empty when none is. The movements themselves are not kept: published values would
    // hold a replaced history until the next ones are made.
    std::vector<bool> leftOut;
    SubscriptionServiceIDs serviceIDs;

    // What each movement was found to be (its service, an own transfer or not), kept so
    // that the next update names again only the movements a change touched.
    std::shared_ptr<const SubscriptionBasis> basis;
    // The payments of each service as grouped for the entries, kept so that a figure over
    // the same movements reads them instead of every movement.
    std::shared_ptr<const SubscriptionPaymentRows> paymentRows;
    // The caller's revision of the movements this was made from.
    quint64 revision = 0;

    // The memory held by `basis` for naming the movements (the texts told, names and
    // facts), roughly.
    qsizetype basisBytes() const;

    // `movements` (the ones these values were made of) with own transfers and the
    // excluded services left out. Made anew on each call, so that no second list of the
    // whole history is kept: call it on a worker.
    QList<VurTransaction> transactions(const QList<VurTransaction> &movements) const;
    // How many movements these values were made of.
    qsizetype movementCount() const;

    static SubscriptionSnapshot make(const Inputs &inputs, Instant now);
    // The same as make(inputs, now), building on `previous`: `change` names every movement
    // added, changed or removed since the movements `previous` was made from.
    static SubscriptionSnapshot update(const SubscriptionSnapshot &previous, const HistoryChange &change,
                                       const Inputs &inputs, Instant now);

    // How these values named the service of each movement, for a figure over the same
    // movements that would otherwise name every one of them again (the costly part).
    // Reads the snapshot it came from: keep that alive while using it.
    class Naming {
    public:
        struct Row {
            MerchantBrand brand = MerchantBrand::Generic;
            const QString *foldedName = nullptr; // as SubscriptionPaymentGroup::serviceOf folds it
            int service = -1;                    // below serviceCount()
            bool transfer = false;               // an own transfer
            bool outgoing = false;               // an amount below zero
        };
        // Of row `row` of the movements asked about.
        Row row(qsizetype row) const;
        int serviceCount() const;
        const QString &serviceKey(int service) const;
        const QString &serviceID(int service) const;

    private:
        friend struct SubscriptionSnapshot;
        explicit Naming(const SubscriptionBasis &basis) : m_basis(&basis) {}
        const SubscriptionBasis *m_basis;
    };
    // Only when these values were made of as many movements as `transactions` has, with the
    // same own accounts and scope. The caller vouches that they are the same movements
    // (by the revision the values were made for): the values keep no list to compare.
    std::optional<Naming> naming(const QList<VurTransaction> &transactions, const TransferExclusionSet &exclusions,
                                 const QString &scope) const;

    // The payments of each service (by service of the naming, own transfers left out,
    // excluded services kept), newest first, as rows of the movements asked about.
    class Payments {
    public:
        std::span<const qint32> of(int service) const;

    private:
        friend struct SubscriptionSnapshot;
        explicit Payments(const SubscriptionPaymentRows &rows) : m_rows(&rows) {}
        const SubscriptionPaymentRows *m_rows;
    };
    // Only where naming() is, and when the payments due at `now` are the ones that were due
    // when these values were made (no payment's date lies between the two).
    std::optional<Payments> payments(const QList<VurTransaction> &transactions, const TransferExclusionSet &exclusions,
                                     const QString &scope, Instant now) const;

    // Decided excluded, or paused or ended, whether listed or not.
    static QSet<QString> excludedIDs(const SubscriptionDecisionMap &decisions, const SubscriptionDetailsMap &details);

    // The figures only: how they were made does not count.
    friend bool operator==(const SubscriptionSnapshot &a, const SubscriptionSnapshot &b)
    {
        return a.entries == b.entries && a.costs == b.costs && a.priceChanges == b.priceChanges
               && a.leftOut == b.leftOut && a.movementIDs() == b.movementIDs() && a.serviceIDs == b.serviceIDs;
    }

private:
    // The ids of the movements these values were made of, by row.
    const std::vector<QString> &movementIDs() const;
};

} // namespace zorvik
