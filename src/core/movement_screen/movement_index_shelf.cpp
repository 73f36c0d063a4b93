#include "core/movement_screen/movement_index_shelf.h"

#include "core/accounts/vur_sync_service.h"
#include "core/kit/derived_value.h"
#include "core/kit/worker_pool.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/transfers/transfer_exclusions.h"

#include <QThreadPool>

namespace zorvik {

MovementIndexShelf::MovementIndexShelf(const MovementIndexInputs &inputs, QObject *parent)
    : QObject(parent), m_inputs(inputs)
{
    VurSyncService *sync = m_inputs.sync;
    for (auto changed : {&VurSyncService::transactionsChanged, &VurSyncService::categoriesChanged,
                         &VurSyncService::accountChanged})
        connect(sync, changed, this, &MovementIndexShelf::follow);
    if (m_inputs.transferExclusions)
        connect(m_inputs.transferExclusions, &TransferExclusions::entriesChanged, this, &MovementIndexShelf::follow);
    // The kept index of the account left is put aside; one on a worker is of no use then.
    connect(sync, &VurSyncService::leavingHistory, this, [this] {
        if (std::optional<std::unique_ptr<MovementIndex>> kept = m_index.takeIfMade())
            park(std::move(*kept));
        m_revision.reset();
    });
    connect(sync, &VurSyncService::leftHistoryChanged, this, &MovementIndexShelf::pruneParked);
    follow();
}

MovementIndexShelf::~MovementIndexShelf()
{
    for (std::unique_ptr<MovementIndex> &parked : m_parked)
        discard(std::move(parked));
}

void MovementIndexShelf::park(std::unique_ptr<MovementIndex> index)
{
    if (!index || index->sources().movements.isEmpty()) {
        discard(std::move(index));
        return;
    }
    // Let go when the account switch ends unless its movements are kept (pruneParked).
    m_parked.push_back(std::move(index));
}

void MovementIndexShelf::parkIfKept(std::unique_ptr<MovementIndex> index)
{
    if (index && m_inputs.sync->keepsLeftMovements(index->sources().movements))
        m_parked.push_back(std::move(index));
    else
        discard(std::move(index));
}

std::unique_ptr<MovementIndex> MovementIndexShelf::takeParked(const QList<VurTransaction> &movements)
{
    for (auto it = m_parked.begin(); it != m_parked.end(); ++it) {
        const QList<VurTransaction> &held = (*it)->sources().movements;
        if (held.constData() == movements.constData() && held.size() == movements.size()) {
            std::unique_ptr<MovementIndex> found = std::move(*it);
            m_parked.erase(it);
            return found;
        }
    }
    return nullptr;
}

void MovementIndexShelf::pruneParked()
{
    const VurSyncService *sync = m_inputs.sync;
    const QList<VurTransaction> shown = sync->transactions();
    for (auto it = m_parked.begin(); it != m_parked.end();) {
        const QList<VurTransaction> &held = (*it)->sources().movements;
        // One of the movements shown waits for the screen holding the index, or for the worker
        // bringing the shelf's own index up, to take it.
        const bool isShown = held.constData() == shown.constData() && held.size() == shown.size();
        if (isShown || sync->keepsLeftMovements(held)) {
            ++it;
            continue;
        }
        discard(std::move(*it));
        it = m_parked.erase(it);
    }
}

std::unique_ptr<MovementIndex> MovementIndexShelf::take()
{
    ++m_lent;
    m_revision.reset();
    // One still on a worker is given up: it never lands.
    std::optional<std::unique_ptr<MovementIndex>> kept = m_index.takeIfMade();
    m_index.drop();
    return kept ? std::move(*kept) : nullptr;
}

void MovementIndexShelf::put(std::unique_ptr<MovementIndex> index)
{
    m_lent = std::max(0, m_lent - 1);
    // Another screen holds the index of these movements: one of other movements (a screen of
    // the account left, closing after the switch) would be indexed anew beside it. It is put
    // aside while its movements are kept, else let go.
    const QList<VurTransaction> shown = m_inputs.sync->transactions();
    if (index && m_lent > 0 && !(index->sources().movements.constData() == shown.constData()
                                 && index->sources().movements.size() == shown.size())) {
        parkIfKept(std::move(index));
        return;
    }
    if (index) {
        m_index.set(std::move(index));
        m_revision.reset();
    }
    follow();
}

void MovementIndexShelf::follow()
{
    // One on a worker is followed again when it lands.
    if (m_index.isMaking())
        return;
    // While a screen holds one, no other is built; one given back meanwhile is followed.
    if (!m_index.value() && m_lent > 0)
        return;
    VurSyncService *sync = m_inputs.sync;
    // Back on a kept account: its own index, put aside when it was left, rather than the one
    // of the account just left brought up to these movements. An open screen takes it itself.
    if (std::unique_ptr<MovementIndex> parked = m_lent > 0 ? nullptr : takeParked(sync->transactions())) {
        parkIfKept(m_index.take());
        m_index.set(std::move(parked));
        m_revision.reset();
    }
    if (sync->transactions().isEmpty()) {
        m_index.set(nullptr);
        m_revision.reset();
        return;
    }
    MovementIndex::Sources sources = m_inputs.sources(&m_memo);
    if (const MovementIndex *kept = m_index.value().get()) {
        const MovementIndex::Sources &held = kept->sources();
        if (held.movements.constData() == sources.movements.constData()
            && held.movements.size() == sources.movements.size() && held.categories == sources.categories
            && held.exclusions == sources.exclusions) {
            m_revision = sync->transactionsRevision();
            return;
        }
    }
    // The changed movements are named when the index holds the list just before.
    std::optional<QSet<QString>> changed;
    const quint64 revision = sync->transactionsRevision();
    if (m_index.value() && m_revision && revision == *m_revision + 1 && !sync->lastMovementChange().wholeHistory)
        changed = sync->lastMovementChange().movementIDs();
    m_revision = revision;
    std::unique_ptr<MovementIndex> index = m_index.take();
    if (!index)
        index = std::make_unique<MovementIndex>();
    m_index.make([index = std::move(index), sources = std::move(sources), changed = std::move(changed)]() mutable {
        bringUpToDate(*index, sources, changed ? &*changed : nullptr);
        return std::move(index);
    });
}

void MovementIndexShelf::bringUpToDate(MovementIndex &index, const MovementIndex::Sources &sources,
                                       const QSet<QString> *changed)
{
    index.sync(sources, changed);
    // The order a screen shows first is sorted here, not on the main thread as it opens.
    index.order(MovementsScreenModel::defaultSortOrder);
}

void MovementIndexShelf::discard(std::unique_ptr<MovementIndex> index)
{
    if (!index)
        return;
    // It may hold the last reference to a whole history: freed where that takes no time
    // from the main thread.
    if (DerivedValueSignals::isSynchronousEverywhere())
        return;
    workerPool()->start([freed = std::shared_ptr<MovementIndex>(std::move(index))] {});
}

} // namespace zorvik
