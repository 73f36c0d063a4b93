/*
 * Adapts the history store to the interface the synchronisation service uses. Every call is
 * forwarded unchanged to the shared VurHistoryStore, so results and exceptions are exactly the
 * store's. The adapter adds no state of its own. store() exposes the wrapped store itself for work
 * outside the interface.
 */
#pragma once

#include "core/accounts/sync_history_store.h"
#include "core/history/vur_history_store.h"

#include <memory>

namespace zorvik {

// The real history store as the synchronisation service sees it. The store is
// shared with the service container, which also hands legacy rows to their owner.
class VurHistorySyncStore final : public SyncHistoryStore {
public:
    // The pointer is dereferenced without a check on every call, so it must not be null. Ownership
    // is shared with every other holder of the same pointer.
    explicit VurHistorySyncStore(std::shared_ptr<VurHistoryStore> store) : m_store(std::move(store)) {}

    StoredVurHistory read() override { return m_store->read(); }
    void activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey) override
    {
        m_store->activate(scope, accountKey);
    }
    void invalidateBookmarks() override { m_store->invalidateBookmarks(); }
    // This overload takes an account scope; the scopeless clear below forwards to the store's own
    // scopeless overload.
    void clear(const QUuid &accountScope) override { m_store->clear(accountScope); }
    void setCategoryArchived(const QString &id, bool archived) override { m_store->setCategoryArchived(id, archived); }
    QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind) override
    {
        return m_store->saveCategory(id, name, kind);
    }
    CategoryBatch applyCategoryBatch(const CategoryBatch &batch) override { return m_store->applyCategoryBatch(batch); }

    void saveRule(const RuleValue &rule) override { m_store->saveRule(rule); }
    void deleteRule(const QString &id) override { m_store->deleteRule(id); }
    void moveRule(const QString &id, int offset) override { m_store->moveRule(id, offset); }
    void assignCategory(const QString &transactionID, const std::optional<QString> &categoryID,
                        bool manually) override
    {
        m_store->assignCategory(transactionID, categoryID, manually);
    }
    std::optional<QString> splitScope() override { return m_store->splitScope(); }
    void saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected,
                   const QString &scope) override
    {
        m_store->saveSplit(split, expected, scope);
    }
    CategoryBatch previewCategoryBatch(const QSet<QString> &ids, const std::optional<QString> &categoryID) override
    {
        return m_store->previewCategoryBatch(ids, categoryID);
    }
    CategoryBatch previewRuleBatch(bool includeManual) override { return m_store->previewRuleBatch(includeManual); }
    void saveManualReserve(const ReserveMonth &month, const Decimal &amount) override
    {
        m_store->saveManualReserve(month, amount);
    }
    void clear() override { m_store->clear(); }

    // The reference stays valid at least as long as this adapter, since the adapter holds a share
    // of the store.
    VurHistoryStore &store() { return *m_store; }

private:
    std::shared_ptr<VurHistoryStore> m_store;
};

} // namespace zorvik
