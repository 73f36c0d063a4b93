#include "core/history/movement_id_index.h"

#include "core/history/vur_history_store.h"

#include <algorithm>

namespace zorvik {

void MovementIDIndex::rebuild(const QList<VurTransaction> &movements)
{
    m_dates.clear();
    m_dates.reserve(movements.size());
    m_currencyCounts.clear();
    for (const VurTransaction &movement : movements) {
        if (m_dates.contains(movement.id)) // the first movement with an id wins
            continue;
        m_dates.insert(movement.id, movement.date);
        ++m_currencyCounts[movement.currency];
    }
    sortCurrencies();
}

void MovementIDIndex::update(const QList<VurTransaction> &before, const QList<VurTransaction> &after,
                             const HistoryChange &change)
{
    if (change.wholeHistory) {
        rebuild(after);
        return;
    }
    m_currencySetMoved = false;
    // A changed movement mostly keeps its date (a new category): it is looked for there.
    QHash<QString, Instant> formerDates;
    const auto leave = [&](const QString &id, bool remember) {
        const auto found = m_dates.constFind(id);
        if (found == m_dates.cend())
            return;
        if (const std::optional<qsizetype> at = position(before, id))
            uncount(before.at(*at).currency);
        if (remember)
            formerDates.insert(id, found.value());
        m_dates.erase(found);
    };
    for (const QString &id : change.removed)
        leave(id, false);
    for (const QString &id : change.changed)
        leave(id, true);

    QSet<QString> sought = change.added;
    for (auto it = formerDates.cbegin(); it != formerDates.cend(); ++it) {
        m_dates.insert(it.key(), it.value());
        const std::optional<qsizetype> at = position(after, it.key());
        if (at && after.at(*at).date == it.value()) {
            count(after.at(*at).currency);
            continue;
        }
        m_dates.remove(it.key());
        sought.insert(it.key());
    }
    // New movements are mostly the newest: the walk from the front ends once it found them.
    for (qsizetype i = 0; i < after.size() && !sought.isEmpty(); ++i) {
        const VurTransaction &movement = after.at(i);
        if (!sought.remove(movement.id) || m_dates.contains(movement.id))
            continue;
        m_dates.insert(movement.id, movement.date);
        count(movement.currency);
    }
    if (m_currencySetMoved)
        sortCurrencies();
}

std::optional<qsizetype> MovementIDIndex::position(const QList<VurTransaction> &movements, const QString &id) const
{
    const auto found = m_dates.constFind(id);
    if (found == m_dates.cend())
        return std::nullopt;
    const Instant date = found.value();
    const auto before = [&](const VurTransaction &movement) {
        if (movement.date != date)
            return movement.date > date;
        return compareNumericText(movement.id, id) > 0;
    };
    const auto first = std::partition_point(movements.cbegin(), movements.cend(), before);
    // Ids that differ only in leading zeros compare equal: the run of them is looked through.
    for (auto it = first; it != movements.cend() && it->date == date && compareNumericText(it->id, id) == 0; ++it) {
        if (it->id == id)
            return it - movements.cbegin();
    }
    // Not in stored order.
    for (qsizetype i = 0; i < movements.size(); ++i) {
        if (movements.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

QSet<QString> MovementIDIndex::ids() const
{
    QSet<QString> ids;
    ids.reserve(m_dates.size());
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

void MovementIDIndex::count(const QString &currency)
{
    auto found = m_currencyCounts.find(currency);
    if (found == m_currencyCounts.end()) {
        m_currencyCounts.insert(currency, 1);
        m_currencySetMoved = true;
        return;
    }
    ++found.value();
}

void MovementIDIndex::uncount(const QString &currency)
{
    const auto found = m_currencyCounts.find(currency);
    if (found == m_currencyCounts.end())
        return;
    if (--found.value() > 0)
        return;
    m_currencyCounts.erase(found);
    m_currencySetMoved = true;
}

void MovementIDIndex::sortCurrencies()
{
    m_currencies = m_currencyCounts.keys();
    m_currencies.sort();
}

} // namespace zorvik
