#include "core/accounts/vur_sync_service.h"

#include "core/accounts/account_scope.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_statement_client.h"
#include "core/history/vur_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "core/kit/undo_manager.h"
#include "core/kit/worker_pool.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/kit/assign_if_changed.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

#include <QThreadPool>
#include <QTimer>

namespace zorvik {

VurSyncService::VurSyncService(Dependencies d, QObject *parent)
    : QObject(parent),
      m_client(d.client),
      m_loadToken(std::move(d.loadToken)),
      m_clock(d.clock ? d.clock : &systemClock()),
      m_continuousClock(d.continuousClock ? d.continuousClock : &systemClock()),
      m_preferences(d.preferences),
      m_runner(std::make_unique<SyncRunner>(*this)),
      m_bookmarkStorage(d.bookmarkStorage ? std::move(d.bookmarkStorage)
                                          : std::make_shared<MemoryVurBookmarkStorage>()),
      m_accountProvider(std::move(d.activeAccount)),
      m_bookmarkProvider(std::move(d.activeBookmark)),
      m_validateAccount(std::move(d.validateAccount)),
      m_onSyncedAccount(std::move(d.onSyncedAccount)),
      m_onClearHistory(std::move(d.onClearHistory)),
      m_transferAccounts(std::move(d.transferAccounts))
{
    Q_ASSERT(m_preferences);
    setUpSubscriptionValues(d.synchronousFigures);
    setUpReviewFindings(d.synchronousFigures);
    if (d.makeHistory) {
        try {
            m_history = d.makeHistory();
        } catch (...) {
            m_history.reset();
        }
    }

    const auto stored = m_preferences->boolean(automaticSyncKey);
    m_automaticSyncEnabled = stored.ok() && stored.value;

    refreshTokenAvailability();

    bool opened = false;
    if (m_history) {
        try {
            const auto local = m_accountProvider ? m_accountProvider() : std::nullopt;
            m_history->activate(local ? std::optional(local->id) : std::nullopt,
                                local ? local->accountKey : std::nullopt);
            if (local)
                m_activeSelection.emplace(local->id, local->accountKey);
            opened = true;
        } catch (...) {
        }
    }
    if (opened) {
        // Usable while the history is still being read: whatever changes it meanwhile
        // publishes a whole read of its own.
        setLocalStoreAvailable(true);
        (void)loadHistory(this, true);
    } else {
        setState(VurSyncState::failed(storeOpenSentence));
    }

    if (m_automaticSyncEnabled)
        startAutomaticTask();
}

VurSyncService::~VurSyncService()
{
    // A run woken by the cancel below must find itself superseded and touch nothing.
    ++m_generation;
    if (m_syncTask)
        m_syncTask->cancel();
    if (m_automaticTask)
        m_automaticTask->cancel();
}

// ---- account and token

void VurSyncService::activateAccount()
{
    removeUndoSteps();
    cancelSync();
    setActiveTokenID(std::nullopt);
    setNextRequestAt(std::nullopt);
    setHasToken(false);

    const bool keepsShown = !m_returning;
    std::optional<KeptHistory> left = keepsShown ? shownAsKept() : std::exchange(m_returning, std::nullopt);
    if (left)
        Q_EMIT leavingHistory();
    // The shown list goes now: its index goes with the kept history, not copied.
    if (left && keepsShown)
        left->ids = m_movementIDs.takeIfMade();
    m_activeSelection.reset();
    clearShownHistory();

    const auto local = m_accountProvider ? m_accountProvider() : std::nullopt;
    bool activated = false;
    try {
        if (m_history) {
            m_history->activate(local ? std::optional(local->id) : std::nullopt,
                                local ? local->accountKey : std::nullopt);
            if (local)
                m_activeSelection.emplace(local->id, local->accountKey);
            activated = true;
        }
    } catch (...) {
    }
    // The account left is kept, unless it is the one chosen again; the chosen one comes back
    // from what was kept of it.
    const auto isChosen = [&](const std::optional<KeptHistory> &kept) {
        return kept && local && kept->accountID == local->id && kept->accountKey == local->accountKey;
    };
    std::optional<KeptHistory> back;
    if (isChosen(left))
        back = std::exchange(left, std::nullopt);
    else if (isChosen(m_keptHistory))
        back = std::exchange(m_keptHistory, std::nullopt);
    if (left)
        discardKept(std::exchange(m_keptHistory, std::move(left)));
    const bool returns = activated && back && currentMark() == back->mark;
    if (returns) {
        // It lands when a read would have landed, only without reading.
        m_returning = std::move(back);
        if (m_history->readsInTheCall())
            showReturning(m_shownHistoryEpoch);
        else
            QTimer::singleShot(0, this, [this, epoch = m_shownHistoryEpoch] { showReturning(epoch); });
    } else {
        discardKept(std::move(back));
        if (activated)
            (void)loadHistory(this, false);
        else
            historyLoadFailed(false);
    }
    // The signal after the change: a listener then finds only the kept list worth holding.
    Q_EMIT leftHistoryChanged();

    refreshTokenAvailability();

    if (local && local->tokenFingerprint)
        queryNextAllowed(*local->tokenFingerprint);
}

std::optional<VurSyncService::KeptHistory> VurSyncService::shownAsKept()
{
    if (!m_activeSelection || !m_shownMark || !m_storedHistory.accountKey || m_unpublishedChange)
        return std::nullopt;
    KeptHistory kept{m_activeSelection->first, m_activeSelection->second, m_storedHistory, *m_shownMark, {}, {}};
    kept.subscriptions = keptSubscriptions();
    return kept;
}

void VurSyncService::showReturning(quint64 epoch)
{
    // Another switch, a reload or a clearing since: that one decides what is shown.
    if (m_shownHistoryEpoch != epoch || !m_returning)
        return;
    KeptHistory returning = std::move(*std::exchange(m_returning, std::nullopt));
    bool shown = false;
    try {
        if (m_history && currentMark() == returning.mark) {
            // As before a read: the activation the store noted is in the history shown, so
            // the next change is patched into it instead of read whole (a second set of
            // every text beside the one the kept values hold).
            (void)m_history->takeChange();
            m_history->showsAgain(returning.history);
            shown = true;
        }
    } catch (...) {
    }
    if (!shown) {
        discardKept(std::move(returning));
        (void)loadHistory(this, false);
        return;
    }
    // Nothing was read or written since the mark: the history is current as it was kept.
    m_nextMark = returning.mark;
    m_returningSubscriptions = std::move(returning.subscriptions);
    publishHistory(returning.history, HistoryChange::everything(), std::exchange(returning.ids, std::nullopt));
    m_returningSubscriptions = {};
    discardKept(std::move(returning));
    try {
        if (m_account && m_onSyncedAccount)
            m_onSyncedAccount(*m_account, m_lastSuccess);
    } catch (...) {
        historyLoadFailed(false);
    }
}

std::optional<HistoryMark> VurSyncService::currentMark()
{
    try {
        return m_history ? m_history->changeMark() : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

void VurSyncService::checkKeptHistory()
{
    if (m_keptHistory && currentMark() != m_keptHistory->mark)
        setKeptHistory(std::nullopt);
}

void VurSyncService::setKeptHistory(std::optional<KeptHistory> kept)
{
    discardKept(std::exchange(m_keptHistory, std::move(kept)));
    Q_EMIT leftHistoryChanged();
}

void VurSyncService::discardKept(std::optional<KeptHistory> kept)
{
    if (!kept)
        return;
    if (DerivedValueSignals::isSynchronousEverywhere())
        return;
    // It may hold the last reference to a whole history.
    workerPool()->start([freed = std::make_shared<KeptHistory>(std::move(*kept))] {});
}

bool VurSyncService::keepsLeftMovements(const VurTransactionList &movements) const
{
    const auto same = [&](const VurTransactionList &kept) {
        return !movements.isEmpty() && kept.constData() == movements.constData() && kept.size() == movements.size();
    };
    return (m_keptHistory && same(m_keptHistory->history.transactions))
           || (m_returning && same(m_returning->history.transactions));
}

void VurSyncService::clearShownHistory()
{
    ++m_shownHistoryEpoch;
    m_shownMark.reset();
    m_holdSubscriptionValues = true;
    // The movements go first: a listener of the account or the categories would otherwise
    // redo its work over the whole list that is about to go.
    setTransactions({});
    setStoredHistory(StoredVurHistory{});
    setAccount(std::nullopt);
    setLastSuccess(std::nullopt);
    setCategories({});
    setSortingRules({});
    setManualReserves({});
    setLocalDataNotice(std::nullopt);
    setReserveNotice(std::nullopt);
    setReserveError(std::nullopt);
    setCategoryNotice(std::nullopt);
    setCategoryError(std::nullopt);
    setHistoryImportNotice(std::nullopt);
    setHistoryCoverage(std::nullopt);
    setSubscriptionDecisions({});
    setSubscriptionCadences({});
    setSubscriptionDetails({});
    m_holdSubscriptionValues = false;
    requestSubscriptionValues();
}

// The gate is asked after the activation has finished, so that a later activation,
// a cancel or a run started in between drops this answer.
void VurSyncService::queryNextAllowed(const QString &tokenID)
{
    if (!m_client)
        return;
    const qint64 generation = m_generation;
    // A timer of the service's own: a pending question dies with the service instead of
    // leaving a suspended task behind.
    QTimer::singleShot(0, this, [this, tokenID, generation] {
        // A run started since publishes its own waits; the answer would hide its progress.
        if (m_generation != generation || m_isSyncRunning)
            return;
        const Instant date = m_client->nextAllowed(tokenID);
        setNextRequestAt(date);
        if (date > m_clock->now())
            setState(VurSyncState::throttled(date));
    });
}

void VurSyncService::cancelSync()
{
    ++m_generation;
    cancelSyncTask();
    setIsSyncRunning(false);
    setImportingHistory(false);
    setIsOffline(true);
    setState(VurSyncState::idle());
}

void VurSyncService::cancelSyncTask()
{
    if (m_syncTask) {
        m_syncTask->cancel();
        m_syncTask.reset();
    }
}

void VurSyncService::resetForTokenChange()
{
    removeUndoSteps();
    ++m_generation;
    cancelSyncTask();
    setIsSyncRunning(false);
    setImportingHistory(false);
    setActiveTokenID(std::nullopt);
    setIsOffline(true);
    setState(VurSyncState::idle());

    // The reload runs even when the invalidation failed, so the shown data are the stored ones.
    bool failed = false;
    try {
        if (m_history)
            m_history->invalidateBookmarks();
    } catch (...) {
        failed = true;
    }
    try {
        reloadHistory();
    } catch (...) {
        failed = true;
    }
    if (failed)
        setState(VurSyncState::failed(storeWriteSentence));

    try {
        if (const auto storage = activeBookmarkStorage())
            storage->remove();
    } catch (...) {
        // A binding left behind can no longer match: the store's bookmarks are invalid.
    }

    refreshTokenAvailability();
}

std::shared_ptr<VurBookmarkStorage> VurSyncService::activeBookmarkStorage() const
{
    return m_bookmarkProvider ? m_bookmarkProvider() : m_bookmarkStorage;
}

void VurSyncService::refreshTokenAvailability()
{
    try {
        const bool present = m_loadToken && m_loadToken().has_value();
        setHasToken(present);
    } catch (...) {
        setHasToken(false);
        setState(VurSyncState::failed(VurAPIError::keychainUnavailable().message()));
    }
}

void VurSyncService::eraseAccountHistory(const QUuid &id)
{
    if ((!m_history || !m_localStoreAvailable))
        throw VurHistoryError::unreadable();
    m_history->clear(id);
    checkKeptHistory();
    SubscriptionDecisionStore store(*m_preferences, *m_clock);
    if (!store.clear(accountScope(id)))
        throw VurHistoryError::writeFailed();
}

// ---- reading

void VurSyncService::reloadHistory()
{
    if (!m_history)
        throw VurHistoryError::unreadable();
    // What was written so far is in the read below.
    m_unpublishedChange = true;
    try {
        (void)m_history->takeChange();
    } catch (...) {
    }
    m_nextMark = currentMark();
    publishHistory(m_history->read(), HistoryChange::everything());
}

QCoro::Task<> VurSyncService::loadHistory(QPointer<VurSyncService> self, bool atStart)
{
    // What was written so far is in the read below.
    self->m_unpublishedChange = true;
    try {
        (void)self->m_history->takeChange();
    } catch (...) {
    }
    const quint64 epoch = self->m_shownHistoryEpoch;
    // Taken before the read: a change during it moves the mark, and the history read is
    // then never kept as current.
    const std::optional<HistoryMark> mark = self->currentMark();
    std::optional<StoredVurHistory> history;
    try {
        history = co_await self->m_history->readInBackground();
    } catch (...) {
    }
    if (!self || self->m_shownHistoryEpoch != epoch)
        co_return;
    if (!history) {
        self->historyLoadFailed(atStart);
        co_return;
    }
    self->m_nextMark = mark;
    self->publishHistory(*history, HistoryChange::everything());
    try {
        if (self->m_account && self->m_onSyncedAccount)
            self->m_onSyncedAccount(*self->m_account, self->m_lastSuccess);
    } catch (...) {
        self->historyLoadFailed(atStart);
    }
}

void VurSyncService::historyLoadFailed(bool atStart)
{
    setState(VurSyncState::failed(storeOpenSentence));
    if (atStart) {
        setLocalStoreAvailable(false);
    } else {
        // Nothing was published, but the shown history is gone.
        Q_EMIT setAsideInputsChanged();
    }
}

std::pair<StoredVurHistory, HistoryChange> VurSyncService::nextHistory()
{
    if (!m_history)
        throw VurHistoryError::unreadable();
    m_nextMark = currentMark();
    // A change taken earlier and never published is in no patch: only a whole read has it.
    if (!m_unpublishedChange) {
        try {
            HistoryChange change = m_history->takeChange();
            m_unpublishedChange = true;
            StoredVurHistory next = m_history->patched(m_storedHistory, change);
            return {std::move(next), std::move(change)};
        } catch (...) {
            // Never a half-patched history: whatever went wrong, everything is read again.
        }
    }
    m_unpublishedChange = true;
    try {
        (void)m_history->takeChange();
    } catch (...) {
    }
    return {m_history->read(), HistoryChange::everything()};
}

void VurSyncService::refreshHistory()
{
    auto [history, change] = nextHistory();
    publishHistory(history, std::move(change));
}

void VurSyncService::publishHistory(const StoredVurHistory &history, HistoryChange change,
                                    std::optional<MovementIDIndex> ids)
{
    m_unpublishedChange = false;
    const bool patchesMovements = !change.wholeHistory && change.touchesMovements()
                                  && (m_transactions.constData() != history.transactions.constData()
                                      || m_transactions.size() != history.transactions.size());
    if (patchesMovements)
        giveUpFiguresOfReplacedMovements();
    ++m_shownHistoryEpoch;
    m_shownMark = std::exchange(m_nextMark, std::nullopt);
    // Whatever the store changed since the account left was read lets its kept history go.
    checkKeptHistory();
    m_holdSubscriptionValues = true;
    setStoredHistory(history);
    setAccount(m_storedHistory.account);
    // Before the movements: a listener that indexes them then starts from the categories
    // they belong to, not from the ones about to be replaced.
    setCategories(m_storedHistory.categories);
    if (change.wholeHistory || !change.touchesMovements()) {
        setTransactions(m_storedHistory.transactions, std::move(ids));
    } else if (m_transactions.constData() != m_storedHistory.transactions.constData()
               || m_transactions.size() != m_storedHistory.transactions.size()) {
        // The store compared the rows it re-read: a new list is a real change, and
        // comparing it whole would cost what the patch saved.
        // The index of the list just replaced follows the change if it is made; one still
        // being made is of no use after it, and the new list's is made instead.
        std::optional<MovementIDIndex> ids = m_movementIDs.takeIfMade();
        {
            // Let go before the listeners hear of the new list.
            const VurTransactionList before = std::exchange(m_transactions, m_storedHistory.transactions);
            if (ids)
                ids->update(before, m_transactions, change);
        }
        makeMovementIDIndex(std::move(ids));
        ++m_transactionsRevision;
        noteMovementsChanged(change);
        Q_EMIT transactionsChanged();
    }
    setLastSuccess(m_storedHistory.lastSuccessAt);
    setSortingRules(m_storedHistory.rules);
    setManualReserves(m_storedHistory.reserves);
    setHistoryCoverage(m_storedHistory.coverage);
    reloadSubscriptionChoices();
    m_holdSubscriptionValues = false;
    requestSubscriptionValues();
    change.revision = ++m_historyRevision;
    Q_EMIT historyChanged(change);
    if (change.touchesMovements() || change.reserves || change.account)
        Q_EMIT setAsideInputsChanged();
}

void VurSyncService::reloadSubscriptionChoices()
{
    const QString scope = subscriptionPreferenceScope();
    SubscriptionDecisionStore store(*m_preferences, *m_clock);
    setSubscriptionDecisions(store.read(scope));
    setSubscriptionCadences(store.readCadences(scope));
    setSubscriptionDetails(store.readDetails(scope));
}

QString VurSyncService::subscriptionPreferenceScope() const
{
    if (m_accountProvider) {
        if (const auto local = m_accountProvider())
            return accountScope(local->id);
    }
    if (m_storedHistory.accountKey)
        return *m_storedHistory.accountKey;
    return QStringLiteral("demo");
}

UndoManager *VurSyncService::categoryUndoManager() const
{
    return m_categoryUndoManager;
}

void VurSyncService::removeUndoSteps()
{
    if (m_categoryUndoManager)
        m_categoryUndoManager->removeAllActions(this);
}

// ---- setters

void VurSyncService::setStoredHistory(const StoredVurHistory &history)
{
    m_storedHistory = history;
    Q_EMIT storedHistoryChanged();
}

void VurSyncService::setTransactions(const VurTransactionList &value, std::optional<MovementIDIndex> ids)
{
    // The store hands out the same shared list while its file is unchanged: then the
    // comparison ends at once.
    if (!assignIfChanged(m_transactions, value))
        return;
    ++m_transactionsRevision;
    makeMovementIDIndex(std::move(ids));
    noteMovementsChanged(HistoryChange::everything());
    Q_EMIT transactionsChanged();
}

void VurSyncService::makeMovementIDIndex(std::optional<MovementIDIndex> known)
{
    if (known || m_transactions.isEmpty()) {
        m_movementIDs.set(known ? std::move(*known) : MovementIDIndex());
        return;
    }
    m_movementIDs.make([movements = m_transactions] {
        MovementIDIndex index;
        index.rebuild(movements);
        return index;
    });
}

std::optional<QStringList> VurSyncService::movementCurrenciesIfMade() const
{
    if (const MovementIDIndex *made = m_movementIDs.ifMade())
        return made->currencies();
    return std::nullopt;
}

QSet<QString> VurSyncService::movementIDs() const
{
    QSet<QString> ids;
    ids.reserve(m_transactions.size());
    for (const VurTransaction &movement : m_transactions)
        ids.insert(movement.id);
    return ids;
}

std::optional<VurTransaction> VurSyncService::movement(const QString &id) const
{
    const std::optional<qsizetype> at = movementIDIndex().position(m_transactions, id);
    return at ? std::optional<VurTransaction>(m_transactions.at(*at)) : std::nullopt;
}

void VurSyncService::noteMovementsChanged(const HistoryChange &change)
{
    m_lastMovementChange = change;
    // Values far behind are made afresh rather than from a long list of changes.
    const bool farBehind = m_subscriptionMovementChanges.size() >= 64;
    if (farBehind)
        m_subscriptionMovementChanges.clear();
    m_subscriptionMovementChanges.append({m_transactionsRevision, farBehind ? HistoryChange::everything() : change});
}

// Param is the setter's whole parameter type, as declared in the header.
#define ZORVIK_SETTER(Name, Param, field, signal)                                                             \
    void VurSyncService::Name(Param value)                                                                      \
    {                                                                                                          \
        assignAndNotify(this, field, value, &VurSyncService::signal);                                          \
    }

ZORVIK_SETTER(setState, const VurSyncState &, m_state, stateChanged)
ZORVIK_SETTER(setAccount, const OptionalVurAccount &, m_account, accountChanged)
ZORVIK_SETTER(setLastSuccess, const OptionalInstant &, m_lastSuccess, lastSuccessChanged)
ZORVIK_SETTER(setNextRequestAt, const OptionalInstant &, m_nextRequestAt, nextRequestAtChanged)
ZORVIK_SETTER(setLocalDataNotice, const OptionalText &, m_localDataNotice, localDataNoticeChanged)
ZORVIK_SETTER(setCategories, const CategoryValueList &, m_categories, categoriesChanged)
ZORVIK_SETTER(setSortingRules, const RuleValueList &, m_sortingRules, sortingRulesChanged)
ZORVIK_SETTER(setManualReserves, const ManualReserveMap &, m_manualReserves, manualReservesChanged)
ZORVIK_SETTER(setReserveNotice, const OptionalText &, m_reserveNotice, reserveNoticeChanged)
ZORVIK_SETTER(setReserveError, const OptionalText &, m_reserveError, reserveErrorChanged)
ZORVIK_SETTER(setCategoryError, const OptionalText &, m_categoryError, categoryErrorChanged)
ZORVIK_SETTER(setCategoryNotice, const OptionalText &, m_categoryNotice, categoryNoticeChanged)
ZORVIK_SETTER(setSubscriptionDecisions, const SubscriptionDecisionMap &, m_subscriptionDecisions,
              subscriptionDecisionsChanged)
ZORVIK_SETTER(setSubscriptionCadences, const SubscriptionCadenceMap &, m_subscriptionCadences,
              subscriptionCadencesChanged)
ZORVIK_SETTER(setSubscriptionDetails, const SubscriptionDetailsMap &, m_subscriptionDetails,
              subscriptionDetailsChanged)
ZORVIK_SETTER(setHistoryCoverage, const OptionalVurDateRange &, m_historyCoverage, historyCoverageChanged)
ZORVIK_SETTER(setHistoryImportNotice, const OptionalText &, m_historyImportNotice, historyImportNoticeChanged)
ZORVIK_SETTER(setActiveTokenID, const OptionalText &, m_activeTokenID, activeTokenIDChanged)

ZORVIK_SETTER(setIsSyncRunning, bool, m_isSyncRunning, isSyncRunningChanged)
ZORVIK_SETTER(setHasToken, bool, m_hasToken, hasTokenChanged)
ZORVIK_SETTER(setAutomaticSyncEnabled, bool, m_automaticSyncEnabled, automaticSyncEnabledChanged)
ZORVIK_SETTER(setIsOffline, bool, m_isOffline, isOfflineChanged)
ZORVIK_SETTER(setLocalStoreAvailable, bool, m_localStoreAvailable, localStoreAvailableChanged)
ZORVIK_SETTER(setImportingHistory, bool, m_importingHistory, importingHistoryChanged)

#undef ZORVIK_SETTER

} // namespace zorvik
