// Tax reserve and local-data operations of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/history/vur_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "core/kit/undo_manager.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"
#include "foundation/reminder_dates.h"

namespace zorvik {

bool VurSyncService::saveManualReserve(const ReserveMonth &month, const QString &text)
{
    setReserveNotice(std::nullopt);
    setReserveError(std::nullopt);
    try {
        const Decimal amount = ManualReserveInput::parse(text);
        if ((!m_history || !m_localStoreAvailable))
            throw VurHistoryError::unreadable();
        m_history->saveManualReserve(month, amount);
        refreshHistory();
        setReserveNotice(QStringLiteral("Ruční odklad za ")
                         + ReminderDates::text(month.start(), QStringLiteral("LLLL yyyy"))
                         + QStringLiteral(" je uložený jen na tvém počítači."));
        return true;
    } catch (const ManualReserveError &) {
        setReserveError(manualReserveSentence);
    } catch (...) {
        setReserveError(storeWriteSentence);
    }
    return false;
}

void VurSyncService::clearLocalData()
{
    removeUndoSteps();
    // Whatever the running synchronisation brings back now belongs to erased data.
    ++m_generation;
    cancelSyncTask();
    setIsSyncRunning(false);
    setImportingHistory(false);

    try {
        if ((!m_history || !m_localStoreAvailable))
            throw VurHistoryError::unreadable();
        m_history->clear();
    } catch (...) {
        setState(VurSyncState::failed(storeWriteSentence));
        return;
    }

    // The history is gone already, so every remaining step runs even when one fails
    // (choices left behind, a registry that cannot forget its dates): otherwise the
    // shown data and the binding would still describe the erased history. The clear
    // then ends as failed rather than done.
    bool complete = SubscriptionDecisionStore(*m_preferences, *m_clock).clearAll();
    try {
        if (m_onClearHistory)
            m_onClearHistory();
    } catch (...) {
        complete = false;
    }
    try {
        if (const auto storage = activeBookmarkStorage())
            storage->remove();
    } catch (...) {
        // The store's bookmarks are gone with the history: a binding left behind
        // matches nothing.
    }
    setActiveTokenID(std::nullopt);
    try {
        reloadHistory();
    } catch (...) {
        complete = false;
    }
    if (!complete) {
        setState(VurSyncState::failed(storeWriteSentence));
        return;
    }

    setIsOffline(true);
    setState(VurSyncState::idle());
    setHistoryImportNotice(std::nullopt);
    setLocalDataNotice(localDataClearedNotice);
}

} // namespace zorvik
