/*
 * Clears the local stores one after another and collects a sentence for each step that failed, so
 * one failing step never stops the later ones. Notes, review marks, QR templates and transfer
 * lists count as failed when their store throws. The history step asks the sync service to clear
 * and then reads its state. After their stores are emptied, the notes and workspace models are
 * activated again on their current account, so they reload what is left. The outcome carries
 * either the joined failure sentences with failed set, or the success sentence.
 */
#include "core/local_data/local_data_clearing.h"

#include "core/accounts/vur_sync_service.h"
#include "core/notes/movement_notes_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"

#include <QStringList>

namespace zorvik {

LocalDataClearing::LocalDataClearing(VurSyncService &sync, QRPayeeTemplates &qrTemplates,
                                     TransferExclusions &transferExclusions, AccountWorkspace &workspace,
                                     MovementNotesModel &notes)
    : m_sync(sync), m_qrTemplates(qrTemplates), m_transferExclusions(transferExclusions), m_workspace(workspace),
      m_notes(notes)
{
}

bool LocalDataClearing::canStart(bool isSyncRunning, bool localStoreAvailable, bool hasTemplateStore,
                                 bool hasTransferStore)
{
    // True only with no synchronisation running and at least one store open; for example, sync
    // idle with the local store missing but a template store present gives true.
    return !isSyncRunning && (localStoreAvailable || hasTemplateStore || hasTransferStore);
}

bool LocalDataClearing::canStart() const
{
    return canStart(m_sync.isSyncRunning(), m_sync.localStoreAvailable(), m_qrTemplates.hasStore(),
                    m_transferExclusions.store() != nullptr);
}

LocalDataClearing::Outcome LocalDataClearing::run()
{
    QStringList failures;
    if (!clearNotes())
        failures << notesFailed;
    if (!clearReviewMarks())
        failures << reviewMarksFailed;
    if (!clearQRTemplates())
        failures << qrTemplatesFailed;
    if (!clearTransferLists())
        failures << transferListsFailed;
    // Without the local store the history step is not attempted at all, yet it still counts as a
    // failure.
    if (!m_sync.localStoreAvailable()) {
        // Nothing could confirm that the history is gone, so it must not read as done.
        failures << historyUnavailable;
    } else {
        m_sync.clearLocalData();
        // The service gives no result from clearLocalData, so failure is read from its state kind
        // afterwards.
        if (m_sync.state().kind() == VurSyncState::Kind::Failed)
            failures << historyFailed;
    }
    if (failures.isEmpty())
        return {succeeded, false};
    // Failure sentences are joined with single spaces in step order: notes and history failing
    // gives notesFailed, a space, then historyFailed.
    return {failures.join(u' '), true};
}

bool LocalDataClearing::clearNotes()
{
    try {
        m_notes.store().clearAll();
    } catch (...) {
        return false;
    }
    // Reactivating on the same account reloads the model from the emptied store; this is skipped
    // when clearing threw.
    m_notes.activate(m_notes.accountID());
    return true;
}

bool LocalDataClearing::clearReviewMarks()
{
    try {
        m_workspace.store().clearAllReviewMarks();
    } catch (...) {
        return false;
    }
    // The marks are gone either way, so the workspace reloads even when the saved
    // review passes stayed.
    const bool passesCleared = m_workspace.sessionStore().clearAll();
    // The reload runs even when clearing the session store returned false; only the return value
    // carries that failure.
    m_workspace.activate(m_workspace.accountID());
    return passesCleared;
}

bool LocalDataClearing::clearQRTemplates()
{
    try {
        m_qrTemplates.clear();
    } catch (...) {
        return false;
    }
    return true;
}

bool LocalDataClearing::clearTransferLists()
{
    try {
        m_transferExclusions.clearAll();
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace zorvik
