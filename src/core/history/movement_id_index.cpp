#include "core/history/movement_id_index.h"

#include "core/history/vur_history_store.h"
#include "foundation/text_hash.h"

#include <QSet>
#include <algorithm>
#include <bit>

namespace zorvik {

namespace {

quint64 dateBits(Instant date) { return std::bit_cast<quint64>(date.secondsSinceReference()); }

} // namespace

quint64 MovementIDIndex::hashOf(QStringView id)
{
    return textHash64(id);
}

MovementIDIndex::Dated MovementIDIndex::datedOf(const VurTransaction &movement) const
{
    return {m_keyOf(movement.id), dateBits(movement.date)};
}

void MovementIDIndex::rebuild(const QList<VurTransaction> &movements)
{
    m_currencyCounts.clear();
    // Rows by key: an id given twice is met within its key's run.
    struct Keyed {
        quint64 key;
        qsizetype row;
        auto operator<=>(const Keyed &) const = default;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(movements.size()));
    for (qsizetype row = 0; row < movements.size(); ++row)
        keyed.push_back({m_keyOf(movements.at(row).id), row});
    std::sort(keyed.begin(), keyed.end());
    std::vector<Dated> dates;
    dates.reserve(keyed.size());
    for (auto run = keyed.cbegin(); run != keyed.cend();) {
        const auto end = std::find_if(run, keyed.cend(), [&](const Keyed &k) { return k.key != run->key; });
        for (auto it = run; it != end; ++it) {
            const VurTransaction &movement = movements.at(it->row);
            // The first movement with an id wins.
            if (std::any_of(run, it, [&](const Keyed &k) { return movements.at(k.row).id == movement.id; }))
                continue;
            dates.push_back({it->key, dateBits(movement.date)});
            ++m_currencyCounts[movement.currency];
        }
        run = end;
    }
    // Ordered by key already; dates within a key only where two ids share one.
    if (!std::is_sorted(dates.cbegin(), dates.cend()))
        std::sort(dates.begin(), dates.end());
    m_dates = std::move(dates);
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
    // Everything is decided against the index as it was made for `before`; the dates that
    // go and come are applied together at the end.
    std::vector<Dated> gone;
    std::vector<Dated> added;
    QSet<QString> left; // ids whose date goes or is looked at again
    // A changed movement mostly keeps its date (a new category): it is looked for there.
    QHash<QString, quint64> formerDates;
    const auto leave = [&](const QString &id, bool remember) {
        if (left.contains(id))
            return;
        const std::optional<qsizetype> at = position(before, id);
        if (!at)
            return;
        left.insert(id);
        const VurTransaction &movement = before.at(*at);
        uncount(movement.currency);
        if (remember)
            formerDates.insert(id, dateBits(movement.date));
        else
            gone.push_back(datedOf(movement));
    };
    for (const QString &id : change.removed)
        leave(id, false);
    for (const QString &id : change.changed)
        leave(id, true);

    QSet<QString> sought = change.added;
    QSet<QString> kept; // changed ids still first at their date
    for (auto it = formerDates.cbegin(); it != formerDates.cend(); ++it) {
        // One not at its former date (moved, or a list out of stored order) is sought below,
        // in the one walk that finds the new movements.
        const std::optional<qsizetype> at = rowOf(after, it.key(), it.value(), false);
        if (at && dateBits(after.at(*at).date) == it.value()) {
            count(after.at(*at).currency);
            kept.insert(it.key());
            continue;
        }
        gone.push_back({m_keyOf(it.key()), it.value()});
        sought.insert(it.key());
    }
    QSet<QString> inserted;
    const auto held = [&](const QString &id) {
        if (inserted.contains(id) || kept.contains(id))
            return true;
        return !left.contains(id) && position(before, id).has_value();
    };
    // New movements are mostly the newest: the walk from the front ends once it found them.
    for (qsizetype i = 0; i < after.size() && !sought.isEmpty(); ++i) {
        const VurTransaction &movement = after.at(i);
        if (!sought.remove(movement.id) || held(movement.id))
            continue;
        added.push_back(datedOf(movement));
        inserted.insert(movement.id);
        count(movement.currency);
    }

    if (!gone.empty()) {
        std::sort(gone.begin(), gone.end());
        auto next = gone.cbegin();
        auto write = m_dates.begin();
        for (auto read = m_dates.begin(); read != m_dates.end(); ++read) {
            while (next != gone.cend() && *next < *read)
                ++next;
            if (next != gone.cend() && *next == *read) {
                ++next;
                continue;
            }
            *write++ = *read;
        }
        m_dates.erase(write, m_dates.end());
    }
    if (!added.empty()) {
        std::sort(added.begin(), added.end());
        size_t from = m_dates.size();
        size_t to = from + added.size();
        // A little room for the next syncs, not the doubling a vector would take.
        if (m_dates.capacity() < to)
            m_dates.reserve(to + to / 32);
        m_dates.resize(to);
        // Merged from the back, in place.
        for (size_t next = added.size(); next > 0;) {
            if (from > 0 && added[next - 1] < m_dates[from - 1])
                m_dates[--to] = m_dates[--from];
            else
                m_dates[--to] = added[--next];
        }
    }
    if (m_currencySetMoved)
        sortCurrencies();
}

std::optional<qsizetype> MovementIDIndex::rowOf(const QList<VurTransaction> &movements, const QString &id,
                                                quint64 date, bool walk)
{
    const Instant at(std::bit_cast<double>(date));
    const auto before = [&](const VurTransaction &movement) {
        if (movement.date != at)
            return movement.date > at;
        return compareNumericText(movement.id, id) > 0;
    };
    const auto first = std::partition_point(movements.cbegin(), movements.cend(), before);
    // Ids that differ only in leading zeros compare equal: the run of them is looked through.
    for (auto it = first; it != movements.cend() && it->date == at && compareNumericText(it->id, id) == 0; ++it) {
        if (it->id == id)
            return it - movements.cbegin();
    }
    if (!walk)
        return std::nullopt;
    // Not in stored order.
    s_walks.fetch_add(1, std::memory_order_relaxed);
    for (qsizetype i = 0; i < movements.size(); ++i) {
        if (movements.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> MovementIDIndex::position(const QList<VurTransaction> &movements, const QString &id) const
{
    const Dated sought{m_keyOf(id), 0};
    const auto [first, last] = std::equal_range(m_dates.cbegin(), m_dates.cend(), sought,
                                                [](const Dated &a, const Dated &b) { return a.key < b.key; });
    if (first == last)
        return std::nullopt;
    // More than one date only where another id has the same key.
    for (auto it = first; it != last; ++it)
        if (const std::optional<qsizetype> row = rowOf(movements, id, it->date, std::next(it) == last))
            return row;
    return std::nullopt;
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
