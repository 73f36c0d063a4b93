#pragma once

#include "core/accounts/sync_history_store.h"
#include "core/history/vur_history_store.h"

#include <memory>

namespace zorvik {

// The real history store as the synchronisation service sees it. The store is
// shared with the service container, which also hands legacy rows to their owner.
class VurHistorySyncStore final : public SyncHistoryStore {
public:
    explicit VurHistorySyncStore(std::shared_ptr<VurHistoryStore> store) : m_store(std::move(store)) {}

    StoredVurHistory read() override { return m_store->read(); }
    void activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey) override
    {
        m_store->activate(scope, accountKey);
    }
    void invalidateBookmarks() override { m_store->invalidateBookmarks(); }
    void clear(const QUuid &accountScope) override { m_store->clear(accountScope); }
    void setCategoryArchived(const QString &id, bool archived) override { m_store->setCategoryArchived(id, archived); }
    QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind) override
    {
        return m_store->saveCategory(id, name, kind);
    }
    CategoryBatch applyCategoryBatch(const CategoryBatch &batch) override { return m_store->applyCategoryBatch(batch); }

    VurHistoryStore &store() { return *m_store; }

private:
    std::shared_ptr<VurHistoryStore> m_store;
};

} // namespace zorvik
