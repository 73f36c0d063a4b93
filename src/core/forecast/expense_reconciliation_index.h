#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_search_query.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/instant.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace zorvik {

// The account's movements arranged for the reconciliation, so that a month's items
// and a review's candidates look only at the days around each due day. Made off the
// main thread whenever the movements, the scope, the own accounts or the aliases
// change; immutable afterwards but for texts folded on first use (safe across threads).
class ExpenseReconciliationIndex {
public:
    // `serviceIDs`: movement id -> service id made with `scope`, as the subscription
    // values hold them; a movement missing there is hashed here unless it is an own
    // transfer (which has no service). Empty: every one is hashed.
    ExpenseReconciliationIndex(QList<VurTransaction> transactions, QString scope, TransferExclusionSet exclusions,
                               QMap<QString, QString> aliases, const QHash<QString, QString> &serviceIDs = {});

    ExpenseReconciliationIndex(const ExpenseReconciliationIndex &) = delete;
    ExpenseReconciliationIndex &operator=(const ExpenseReconciliationIndex &) = delete;

    const QList<VurTransaction> &transactions() const { return m_transactions; }
    const QString &scope() const { return m_scope; }
    const TransferExclusionSet &exclusions() const { return m_exclusions; }
    const QMap<QString, QString> &aliases() const { return m_aliases; }

    // The first row with this id.
    std::optional<qsizetype> rowOf(const QString &id) const;
    // Rows dated in [from, to), by date then row.
    template <typename F>
    void forEachRow(Instant from, Instant to, F &&visit) const
    {
        auto it = std::lower_bound(m_byDate.cbegin(), m_byDate.cend(), from,
                                   [this](qsizetype row, Instant t) { return m_transactions.at(row).date < t; });
        for (; it != m_byDate.cend() && m_transactions.at(*it).date < to; ++it)
            visit(*it);
    }

    bool isTransfer(qsizetype row) const { return m_transfer[size_t(row)]; }
    // Empty for an own transfer.
    const QString &serviceID(qsizetype row) const { return m_serviceIDs[size_t(row)]; }
    // The earliest date of an outgoing, non-transfer payment of the service in the currency.
    std::optional<Instant> earliestPayment(const QString &serviceID, const QString &currency) const;

    // Title, message and alias, folded and joined with single spaces.
    QString searchText(qsizetype row) const;
    // What a movement search looks at: the bank texts and the alias, no note.
    MovementSearchQuery::Texts searchFields(qsizetype row) const;

private:
    struct Folded {
        std::optional<std::optional<QString>> alias;
        std::optional<QString> searchText;
        std::optional<QString> bankText;
    };
    const std::optional<QString> &aliasOf(qsizetype row) const; // under m_mutex

    QList<VurTransaction> m_transactions;
    QString m_scope;
    TransferExclusionSet m_exclusions;
    QMap<QString, QString> m_aliases;

    std::vector<qsizetype> m_byDate; // rows with a finite date
    std::vector<bool> m_transfer;
    std::vector<QString> m_serviceIDs;
    QHash<QString, qsizetype> m_rowOfID;
    QHash<QString, Instant> m_earliest; // by service id + "|" + currency

    mutable QMutex m_mutex;
    mutable std::vector<Folded> m_folded;
    mutable MovementSearchQuery::KnownFolds m_knownFolds;
    mutable CounterpartyIdentities m_identities;
};

} // namespace zorvik
