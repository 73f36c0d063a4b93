#pragma once

#include "core/accounts/abstract_sync_history_store.h"
#include "core/history/vur_history_error.h"
#include "core/history/vur_history_store.h"

#include <memory>
#include <optional>

namespace zorvik {

namespace history_sync_detail {

template <typename F>
decltype(auto) reading(F &&f)
{
    try {
        return f();
    } catch (const HistoryStorageError &) {
        throw VurHistoryError::unreadable();
    }
}

template <typename F>
decltype(auto) writing(F &&f)
{
    try {
        return f();
    } catch (const HistoryStorageError &) {
        throw VurHistoryError::writeFailed();
    }
}

} // namespace history_sync_detail

// The real history store as the synchronisation service sees it. The store is
// shared with the service container, which also hands legacy rows to their owner.
// A failure of the database layer itself reaches the service as the store's own
// error, so that it is never mistaken for a network failure.
class SqliteSyncHistoryStore : public AbstractSyncHistoryStore {
public:
    // In the background the first read of an account runs on a worker (the application);
    // otherwise it is done in the call (tests that need the history at once).
    explicit SqliteSyncHistoryStore(std::shared_ptr<VurHistoryStore> store, bool readsInBackground = false)
        : m_store(std::move(store)), m_readsInBackground(readsInBackground)
    {
        // The service patches every change into what it shows.
        m_store->expectPatches();
    }

    StoredVurHistory read() override
    {
        return history_sync_detail::reading([&] { return m_store->read(); });
    }
    QCoro::Task<StoredVurHistory> readInBackground() override
    {
        if (!m_readsInBackground)
            co_return read();
        // The service may go away while the worker reads: the task keeps the store.
        const std::shared_ptr<VurHistoryStore> store = m_store;
        std::optional<StoredVurHistory> history;
        try {
            history = co_await store->readInBackground();
        } catch (const HistoryStorageError &) {
            throw VurHistoryError::unreadable();
        }
        co_return std::move(*history);
    }
    std::optional<HistoryMark> changeMark() override
    {
        return history_sync_detail::reading([&]() -> std::optional<HistoryMark> {
            const std::optional<HistoryDatabase::ChangeStamp> stamp = m_store->changeStamp();
            if (!stamp)
                return std::nullopt;
            return HistoryMark{stamp->ownChanges, stamp->dataVersion};
        });
    }
    bool readsInTheCall() const override { return !m_readsInBackground; }
    void showsAgain(const StoredVurHistory &history) override
    {
        history_sync_detail::reading([&] { m_store->showsAgain(history); });
    }
    // The store sorts every read and keeps the order when it patches.
    bool givesNewestFirst() const override { return true; }
    void activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey) override
    {
        history_sync_detail::writing([&] { m_store->activate(scope, accountKey); });
    }
    void invalidateBookmarks() override
    {
        history_sync_detail::writing([&] { m_store->invalidateBookmarks(); });
    }
    void upsert(const VurStatement &statement, Instant at,
                const std::optional<VurDateRange> &requestedRange) override
    {
        history_sync_detail::writing([&] { m_store->storeStatement(statement, at, requestedRange); });
    }
    HistoryChange takeChange() override
    {
        return history_sync_detail::reading([&] { return m_store->takeChange(); });
    }
    StoredVurHistory patched(const StoredVurHistory &published, const HistoryChange &change) override
    {
        return history_sync_detail::reading([&] { return m_store->patched(published, change); });
    }
    void clear(const QUuid &accountScope) override
    {
        history_sync_detail::writing([&] { m_store->clear(accountScope); });
    }
    void setCategoryArchived(const QString &id, bool archived) override
    {
        history_sync_detail::writing([&] { m_store->setCategoryArchived(id, archived); });
    }
    QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind) override
    {
        return history_sync_detail::writing([&] { return m_store->saveCategory(id, name, kind); });
    }
    CategoryBatch applyCategoryBatch(const CategoryBatch &batch) override
    {
        return history_sync_detail::writing([&] { return m_store->applyCategoryBatch(batch); });
    }

    void saveRule(const RuleValue &rule) override
    {
        history_sync_detail::writing([&] { m_store->saveRule(rule); });
    }
    void deleteRule(const QString &id) override
    {
        history_sync_detail::writing([&] { m_store->deleteRule(id); });
    }
    void moveRule(const QString &id, int offset) override
    {
        history_sync_detail::writing([&] { m_store->moveRule(id, offset); });
    }
    void assignCategory(const QString &transactionID, const std::optional<QString> &categoryID,
                        bool manually) override
    {
        history_sync_detail::writing([&] { m_store->assignCategory(transactionID, categoryID, manually); });
    }
    std::optional<QString> splitScope() override
    {
        return history_sync_detail::reading([&] { return m_store->splitScope(); });
    }
    void saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected,
                   const QString &scope) override
    {
        history_sync_detail::writing([&] { m_store->saveSplit(split, expected, scope); });
    }
    CategoryBatch previewCategoryBatch(const QSet<QString> &ids, const std::optional<QString> &categoryID) override
    {
        return history_sync_detail::reading([&] { return m_store->previewCategoryBatch(ids, categoryID); });
    }
    CategoryBatch previewRuleBatch(bool includeManual) override
    {
        return history_sync_detail::reading([&] { return m_store->previewRuleBatch(includeManual); });
    }
    void saveManualReserve(const ReserveMonth &month, const Decimal &amount) override
    {
        history_sync_detail::writing([&] { m_store->saveManualReserve(month, amount); });
    }
    void clear() override
    {
        history_sync_detail::writing([&] { m_store->clear(); });
    }

    VurHistoryStore &store() { return *m_store; }

private:
    std::shared_ptr<VurHistoryStore> m_store;
    bool m_readsInBackground = false;
};

} // namespace zorvik
