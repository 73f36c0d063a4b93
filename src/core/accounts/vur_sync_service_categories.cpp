// Rule, assignment, split and preview operations of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/bank/movement_split_error.h"
#include "core/kit/undo_manager.h"
#include "core/transfers/transfer_exclusion_set.h"

namespace zorvik {

// Rule changes and category assignments are handed to changeCategorisation as lambdas on the
// history store, which refreshes the history afterwards or records a category error. saveSplit and
// the two batch previews clear the category messages first and refuse while a synchronisation runs
// or the local store is missing or unavailable. Their errors become shown sentences through
// splitSentence or batchSentence. splitScope only reads the store and touches no messages.
bool VurSyncService::saveRule(const RuleValue &rule)
{
    return changeCategorisation([&](AbstractSyncHistoryStore &history) { history.saveRule(rule); });
}

void VurSyncService::deleteRule(const RuleValue &rule)
{
    changeCategorisation([&](AbstractSyncHistoryStore &history) { history.deleteRule(rule.id); });
}

void VurSyncService::moveRule(const RuleValue &rule, int offset)
{
    changeCategorisation([&](AbstractSyncHistoryStore &history) { history.moveRule(rule.id, offset); });
}

void VurSyncService::assignCategory(const QString &transactionID, const std::optional<QString> &categoryID,
                                    bool manually)
{
    changeCategorisation(
        [&](AbstractSyncHistoryStore &history) { history.assignCategory(transactionID, categoryID, manually); });
}

bool VurSyncService::saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected,
                               const QString &scope)
{
    clearCategoryMessages();
    try {
        // The stale kind goes through splitSentence, which shows that error's own message rather
        // than the store-write sentence.
        if (m_isSyncRunning || (!m_history || !m_localStoreAvailable))
            throw MovementSplitError(MovementSplitError::Kind::stale);
        // Removing a split is always allowed, so a transfer split by an older version
        // can still be undone. Own transfers are neither income nor spending.
        if (split
            && TransferExclusionSet(m_transferAccounts ? m_transferAccounts() : QStringList(), m_account)
                   .isTransfer(expected))
            throw MovementSplitError(MovementSplitError::Kind::transfer);
        // Reached only when the split is removed (nullopt) or the movement is not a transfer
        // between the account and the transfer accounts.
        m_history->saveSplit(split, expected, scope);
        // A throw from refreshHistory lands in the same catch, so false can follow a split the
        // store has already kept.
        refreshHistory();
        return true;
    } catch (...) {
        setCategoryError(splitSentence(std::current_exception()));
        return false;
    }
}

std::optional<CategoryBatch> VurSyncService::previewCategoryBatch(const QSet<QString> &ids,
                                                                  const std::optional<QString> &categoryID)
{
    clearCategoryMessages();
    try {
        if (m_isSyncRunning || (!m_history || !m_localStoreAvailable))
            throw CategoryBatchError(CategoryBatchError::Kind::unavailable);
        // A preview only asks the store. Nothing is refreshed here, so the shown history stays as
        // it was until a batch is applied.
        return m_history->previewCategoryBatch(ids, categoryID);
    } catch (...) {
        setCategoryError(batchSentence(std::current_exception()));
        return std::nullopt;
    }
}

std::optional<CategoryBatch> VurSyncService::previewRuleBatch(bool includeManual)
{
    clearCategoryMessages();
    try {
        if (m_isSyncRunning || (!m_history || !m_localStoreAvailable))
            throw CategoryBatchError(CategoryBatchError::Kind::unavailable);
        return m_history->previewRuleBatch(includeManual);
    } catch (...) {
        setCategoryError(batchSentence(std::current_exception()));
        return std::nullopt;
    }
}

// Any store failure becomes nullopt with no error sentence, the same result as when there is no
// store.
std::optional<QString> VurSyncService::splitScope()
{
    if (!m_history)
        return std::nullopt;
    try {
        return m_history->splitScope();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace zorvik
