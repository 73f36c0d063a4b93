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
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

namespace zorvik {

// The account's movements arranged for the reconciliation, so that a month's items
// and a review's candidates look only at the days around each due day. Made off the
// main thread whenever the movements, the scope, the own accounts or the aliases
// change; immutable afterwards but for texts folded on first use (safe across threads).
class ExpenseReconciliationIndex {
public:
    // What a payment test needs of one movement, kept together in date order.
    struct Entry {
        Instant date;
        qsizetype row = 0;
        int currency = -1; // see currencyCode()
        bool outgoing = false; // a number below zero
        bool transfer = false; // to or from one of the user's own accounts
    };

    // `serviceIDs`: the service id made with `scope` of each movement by row, as the
    // subscription values hold them; a movement without one there (nullptr, or beyond
    // the end) is hashed here unless it is an own transfer (which has no service). Empty:
    // every one is hashed.
    ExpenseReconciliationIndex(QList<VurTransaction> transactions, QString scope, TransferExclusionSet exclusions,
                               QMap<QString, QString> aliases, std::span<const QString *const> serviceIDs = {});

    ExpenseReconciliationIndex(const ExpenseReconciliationIndex &) = delete;
    ExpenseReconciliationIndex &operator=(const ExpenseReconciliationIndex &) = delete;

    const QList<VurTransaction> &transactions() const { return m_transactions; }
    const QString &scope() const { return m_scope; }
    const TransferExclusionSet &exclusions() const { return m_exclusions; }
    const QMap<QString, QString> &aliases() const { return m_aliases; }

    // The first row with this id, and the next row with the same id (-1: none).
    std::optional<qsizetype> rowOf(const QString &id) const;
    qsizetype nextRowWithSameID(qsizetype row) const { return m_nextWithID[size_t(row)]; }
    // -1 for a currency no movement has.
    int currencyCode(const QString &currency) const { return m_currencyCodes.value(currency, -1); }

    // Movements dated in [from, to), by date then row; movements without a usable date
    // are not listed.
    const Entry *lowerBound(Instant from) const;
    const Entry *entriesEnd() const { return m_byDate.data() + m_byDate.size(); }

    // Empty for an own transfer.
    const QString &serviceID(qsizetype row) const { return m_serviceIDs[size_t(row)]; }
    // The earliest date of an outgoing, non-transfer payment of the service in the currency.
    std::optional<Instant> earliestPayment(const QString &serviceID, const QString &currency) const;

    // Folds the texts of the movements dated in [from, to) that are not folded yet; after
    // it the two functions below read them without waiting.
    void foldTexts(Instant from, Instant to) const;
    // Title, message and alias, folded and joined with single spaces.
    const QString &searchText(qsizetype row) const;
    // What a movement search looks at: the bank texts and the alias, no note.
    MovementSearchQuery::Texts searchFields(qsizetype row) const;

private:
    struct Folded {
        bool done = false;
        std::optional<QString> alias;
        QString searchText;
        QString bankText;
    };

    QList<VurTransaction> m_transactions;
    QString m_scope;
    TransferExclusionSet m_exclusions;
    QMap<QString, QString> m_aliases;

    std::vector<Entry> m_byDate;
    std::vector<QString> m_serviceIDs;
    std::vector<std::pair<qint64, qsizetype>> m_byNumericID; // by id, then row
    QHash<QString, qsizetype> m_rowOfID;                      // ids that are no plain number
    std::vector<qsizetype> m_nextWithID;
    QHash<QString, int> m_currencyCodes;

    mutable QHash<QString, std::optional<Instant>> m_earliest; // by service id + "|" + currency
    mutable QMutex m_mutex;
    mutable std::vector<Folded> m_folded;
    mutable MovementSearchQuery::KnownFolds m_knownFolds;
    mutable CounterpartyIdentities m_identities;
};

} // namespace zorvik
