// What the history store's writes changed, and the shown history brought up to date by it.
#include "core/history/vur_history_store.h"
#include "foundation/text_set_lookup.h"

#include <QHash>
#include <algorithm>
#include <type_traits>

namespace zorvik {

HistoryChange VurHistoryStore::takeChange()
{
    const HistoryDatabase::Journal journal = m_database->takeJournal();
    HistoryChange change;
    if (m_selectionMoved || journal.clearedAll || !journal.clearedAccounts.isEmpty()) {
        m_selectionMoved = false;
        return HistoryChange::everything();
    }
    change.account = journal.snapshots;
    change.syncMeta = journal.syncMetas;
    change.coverage = journal.syncMetas;
    change.categories = journal.categories;
    change.rules = journal.rules;
    change.reserves = journal.reserves;

    const std::optional<SyncMeta> selected = selectedMeta();
    if (!selected)
        return change;
    const QString &key = selected->accountKey;
    const QList<QString> insertedIDs = journal.inserted.value(key);
    const QList<QString> removedIDs = journal.removed.value(key);
    const QSet<QString> inserted(insertedIDs.cbegin(), insertedIDs.cend());
    const QSet<QString> removed(removedIDs.cbegin(), removedIDs.cend());
    // An id written more than once lands in the same set each time.
    for (const QString &id : journal.written.value(key)) {
        const bool wasInserted = inserted.contains(id);
        const bool wasRemoved = removed.contains(id);
        if (wasInserted && !wasRemoved)
            change.added.insert(id);
        else if (wasRemoved && !wasInserted)
            change.removed.insert(id);
        else
            change.changed.insert(id);
    }
    for (const qint64 row : journal.categorisedRows) {
        const std::optional<BankTransaction> record = m_database->transaction(row);
        if (record && record->accountKey == key && !change.added.contains(record->vurID))
            change.changed.insert(record->vurID);
    }
    return change;
}

namespace {

// `list` (the published movements, or a private copy of them) with the movements at
// `at` replaced by `fresh` (sorted), in the order read() gives.
template <typename List>
QList<VurTransaction> patchedMovements(List &&list, const QHash<QString, qsizetype> &at,
                                       const QList<VurTransaction> &fresh)
{
    constexpr bool owned = !std::is_lvalue_reference_v<List>;
    if constexpr (owned) {
        // A movement whose date and id stay keeps its place (a row updated in place keeps
        // its turn among equals too), and new movements before every stored one (the usual
        // synchronisation) go in front: the copy is edited where it stands, its room at
        // the front taking the new ones.
        qsizetype kept = 0;
        const bool editable = std::all_of(fresh.cbegin(), fresh.cend(), [&](const VurTransaction &movement) {
            const auto old = at.constFind(movement.id);
            if (old != at.cend()) {
                ++kept;
                return list.at(*old).date == movement.date;
            }
            return list.isEmpty() || storedOrderBefore(movement, list.constFirst());
        });
        if (editable && kept == at.size()) {
            for (const VurTransaction &movement : fresh) {
                if (const auto old = at.constFind(movement.id); old != at.cend())
                    list[*old] = movement;
            }
            for (auto movement = fresh.crbegin(); movement != fresh.crend(); ++movement) {
                if (!at.contains(movement->id))
                    list.prepend(*movement);
            }
            return std::move(list);
        }
    } else {
        // Movements changed where they stand (a category): one copy made at once and
        // edited costs less than merging movement by movement.
        const bool inPlace = at.size() == fresh.size()
                             && std::all_of(fresh.cbegin(), fresh.cend(), [&](const VurTransaction &movement) {
                                    const auto old = at.constFind(movement.id);
                                    return old != at.cend() && list.at(*old).date == movement.date;
                                });
        if (inPlace)
            return patchedMovements(QList<VurTransaction>(list.cbegin(), list.cend()), at, fresh);
    }
    QList<bool> dropped(list.size(), false);
    for (const qsizetype i : at)
        dropped[i] = true;
    QList<VurTransaction> after;
    after.reserve(list.size() - at.size() + fresh.size());
    auto next = fresh.cbegin();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (dropped.at(i))
            continue;
        while (next != fresh.cend() && storedOrderBefore(*next, list.at(i)))
            after.append(*next++);
        if constexpr (owned)
            after.append(std::move(list[i]));
        else
            after.append(list.at(i));
    }
    while (next != fresh.cend())
        after.append(*next++);
    if constexpr (owned)
        SpareCopy<QList<VurTransaction>>::discard(std::move(list));
    return after;
}

} // namespace

VurHistoryStore::SpareMovements VurHistoryStore::spareOf(const QList<VurTransaction> &transactions)
{
    // Room at the front for the movements of the next synchronisations.
    constexpr qsizetype room = 1024;
    SpareMovements spare;
    spare.transactions.reserve(transactions.size() + room);
    spare.transactions.resize(room);
    spare.transactions.append(transactions);
    spare.transactions.remove(0, room);
    spare.idKeys.reserve(size_t(transactions.size()));
    for (const VurTransaction &movement : transactions)
        spare.idKeys.push_back(quint16(TextSetLookup::key(movement.id)));
    return spare;
}

void VurHistoryStore::prepareSpare(const QList<VurTransaction> &transactions)
{
    m_spareMovements.prepare(transactions, &VurHistoryStore::spareOf);
}

void VurHistoryStore::expectPatches()
{
    m_patching = true;
    if (m_lastRead && !m_database->inTransaction() && m_lastRead->stamp == m_database->changeStamp())
        prepareSpare(m_lastRead->transactions);
}

StoredVurHistory VurHistoryStore::patched(const StoredVurHistory &published, const HistoryChange &change)
{
    m_patching = true;
    if (change.wholeHistory)
        return read();
    StoredVurHistory history = published;
    if (change.categories)
        history.categories = categoryValues();
    if (change.rules)
        history.rules = ruleValues();

    const bool header = change.account || change.syncMeta || change.coverage || change.reserves;
    if (!header && !change.touchesMovements())
        return history;
    const std::optional<SyncMeta> selected = selectedMeta();
    // Another account, or none any more: nothing of the published one is kept.
    if (!selected || published.accountKey != selected->accountKey)
        return read();
    const QString key = selected->accountKey;
    if (change.account || change.syncMeta || change.coverage) {
        const QList<AccountSnapshot> snapshots = m_database->snapshots(key);
        if (snapshots.isEmpty())
            throw VurHistoryError::unreadable();
        history.account = snapshots.first().value();
        history.lastSuccessAt = selected->lastSuccessAt;
        history.bookmarkUsable = selected->bookmarkUsable;
        history.revision = selected->revision;
        history.coverage = selected->coverage();
    }
    if (change.reserves)
        history.reserves = reserveValues(key);
    if (!change.touchesMovements())
        return history;

    QList<VurTransaction> fresh;
    const QSet<QString> touched = change.movementIDs();
    for (const QString &id : touched) {
        if (std::optional<VurTransaction> value = m_database->movementValue(key, id))
            fresh.append(std::move(*value));
    }
    std::sort(fresh.begin(), fresh.end(), storedOrderBefore);

    const QList<VurTransaction> &before = published.transactions;
    // The copy made on a worker since the last change, if it is of this list.
    std::optional<SpareMovements> own = m_spareMovements.take(before);
    // Where the named movements stand in the published list.
    QHash<QString, qsizetype> at;
    at.reserve(touched.size());
    const TextSetLookup touchedIDs(touched);
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString &id = before.at(i).id;
        if (!(own ? touchedIDs.contains(id, own->idKeys[size_t(i)]) : touchedIDs.contains(id)))
            continue;
        // An id stored twice (rows of an old version) is found once by its id: only a
        // full read shows both.
        if (at.contains(id)) {
            if (own)
                SpareCopy<QList<VurTransaction>, SpareMovements>::discard(std::move(*own));
            return read();
        }
        at.insert(id, i);
    }
    // Rows written again with the same values leave the published list as it was.
    const bool same = at.size() == fresh.size()
                      && std::all_of(fresh.cbegin(), fresh.cend(), [&](const VurTransaction &movement) {
                             const auto old = at.constFind(movement.id);
                             return old != at.cend() && before.at(*old) == movement;
                         });
    if (same) {
        if (own)
            m_spareMovements.giveBack(before, std::move(*own));
    } else {
        // The copy is edited instead of copying every movement here.
        if (own)
            history.transactions = patchedMovements(std::move(own->transactions), at, fresh);
        else
            history.transactions = patchedMovements(before, at, fresh);
        prepareSpare(history.transactions);
    }
    // What read() would give now: kept for the next read, so that the checks of the
    // next operation share this list instead of reading every row again.
    if (!m_database->inTransaction())
        m_lastRead = ReadMovements{key, m_database->changeStamp(), history.transactions};
    return history;
}

} // namespace zorvik
