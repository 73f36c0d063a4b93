#pragma once

#include "core/accounts/account_scope.h"
#include "core/accounts/sync_history_store.h"
#include "core/categories/categorization_error.h"
#include "core/history/vur_history_error.h"

#include <QMap>
#include <exception>

namespace zorvik {

// A history store in memory, one history per local account, with switches that
// make single operations fail the way the real store does.
class FakeSyncHistoryStore final : public SyncHistoryStore {
public:
    QMap<QString, StoredVurHistory> byScope; // key: account scope text, "" without one
    std::optional<QUuid> activeScope;

    bool failActivate = false;
    bool failRead = false;
    bool failInvalidate = false;
    bool failClear = false;
    // Thrown (once) by the next category or batch write, which then writes nothing.
    std::exception_ptr nextWriteError;

    QList<std::optional<QUuid>> activations;
    int invalidations = 0;
    int reads = 0;
    int writes = 0;

    static QString key(const std::optional<QUuid> &scope) { return scope ? accountScope(*scope) : QString(); }
    StoredVurHistory &current() { return byScope[key(activeScope)]; }

    StoredVurHistory read() override
    {
        ++reads;
        if (failRead)
            throw VurHistoryError::unreadable();
        return byScope.value(key(activeScope));
    }

    void activate(const std::optional<QUuid> &scope, const std::optional<QString> &) override
    {
        activations.append(scope);
        activeScope = scope; // the selection stays set even when seeding fails
        if (failActivate)
            throw VurHistoryError::writeFailed();
    }

    void invalidateBookmarks() override
    {
        if (failInvalidate)
            throw VurHistoryError::writeFailed();
        ++invalidations;
        current().bookmarkUsable = false;
    }

    void clear(const QUuid &scope) override
    {
        if (failClear)
            throw VurHistoryError::writeFailed();
        byScope.remove(accountScope(scope));
    }

    void setCategoryArchived(const QString &id, bool archived) override
    {
        beginWrite();
        for (CategoryValue &c : current().categories) {
            if (c.id == id) {
                c.isArchived = archived;
                return;
            }
        }
        throw CategorizationError(CategorizationError::Kind::unavailableCategory);
    }

    QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind) override
    {
        beginWrite();
        if (name.trimmed().isEmpty())
            throw CategorizationError(CategorizationError::Kind::invalidName);
        auto &categories = current().categories;
        for (const CategoryValue &c : categories)
            if (c.kind == kind && c.name.compare(name, Qt::CaseInsensitive) == 0 && c.id != id)
                throw CategorizationError(CategorizationError::Kind::duplicateName);
        if (id) {
            for (CategoryValue &c : categories)
                if (c.id == *id)
                    c.name = name;
            return *id;
        }
        CategoryValue added{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, kind, false,
                            int(categories.size())};
        categories.append(added);
        return added.id;
    }

    CategoryBatch applyCategoryBatch(const CategoryBatch &batch) override
    {
        beginWrite();
        auto &rows = current().transactions;
        const auto indexOf = [&rows](const QString &id) {
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows[i].id == id)
                    return i;
            return qsizetype(-1);
        };
        for (const auto &change : batch.changes) {
            const qsizetype i = indexOf(change.row.id);
            if (i < 0 || assignment(rows[i]) != change.before)
                throw CategoryBatchError(CategoryBatchError::Kind::stale);
        }
        CategoryBatch reversal;
        reversal.id = QUuid::createUuid();
        reversal.scope = batch.scope;
        reversal.title = batch.title;
        reversal.isReversal = true;
        for (const auto &change : batch.changes) {
            VurTransaction &row = rows[indexOf(change.row.id)];
            row.categoryID = change.after.categoryID;
            row.isManualCategory = change.after.isManual;
            row.matchedRuleID = change.after.ruleID;
            reversal.changes.append({row, change.after, change.before});
        }
        reversal.selectedCount = int(reversal.changes.size());
        return reversal;
    }

    static CategoryBatch::Assignment assignment(const VurTransaction &row)
    {
        return {row.categoryID, row.isManualCategory, row.matchedRuleID};
    }

private:
    void beginWrite()
    {
        ++writes;
        if (nextWriteError) {
            auto error = std::exchange(nextWriteError, nullptr);
            std::rethrow_exception(error);
        }
    }
};

} // namespace zorvik
