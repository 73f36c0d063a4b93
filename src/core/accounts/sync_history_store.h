#pragma once

#include "core/categories/category_batch.h"
#include "core/categories/category_kind.h"
#include "core/history/stored_vur_history.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// What the synchronisation service asks of the local history store. Every call
// may throw the store's errors (VurHistoryError, CategorizationError,
// CategoryBatchError, ...); a failed call leaves the stored data as it was.
class SyncHistoryStore {
public:
    virtual ~SyncHistoryStore() = default;

    // The active account's history; never writes.
    virtual StoredVurHistory read() = 0;
    // Makes every later call work on this local account and bank account, seeding
    // the account's default categories.
    virtual void activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey) = 0;
    // The bank's last-download marker can no longer be trusted for the account.
    virtual void invalidateBookmarks() = 0;
    // Erases everything one local account owns.
    virtual void clear(const QUuid &accountScope) = 0;

    virtual void setCategoryArchived(const QString &id, bool archived) = 0;
    // Creates a category (no id) or renames one; returns its id.
    virtual QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind) = 0;
    // One transaction; returns the batch that undoes it.
    virtual CategoryBatch applyCategoryBatch(const CategoryBatch &batch) = 0;
};

} // namespace zorvik
