// What the history store's writes changed, and the shown history brought up to date by it.
#include "core/history/vur_history_store.h"
#include "core/history/front_room.h"
#include "foundation/text_set_lookup.h"

#include <QHash>
#include <algorithm>
#include <atomic>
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
    // The batch names the rows it recategorised: none of them is read again here.
    for (const QString &id : journal.categorised.value(key)) {
        if (!change.added.contains(id) && !change.removed.contains(id))
            change.changed.insert(id);
    }
    return change;
}

namespace {

// How many movements `fresh` adds in front of `list` when that is all it does besides
// changing movements where they stand: each one named is still there with its date, none
// goes, and every new one comes before every stored one (the usual synchronisation), so
// that every movement of `list` keeps its place behind the new ones. None otherwise.
std::optional<qsizetype> frontAdded(const QList<VurTransaction> &list, const QHash<QString, qsizetype> &at,
                                    const QList<VurTransaction> &fresh)
{
    qsizetype kept = 0;
    const bool fits = std::all_of(fresh.cbegin(), fresh.cend(), [&](const VurTransaction &movement) {
        const auto old = at.constFind(movement.id);
        if (old != at.cend()) {
            ++kept;
            return list.at(*old).date == movement.date;
        }
        return list.isEmpty() || storedOrderBefore(movement, list.constFirst());
    });
    if (!fits || kept != at.size())
        return std::nullopt;
    return fresh.size() - kept;
}

std::atomic<qint64> wholeCopies{0};
std::atomic<qint64> idsRead{0};

bool isSameList(const QList<VurTransaction> &a, const QList<VurTransaction> &b)
{
    return !a.isEmpty() && a.constData() == b.constData() && a.size() == b.size();
}

// `list` (the published movements, or a private copy of them with `room` free places in
// front) with the movements at `at` replaced by `fresh` (sorted), in the order read()
// gives; `room` is then the result's.
template <typename List>
QList<VurTransaction> patchedMovements(List &&list, qsizetype &room, const QHash<QString, qsizetype> &at,
                                       const QList<VurTransaction> &fresh)
{
    constexpr bool owned = !std::is_lvalue_reference_v<List>;
    const std::optional<qsizetype> added = frontAdded(list, at, fresh);
    if constexpr (owned) {
        // A movement whose date and id stay keeps its place (a row updated in place keeps
        // its turn among equals too), and new ones in front take the copy's room there:
        // the copy is edited where it stands.
        if (added) {
            if (*added > room)
                regrow(list, room, *added);
            for (const VurTransaction &movement : fresh) {
                if (const auto old = at.constFind(movement.id); old != at.cend())
                    list[*old] = movement;
            }
            for (auto movement = fresh.crbegin(); movement != fresh.crend(); ++movement) {
                if (!at.contains(movement->id))
                    list.prepend(*movement);
            }
            room -= *added;
            return std::move(list);
        }
    } else {
        // Movements changed where they stand (a category): one copy made at once and
        // edited costs less than merging movement by movement.
        if (added == qsizetype(0)) {
            ++wholeCopies;
            return patchedMovements(QList<VurTransaction>(list.cbegin(), list.cend()), room, at, fresh);
        }
        ++wholeCopies;
    }
    room = 0;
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

qint64 VurHistoryStore::wholeCopiesMade()
{
    return wholeCopies.load();
}

qint64 VurHistoryStore::publishedIDsRead()
{
    return idsRead.load();
}

VurHistoryStore::SpareMovements VurHistoryStore::spareOf(const QList<VurTransaction> &transactions)
{
    return spareOf(transactions, [] { return true; });
}

VurHistoryStore::SpareMovements VurHistoryStore::spareOf(const QList<VurTransaction> &transactions,
                                                         const std::function<bool()> &goOn)
{
    // Movements copied between two questions whether to go on.
    constexpr qsizetype step = 4096;
    SpareMovements spare{listWithRoom(transactions.size()), {}, roomInFront};
    spare.idKeys.reserve(size_t(transactions.size()));
    for (qsizetype copied = 0; copied < transactions.size();) {
        if (!goOn()) {
            freeFront(spare.transactions);
            return spare;
        }
        copyOn(spare, transactions, std::min(transactions.size(), copied + step));
        copied = qsizetype(spare.idKeys.size());
    }
    ++wholeCopies;
    freeFront(spare.transactions);
    return spare;
}

void VurHistoryStore::putInFront(SpareMovements &own, const QList<VurTransaction> &published, qsizetype count)
{
    std::vector<quint16> keys;
    keys.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        keys.push_back(quint16(TextSetLookup::key(published.at(i).id)));
    own.idKeys.insert(own.idKeys.begin(), keys.cbegin(), keys.cend());
    if (count > own.frontRoom)
        regrow(own.transactions, own.frontRoom, count);
    for (qsizetype i = count - 1; i >= 0; --i)
        own.transactions.prepend(published.at(i));
    own.frontRoom -= count;
}

void VurHistoryStore::catchUp(Candidate &candidate, const QList<VurTransaction> &published,
                              const std::atomic<bool> *wanted)
{
    // On a worker the room is made by a copy that a change coming meanwhile stops: the
    // change then takes the list without room rather than wait for a whole history to move.
    const auto makeRoom = [&](qsizetype needed) {
        regrownUnlessStopped(candidate.list.transactions, candidate.list.frontRoom,
                             [wanted] { return wanted->load(); }, needed);
    };
    if (wanted && candidate.added > candidate.list.frontRoom)
        makeRoom(candidate.added);
    if (candidate.added > 0)
        putInFront(candidate.list, published, candidate.added);
    for (const qsizetype i : std::as_const(candidate.differing))
        candidate.list.transactions[i] = published.at(i);
    // The next synchronisation's room is made now, not on the main thread then.
    if (wanted && candidate.list.frontRoom < roomInFront / 2)
        makeRoom(0);
}

void VurHistoryStore::discard(std::vector<Candidate> &&candidates)
{
    for (Candidate &candidate : candidates)
        SpareCopy<QList<VurTransaction>, SpareMovements>::discard(std::move(candidate.list));
    candidates.clear();
}

void VurHistoryStore::copyOn(SpareMovements &spare, const QList<VurTransaction> &transactions, qsizetype end)
{
    // Each id's key while its text is at hand: copying the movement has just read it.
    for (auto copied = qsizetype(spare.idKeys.size()); copied < end; ++copied) {
        const VurTransaction &movement = transactions.at(copied);
        spare.transactions.append(movement);
        spare.idKeys.push_back(quint16(TextSetLookup::key(movement.id)));
    }
}

void VurHistoryStore::prepareSpare(const QList<VurTransaction> &transactions)
{
    // The list kept for recycling is already one of the store's own for this list.
    if (m_recycled && isSameList(m_recycled->of, transactions))
        return;
    dropRecycled();
    if (m_spareMovements.isPreparedFrom(transactions))
        return;
    stopWaitingForReuse();
    if (DerivedValueSignals::isSynchronousEverywhere()) {
        m_spareMovements.prepare(transactions, [](const QList<VurTransaction> &list) { return spareOf(list); });
        return;
    }
    // Stopped when a change comes first: what it copied is finished then, not thrown away.
    m_reuseWanted = std::make_shared<std::atomic<bool>>(true);
    m_spareMovements.prepare(transactions, [wanted = m_reuseWanted](const QList<VurTransaction> &list) {
        return spareOf(list, [&] { return wanted->load(); });
    });
}

void VurHistoryStore::stopWaitingForReuse()
{
    if (m_reuseWanted)
        std::exchange(m_reuseWanted, nullptr)->store(false);
    // The worker may still run: what it leaves goes with it.
    m_reusing.reset();
}

void VurHistoryStore::reuseLater(Recycled &&recycled)
{
    if (DerivedValueSignals::isSynchronousEverywhere()) {
        m_recycled = std::move(recycled);
        return;
    }
    stopWaitingForReuse();
    m_reuseWanted = std::make_shared<std::atomic<bool>>(true);
    auto kept = std::make_shared<Recycled>(std::move(recycled));
    m_reusing = kept;
    const QList<VurTransaction> published = std::exchange(kept->of, QList<VurTransaction>());
    m_spareMovements.prepare(published, [kept, wanted = m_reuseWanted](const QList<VurTransaction> &source) {
        return recycledOrCopied(*kept, *wanted, source);
    });
}

VurHistoryStore::SpareMovements VurHistoryStore::recycledOrCopied(Recycled &recycled, const std::atomic<bool> &wanted,
                                                                 const QList<VurTransaction> &published)
{
    // The derived values and screens working on the lists replaced last let them go as
    // they finish: between steps of the copy, the worker looks whether they have.
    std::vector<Candidate> &candidates = recycled.candidates;
    auto reusable = candidates.end();
    SpareMovements copy = spareOf(published, [&] {
        reusable = std::find_if(candidates.begin(), candidates.end(),
                                [](const Candidate &c) { return c.list.transactions.isDetached(); });
        return wanted.load() && reusable == candidates.end();
    });
    // What is not used is freed behind: a change may be waiting for this worker to stop.
    if (reusable == candidates.end()) {
        // Whole: no candidate is wanted any more. Stopped by a change: that change may
        // still find one let go.
        if (wanted.load())
            discard(std::move(candidates));
        return copy;
    }
    SpareCopy<QList<VurTransaction>, SpareMovements>::discard(std::move(copy));
    // What its last other holder read of it, on its own thread, happens before this.
    std::atomic_thread_fence(std::memory_order_acquire);
    Candidate chosen = std::move(*reusable);
    candidates.erase(reusable);
    discard(std::move(candidates));
    catchUp(chosen, published, &wanted);
    return std::move(chosen.list);
}

bool VurHistoryStore::recyclableFor(const QList<VurTransaction> &published) const
{
    return m_recycled && isSameList(m_recycled->of, published)
           && std::any_of(m_recycled->candidates.cbegin(), m_recycled->candidates.cend(),
                          [](const Candidate &c) { return c.list.transactions.isDetached(); });
}

void VurHistoryStore::dropRecycled()
{
    discard(std::move(m_leftOver));
    if (!m_recycled)
        return;
    discard(std::move(m_recycled->candidates));
    m_recycled.reset();
}

std::optional<VurHistoryStore::SpareMovements> VurHistoryStore::ownCopyOf(const QList<VurTransaction> &published)
{
    std::vector<Candidate> candidates;
    if (m_recycled && isSameList(m_recycled->of, published))
        candidates = std::exchange(m_recycled->candidates, {});
    dropRecycled();
    if (m_reuseWanted && m_spareMovements.isPreparedFrom(published)) {
        // The change came before the worker was done: it stops after its step, and what
        // it copied is finished here unless a candidate was let go meanwhile.
        const std::shared_ptr<Recycled> reusing = m_reusing;
        stopWaitingForReuse();
        m_spareMovements.waitUntilMade();
        if (reusing)
            candidates = std::exchange(reusing->candidates, {});
    }
    const auto reusable = std::find_if(candidates.begin(), candidates.end(),
                                       [](const Candidate &c) { return c.list.transactions.isDetached(); });
    if (reusable != candidates.end()) {
        // Its last other holder may have let it go on another thread: what that thread
        // read of it happens before it is written here.
        std::atomic_thread_fence(std::memory_order_acquire);
        Candidate chosen = std::move(*reusable);
        candidates.erase(reusable);
        m_leftOver = std::move(candidates);
        catchUp(chosen, published, nullptr);
        m_spareMovements.clear();
        return std::move(chosen.list);
    }
    m_leftOver = std::move(candidates);
    std::optional<SpareMovements> own = m_spareMovements.take(published);
    stopWaitingForReuse();
    if (own && own->transactions.size() < published.size()) {
        own->transactions.reserve(published.size());
        copyOn(*own, published, published.size());
        ++wholeCopies;
    }
    if (own && own->transactions.size() != published.size()) {
        SpareCopy<QList<VurTransaction>, SpareMovements>::discard(std::move(*own));
        return std::nullopt;
    }
    return own;
}

void VurHistoryStore::expectPatches()
{
    m_patching = true;
    if (m_lastRead && !m_database->inTransaction() && m_lastRead->stamp == m_database->changeStamp())
        prepareSpare(m_lastRead->transactions);
}

const std::vector<quint16> *VurHistoryStore::knownKeysOf(const QList<VurTransaction> &movements) const
{
    if (m_lastRead && isSameList(m_lastRead->transactions, movements)
        && m_lastRead->idKeys.size() == size_t(movements.size()))
        return &m_lastRead->idKeys;
    return nullptr;
}

StoredVurHistory VurHistoryStore::patched(const StoredVurHistory &published, const HistoryChange &change)
{
    m_patching = true;
    const QHash<QString, VurTransaction> batchWritten = std::exchange(m_batchWritten, {});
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
        if (const auto written = batchWritten.constFind(id); written != batchWritten.cend())
            fresh.append(*written);
        else if (std::optional<VurTransaction> value = m_database->movementValue(key, id))
            fresh.append(std::move(*value));
    }
    std::sort(fresh.begin(), fresh.end(), storedOrderBefore);

    const QList<VurTransaction> &before = published.transactions;
    // The published list's room at the front, known when the store made it.
    const qsizetype beforeRoom = m_lastRead && isSameList(m_lastRead->transactions, before) ? m_lastRead->frontRoom : 0;
    // The store's own list equal to the published one, if one is at hand.
    std::optional<SpareMovements> own = ownCopyOf(before);
    qsizetype room = own ? own->frontRoom : 0;
    // Where the named movements stand in the published list.
    QHash<QString, qsizetype> at;
    at.reserve(touched.size());
    const TextSetLookup touchedIDs(touched);
    // Each id's key, made on this pass when neither an own list nor the last read brings
    // them: it reads every id anyway.
    const std::vector<quint16> *known = own && own->idKeys.size() == size_t(before.size()) ? &own->idKeys
                                                                                          : knownKeysOf(before);
    const bool keyed = known != nullptr;
    // While every movement of the account is stored under its own key, each id stands in
    // the list once at most: a new one is not there, and one changed without a new date
    // stands where its date and id sort it. A movement that went or moved is looked for
    // among every id.
    bool placed = keyed && change.removed.isEmpty() && fresh.size() == touched.size()
                  && m_database->findsUnkeyedQuickly() && !m_database->hasUnkeyedTransactions(key);
    for (qsizetype k = 0; placed && k < fresh.size(); ++k) {
        const VurTransaction &movement = fresh.at(k);
        if (change.added.contains(movement.id))
            continue;
        const auto place = std::lower_bound(before.cbegin(), before.cend(), movement, storedOrderBefore);
        placed = place != before.cend() && place->id == movement.id;
        if (placed)
            at.insert(movement.id, place - before.cbegin());
    }
    if (!placed)
        at.clear();
    std::vector<quint16> keys;
    if (!keyed)
        keys.reserve(size_t(before.size()));
    if (!placed)
        idsRead += before.size();
    for (qsizetype i = 0; i < before.size() && !placed; ++i) {
        const QString &id = before.at(i).id;
        unsigned key = 0;
        if (keyed) {
            key = (*known)[size_t(i)];
        } else {
            key = TextSetLookup::key(id);
            keys.push_back(quint16(key));
        }
        if (!touchedIDs.contains(id, key))
            continue;
        // An id stored twice (rows of an old version) is found once by its id: only a
        // full read shows both.
        if (at.contains(id)) {
            if (own)
                SpareCopy<QList<VurTransaction>, SpareMovements>::discard(std::move(*own));
            discard(std::move(m_leftOver));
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
    // The keys of the list handed out now, kept with it for the next operation's lookups.
    std::vector<quint16> keysNow;
    if (same) {
        discard(std::move(m_leftOver));
        keysNow = keyed ? *known : std::move(keys);
        if (own)
            m_spareMovements.giveBack(before, std::move(*own));
    } else {
        const std::optional<qsizetype> added = frontAdded(before, at, fresh);
        std::vector<quint16> idKeys = !keyed                            ? std::move(keys)
                                      : own && known == &own->idKeys ? std::move(own->idKeys)
                                                                       : *known;
        // The copy is edited instead of copying every movement here.
        if (own)
            history.transactions = patchedMovements(std::move(own->transactions), room, at, fresh);
        else
            history.transactions = patchedMovements(before, room, at, fresh);
        if (added && !before.isEmpty()) {
            // Every movement kept its place behind the new ones: the list just replaced
            // lacks those and differs where the change says, and serves the next change
            // once it is let go.
            QList<qsizetype> differing;
            differing.reserve(at.size());
            for (const qsizetype i : std::as_const(at))
                differing.append(i + *added);
            keysNow.reserve(size_t(history.transactions.size()));
            for (qsizetype i = 0; i < *added; ++i)
                keysNow.push_back(quint16(TextSetLookup::key(history.transactions.at(i).id)));
            keysNow.insert(keysNow.end(), idKeys.cbegin(), idKeys.cend());
            Recycled recycled{history.transactions, {}};
            // The newest one left over waits beside it, behind by this change too.
            if (!m_leftOver.empty()) {
                Candidate older = std::move(m_leftOver.front());
                m_leftOver.erase(m_leftOver.begin());
                for (qsizetype &i : older.differing)
                    i += *added;
                older.differing += differing;
                older.added += *added;
                recycled.candidates.push_back(std::move(older));
            }
            recycled.candidates.insert(recycled.candidates.begin(),
                                       Candidate{SpareMovements{before, std::move(idKeys), beforeRoom},
                                                 std::move(differing), *added});
            discard(std::move(m_leftOver));
            m_spareMovements.clear();
            reuseLater(std::move(recycled));
        } else {
            discard(std::move(m_leftOver));
            prepareSpare(history.transactions);
        }
    }
    // What read() would give now: kept for the next read, so that the checks of the
    // next operation share this list instead of reading every row again.
    if (!m_database->inTransaction())
        m_lastRead = ReadMovements{key, m_database->changeStamp(), history.transactions, room, std::move(keysNow)};
    return history;
}

} // namespace zorvik
