// Category and bulk-change operations of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/categories/categorization_error.h"
#include "core/bank/movement_split_error.h"
#include "core/history/vur_history_error.h"
#include "core/kit/undo_manager.h"

namespace zorvik {

namespace {

// The error's own sentence when it is an Error; anything else failed in the store.
template <typename Error>
QString sentenceOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (...) {
    }
    return VurSyncService::storeWriteSentence;
}

} // namespace

QString VurSyncService::categorySentence(const std::exception_ptr &error)
{
    return sentenceOf<CategorizationError>(error);
}

QString VurSyncService::batchSentence(const std::exception_ptr &error)
{
    return sentenceOf<CategoryBatchError>(error);
}

QString VurSyncService::splitSentence(const std::exception_ptr &error)
{
    return sentenceOf<MovementSplitError>(error);
}

void VurSyncService::clearCategoryMessages()
{
    setCategoryError(std::nullopt);
    setCategoryNotice(std::nullopt);
}

bool VurSyncService::changeCategorisation(const std::function<void(AbstractSyncHistoryStore &)> &change)
{
    clearCategoryMessages();
    try {
        if ((!m_history || !m_localStoreAvailable))
            throw VurHistoryError::unreadable();
        change(*m_history);
        refreshHistory();
        return true;
    } catch (...) {
        setCategoryError(categorySentence(std::current_exception()));
        return false;
    }
}

void VurSyncService::archiveCategory(const CategoryValue &category)
{
    // The value passed in decides the direction: archiving an archived one restores it.
    changeCategorisation(
        [&](AbstractSyncHistoryStore &history) { history.setCategoryArchived(category.id, !category.isArchived); });
}

bool VurSyncService::saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind)
{
    return changeCategorisation([&](AbstractSyncHistoryStore &history) { history.saveCategory(id, name, kind); });
}

bool VurSyncService::applyCategoryBatch(const CategoryBatch &batch, UndoManager *undoManager)
{
    return applyBatch(batch, undoManager) == BatchOutcome::Applied;
}

VurSyncService::BatchOutcome VurSyncService::applyBatch(const CategoryBatch &batch, UndoManager *undoManager)
{
    clearCategoryMessages();
    if (m_isSyncRunning || (!m_history || !m_localStoreAvailable)) {
        setCategoryError(CategoryBatchError(CategoryBatchError::Kind::unavailable).message());
        return BatchOutcome::Refused;
    }

    CategoryBatch reversal;
    try {
        reversal = m_history->applyCategoryBatch(batch);
    } catch (...) {
        setCategoryError(batchSentence(std::current_exception()));
        return BatchOutcome::Failed;
    }

    // The change is stored from here on: it keeps its undo step even when the
    // reload below fails, or it could never be taken back.
    registerUndoStep(batch, reversal, undoManager);

    try {
        refreshHistory();
    } catch (...) {
        setCategoryError(batchSentence(std::current_exception()));
        return BatchOutcome::Failed;
    }

    QString prefix = batch.title;
    if (undoManager && undoManager->isRedoing())
        prefix = QStringLiteral("Opakování změny");
    else if (batch.isReversal)
        prefix = QStringLiteral("Vrácení změny");
    setCategoryNotice(prefix + QStringLiteral(" · pohyby: ") + QString::number(batch.changes.size())
                      + QStringLiteral(". Bankovní údaje se nezměnily."));
    return BatchOutcome::Applied;
}

void VurSyncService::registerUndoStep(const CategoryBatch &batch, const CategoryBatch &reversal,
                                      UndoManager *undoManager)
{
    if (batch.changes.isEmpty() || !undoManager)
        return;
    m_categoryUndoManager = undoManager;
    QPointer<VurSyncService> self(this);
    QPointer<UndoManager> manager(undoManager);
    undoManager->registerUndo(this, [self, manager, reversal]() {
        if (!self)
            return false;
        // A step refused before anything was tried (a synchronisation is running)
        // goes back on its stack so it can be tried again; a step that failed on
        // the stored data could never succeed later and is dropped.
        return self->applyBatch(reversal, manager.data()) != BatchOutcome::Refused;
    });
    undoManager->setActionName(batch.title);
}

} // namespace zorvik
