#pragma once

#include "core/bank/vur_transaction.h"
#include "core/history/history_change.h"
#include "foundation/instant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

namespace zorvik {

// Finds a movement of a published list by its id and knows the list's currencies, brought
// up to date by what each change names instead of reading every movement again. It keeps
// only each id's date: in stored order (newest first, then id) the date and the id find
// the movement by bisection, however many movements came or went before it. A list in
// another order is still served, by a walk. The dates are kept by a 64-bit hash of the
// id, not by its text: the list the index was made for tells the ids apart, so a hash
// two ids share costs a look at the list, never a wrong answer.
class MovementIDIndex {
public:
    using KeyOf = quint64 (*)(QStringView id);
    // `keyOf` hashes an id: a test gives one that many ids share.
    explicit MovementIDIndex(KeyOf keyOf = hashOf) : m_keyOf(keyOf) {}

    // Reads the whole list.
    void rebuild(const QList<VurTransaction> &movements);
    // `after` is `before`, the list the index was made for, changed as `change` names.
    void update(const QList<VurTransaction> &before, const QList<VurTransaction> &after, const HistoryChange &change);

    // Where the first movement with this id stands in `movements`, the list the index
    // was made for.
    std::optional<qsizetype> position(const QList<VurTransaction> &movements, const QString &id) const;
    // Distinct currency codes, ascending.
    const QStringList &currencies() const { return m_currencies; }
    // How many distinct ids the list has.
    qsizetype size() const { return qsizetype(m_dates.size()); }
    // How many look-ups so far fell back to walking every movement (a list out of stored
    // order, or an index not made for it): for tests, which expect none in stored order.
    static quint64 walks() { return s_walks.load(std::memory_order_relaxed); }

    friend bool operator==(const MovementIDIndex &a, const MovementIDIndex &b)
    {
        return a.m_dates == b.m_dates && a.m_currencyCounts == b.m_currencyCounts && a.m_currencies == b.m_currencies;
    }

private:
    // The date of the first movement with an id, by the id's hash.
    struct Dated {
        quint64 key = 0;
        quint64 date = 0; // the seconds' bits: every date, not a number too, is one value
        friend bool operator==(const Dated &, const Dated &) = default;
        friend auto operator<=>(const Dated &, const Dated &) = default;
    };
    static quint64 hashOf(QStringView id);
    Dated datedOf(const VurTransaction &movement) const;
    // The first movement with `id` whose date is `date`'s, by bisection; else by a walk
    // over every movement when `walk`.
    static std::optional<qsizetype> rowOf(const QList<VurTransaction> &movements, const QString &id, quint64 date,
                                          bool walk);
    void count(const QString &currency);
    void uncount(const QString &currency);
    void sortCurrencies();

    KeyOf m_keyOf;
    std::vector<Dated> m_dates; // sorted; one for each distinct id
    QHash<QString, qsizetype> m_currencyCounts;
    QStringList m_currencies;
    bool m_currencySetMoved = false; // a code came or went during the update
    static inline std::atomic<quint64> s_walks{0}; // indexes are made and updated on workers too
};

} // namespace zorvik
