#pragma once

#include "core/bank/vur_transaction.h"
#include "core/history/history_change.h"
#include "foundation/instant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// Finds a movement of a published list by its id and knows the list's currencies, brought
// up to date by what each change names instead of reading every movement again. It keeps
// only each id's date: in stored order (newest first, then id) the date and the id find
// the movement by bisection, however many movements came or went before it. A list in
// another order is still served, by a walk.
class MovementIDIndex {
public:
    // Reads the whole list.
    void rebuild(const QList<VurTransaction> &movements);
    // `after` is `before`, the list the index was made for, changed as `change` names.
    void update(const QList<VurTransaction> &before, const QList<VurTransaction> &after, const HistoryChange &change);

    // Where the first movement with this id stands in `movements`, the list the index
    // was made for.
    std::optional<qsizetype> position(const QList<VurTransaction> &movements, const QString &id) const;
    // Distinct currency codes, ascending.
    const QStringList &currencies() const { return m_currencies; }
    QSet<QString> ids() const;
    qsizetype size() const { return m_dates.size(); }

    friend bool operator==(const MovementIDIndex &a, const MovementIDIndex &b)
    {
        return a.m_dates == b.m_dates && a.m_currencyCounts == b.m_currencyCounts && a.m_currencies == b.m_currencies;
    }

private:
    void count(const QString &currency);
    void uncount(const QString &currency);
    void sortCurrencies();

    QHash<QString, Instant> m_dates; // id -> date of the first movement with it
    QHash<QString, qsizetype> m_currencyCounts;
    QStringList m_currencies;
    bool m_currencySetMoved = false; // a code came or went during the update
};

} // namespace zorvik
