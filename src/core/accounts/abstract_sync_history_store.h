#pragma once

#include "core/categories/category_batch.h"
#include "core/categories/category_kind.h"
#include "core/bank/movement_split.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_statement.h"
#include "core/categories/rule_value.h"
#include "core/history/history_change.h"
#include "core/history/stored_vur_history.h"
#include "foundation/decimal.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class ReserveMonth;

// What changeMark() gives: compared for equality only.
struct HistoryMark {
    qint64 ownChanges = -1;
    qint64 dataVersion = -1;
    friend bool operator==(const HistoryMark &, const HistoryMark &) = default;
};

// What the synchronisation service asks of the local history store. Every call
// may throw the store's errors (VurHistoryError, CategorizationError,
// CategoryBatchError, ...), never a raw storage failure; a failed call leaves the
// stored data as it was.
class AbstractSyncHistoryStore {
public:
    virtual ~AbstractSyncHistoryStore() = default;

    // The active account's history; never writes.
    virtual StoredVurHistory read() = 0;
    // The same, possibly off the main thread; a store that cannot gives read() at once.
    virtual QCoro::Task<StoredVurHistory> readInBackground() { co_return read(); }
    // Makes every later call work on this local account and bank account, seeding
    // the account's default categories.
    virtual void activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey) = 0;
    // The bank's last-download marker can no longer be trusted for the account.
    virtual void invalidateBookmarks() = 0;
    // Stores a downloaded statement in one transaction. The requested range is what
    // the download covered.
    virtual void upsert(const VurStatement &statement, Instant at,
                        const std::optional<VurDateRange> &requestedRange) = 0;

    // What the calls since the last take changed in the active account's history. A
    // store that cannot tell says the whole history changed.
    virtual HistoryChange takeChange() { return HistoryChange::everything(); }
    // `published` brought up to date with `change`: what read() gives now.
    virtual StoredVurHistory patched(const StoredVurHistory &published, const HistoryChange &change)
    {
        Q_UNUSED(published);
        Q_UNUSED(change);
        return read();
    }
    // A mark that moves with every change of the stored data, made here or by another
    // connection: a history read under a mark still equal to the current one is what read()
    // gives now. None when the store cannot tell (then nothing read is kept for later).
    virtual std::optional<HistoryMark> changeMark() { return std::nullopt; }
    // Whether readInBackground() hands its history back inside the call: a history shown
    // again without reading then lands there too, and from the event loop otherwise.
    virtual bool readsInTheCall() const { return true; }
    // A history read earlier, under the current mark, is shown again instead of being read:
    // the store prepares for patching it as it does after a read.
    virtual void showsAgain(const StoredVurHistory &history) { Q_UNUSED(history); }
    // Whether every history it gives lists the movements newest first: then the service
    // need not walk the whole list to find that out.
    virtual bool givesNewestFirst() const { return false; }
    // Erases everything one local account owns.
    virtual void clear(const QUuid &accountScope) = 0;

    virtual void setCategoryArchived(const QString &id, bool archived) = 0;
    // Creates a category (no id) or renames one; returns its id.
    virtual QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind) = 0;
    // One transaction; returns the batch that undoes it.
    virtual CategoryBatch applyCategoryBatch(const CategoryBatch &batch) = 0;

    // Rules, assignment, splits, previews, reserves and clearing: the same calls as
    // the history store's, each one transaction.
    virtual void saveRule(const RuleValue &rule) = 0;
    virtual void deleteRule(const QString &id) = 0;
    virtual void moveRule(const QString &id, int offset) = 0;
    virtual void assignCategory(const QString &transactionID, const std::optional<QString> &categoryID,
                                bool manually) = 0;
    // The token a split editor takes when it opens; none while no bank account is loaded.
    virtual std::optional<QString> splitScope() = 0;
    virtual void saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected,
                           const QString &scope) = 0;
    virtual CategoryBatch previewCategoryBatch(const QSet<QString> &ids, const std::optional<QString> &categoryID) = 0;
    virtual CategoryBatch previewRuleBatch(bool includeManual) = 0;
    // Zero removes the month's entry.
    virtual void saveManualReserve(const ReserveMonth &month, const Decimal &amount) = 0;
    // Erases the downloaded history and reserves of every account; categories and rules stay.
    virtual void clear() = 0;
};

} // namespace zorvik
