/*
 * Keeps one StoredVurHistory per account scope in a QMap keyed by the scope text, and activeScope
 * selects the entry that reads and writes use; current() creates that entry on first use. Upsert
 * merges statement rows by ID, widens coverage and sets a new revision. The category, rule, split,
 * reserve and batch calls edit the current history's lists in place and throw the same error kinds
 * those operations use. Boolean switches make one operation throw VurHistoryError on every call,
 * while nextWriteError fails only the next write or preview, before anything changes. Counters and
 * logs let tests check which calls happened and how often.
 */
#pragma once

#include "core/accounts/account_scope.h"
#include "core/accounts/abstract_sync_history_store.h"
#include "core/categories/categorization_error.h"
#include "core/categories/movement_allocation.h"
#include "core/bank/movement_split_error.h"
#include "core/history/vur_history_error.h"
#include "core/history/vur_history_store.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"

#include <QMap>
#include <exception>
#include <functional>

namespace zorvik {

// A history store in memory, one history per local account, with switches that
// make single operations fail the way the real store does.
class FakeSyncHistoryStore final : public AbstractSyncHistoryStore {
public:
    // An absent scope maps to the empty key, so unscoped history has its own entry and never
    // shares one with an account scope.
    QMap<QString, StoredVurHistory> byScope; // key: account scope text, "" without one
    // Chooses the byScope entry that read, current and every write touch; leaving it unset selects
    // the "" entry.
    std::optional<QUuid> activeScope;

    // These switches are never consumed: while one is set, every call of the matching operation
    // throws VurHistoryError.
    bool failActivate = false;
    bool failRead = false;
    bool failInvalidate = false;
    bool failClear = false;
    // Thrown (once) by the next category, rule, split, reserve or batch call (previews
    // included), which then writes nothing.
    std::exception_ptr nextWriteError;

    // Appended before failActivate is checked, so failed activations are logged too.
    QList<std::optional<QUuid>> activations;
    // invalidations counts only invalidations that got past failInvalidate; reads counts every
    // read, including failing ones and those made through splitScope; writes counts every
    // beginWrite, including calls that throw afterwards.
    int invalidations = 0;
    int reads = 0;
    int writes = 0;

    // Static, so it needs no instance and gives the same key that byScope uses.
    static QString key(const std::optional<QUuid> &scope) { return scope ? accountScope(*scope) : QString(); }
    // operator[] inserts a default history when the key is missing, so a write on a fresh scope
    // starts from empty lists.
    StoredVurHistory &current() { return byScope[key(activeScope)]; }

    StoredVurHistory read() override
    {
        ++reads;
        if (failRead)
            throw VurHistoryError::unreadable();
        // value() hands back a default history for an unknown scope without adding an entry, so
        // reading leaves byScope unchanged.
        return byScope.value(key(activeScope));
    }

    void activate(const std::optional<QUuid> &scope, const std::optional<QString> &) override
    {
        activations.append(scope);
        activeScope = scope; // the selection stays set even when seeding fails
        if (failActivate)
            throw VurHistoryError::writeFailed();
    }

    // Touches only the current scope's history; other scopes keep their own bookmark flags.
    void invalidateBookmarks() override
    {
        if (failInvalidate)
            throw VurHistoryError::writeFailed();
        ++invalidations;
        current().bookmarkUsable = false;
    }

    // Every upsert with the range it was given; failUpsert makes the next ones fail.
    struct Upsert {
        VurStatement statement;
        Instant at;
        std::optional<VurDateRange> requestedRange;
    };
    // Holds only upserts that got past failUpsert, in call order.
    QList<Upsert> upserts;
    bool failUpsert = false;
    // Runs on the stored history right after an upsert, as a store that merges or drops rows would.
    std::function<void(StoredVurHistory &)> afterUpsert;

    // A transaction whose ID is already stored replaces that row in place, and any other is
    // appended, so sending the same statement twice updates rows and does not duplicate them.
    void upsert(const VurStatement &statement, Instant at,
                const std::optional<VurDateRange> &requestedRange) override
    {
        if (failUpsert)
            throw VurHistoryError::writeFailed();
        // Logged before the merge, so the call stays recorded even if afterUpsert throws.
        upserts.append({statement, at, requestedRange});
        StoredVurHistory &h = current();
        h.account = statement.account;
        // The account key is set only here, so splitScope and saveManualReserve see no account
        // until the first upsert.
        h.accountKey = VurHistoryStore::accountKey(statement.account);
        for (const VurTransaction &t : statement.transactions) {
            if (VurTransaction *row = rowWithID(t.id))
                *row = t;
            else
                h.transactions.append(t);
        }
        h.lastSuccessAt = at;
        // Follows the latest statement, so after invalidateBookmarks the flag comes back only when
        // a statement carries a server bookmark.
        h.bookmarkUsable = statement.hasServerBookmark;
        // A fresh random revision on every upsert, even one that changes no rows, so code that
        // compares revisions sees each upsert as a change.
        h.revision = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Coverage grows to span both ranges, gap included: 1–10 March stored plus 20–25 March
        // requested gives 1–25 March. Without a requested range, coverage stays as it was.
        if (requestedRange) {
            h.coverage = h.coverage ? VurDateRange(std::min(h.coverage->start(), requestedRange->start()),
                                                   std::max(h.coverage->end(), requestedRange->end()))
                                    : *requestedRange;
        }
        // Runs on the live entry, so its edits persist and are what the next read returns.
        if (afterUpsert)
            afterUpsert(h);
    }

    void clear(const QUuid &scope) override
    {
        if (failClear)
            throw VurHistoryError::writeFailed();
        // Removes only this scope's entry; if that scope is active, the next current() recreates
        // it empty.
        byScope.remove(accountScope(scope));
    }

    // Searches only the active history; an unknown ID throws after beginWrite has already counted
    // the write.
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

    // Checks run in order: pending error, blank name, then a duplicate of the same kind whose name
    // matches ignoring case and whose ID differs. A category may therefore be renamed to a
    // different casing of its own name, but a new one (no ID) clashes with any match. Renaming an
    // ID that is not stored changes nothing and still returns that ID.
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
        // New IDs are upper-case UUIDs without braces; the last value is the list size before the
        // append, so it is the new category's position.
        CategoryValue added{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, kind, false,
                            int(categories.size())};
        categories.append(added);
        return added.id;
    }

    // The first pass throws stale before any row changes if a row is missing or its current
    // assignment differs from change.before, so a batch applies fully or not at all. The second
    // pass writes the after values and builds a reversal that swaps before and after.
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
            // The snapshot is taken after the update, and the reversal's before equals the row's
            // present assignment, so applying the reversal at once passes the stale check and
            // restores the old values.
            reversal.changes.append({row, change.after, change.before});
        }
        reversal.selectedCount = int(reversal.changes.size());
        return reversal;
    }

    // ---- rules, assignment, splits, previews, reserves and clearing
    int previews = 0;
    // Counts only clear() calls that got past failClear, not clear(scope).
    int clears = 0;

    // Saving an existing ID replaces its content but keeps its priority, so the order stays the
    // same. A new rule takes the last rule's priority plus one, or 0 when the list is empty.
    void saveRule(const RuleValue &rule) override
    {
        beginWrite();
        if (rule.pattern.trimmed().isEmpty())
            throw CategorizationError(CategorizationError::Kind::invalidRule);
        auto &rules = current().rules;
        for (RuleValue &r : rules) {
            if (r.id == rule.id) {
                const int priority = r.priority;
                r = rule;
                r.priority = priority;
                return;
            }
        }
        RuleValue added = rule;
        added.priority = rules.isEmpty() ? 0 : rules.last().priority + 1;
        rules.append(added);
    }

    void deleteRule(const QString &id) override
    {
        beginWrite();
        // Removal can leave gaps in the priorities; moveRule later renumbers them.
        current().rules.removeIf([&](const RuleValue &r) { return r.id == id; });
    }

    // Swaps the rule with the one offset places away and renumbers every priority by list
    // position. With [a,b,c], moveRule(c,-1) gives [a,c,b] with priorities 0,1,2. A move past
    // either end, or an unknown ID, changes nothing but is still counted as a write.
    void moveRule(const QString &id, int offset) override
    {
        beginWrite();
        auto &rules = current().rules;
        for (qsizetype i = 0; i < rules.size(); ++i) {
            if (rules[i].id != id)
                continue;
            const qsizetype j = i + offset;
            if (j < 0 || j >= rules.size())
                return;
            rules.swapItemsAt(i, j);
            for (qsizetype k = 0; k < rules.size(); ++k)
                rules[k].priority = int(k);
            return;
        }
    }

    // Checks run in order: the row exists, it is not split, and, only for a manual assignment with
    // a category, that category exists and is not archived.
    void assignCategory(const QString &transactionID, const std::optional<QString> &categoryID, bool manually) override
    {
        beginWrite();
        VurTransaction *row = rowWithID(transactionID);
        if (!row)
            throw CategorizationError(CategorizationError::Kind::missingTransaction);
        if (row->split)
            throw CategorizationError(CategorizationError::Kind::splitProtected);
        if (manually && categoryID) {
            const CategoryValue *category = categoryWithID(*categoryID);
            if (!category || category->isArchived)
                throw CategorizationError(CategorizationError::Kind::unavailableCategory);
        }
        row->isManualCategory = manually;
        // A non-manual call always clears the category, whatever ID it was given, and every call
        // drops the matched rule.
        row->categoryID = manually ? categoryID : std::nullopt;
        row->matchedRuleID.reset();
    }

    // Goes through read(), so it counts as a read and throws while failRead is set. It returns
    // "<scope key>|<account key>", with "legacy" in place of the key when no scope is active, and
    // nullopt before any upsert.
    std::optional<QString> splitScope() override
    {
        const StoredVurHistory h = read();
        if (!h.accountKey)
            return std::nullopt;
        return (activeScope ? key(activeScope) : QStringLiteral("legacy")) + QLatin1Char('|') + *h.accountKey;
    }

    void saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected,
                   const QString &scope) override
    {
        beginWrite();
        VurTransaction *row = rowWithID(expected.id);
        // Stale if the split scope changed, the row is gone, or the stored row differs from the
        // caller's copy in any field compared by !=. Only then is the split checked against the
        // current categories; nullopt removes the split.
        if (splitScope() != scope || !row || *row != expected)
            throw MovementSplitError(MovementSplitError::Kind::stale);
        if (split)
            MovementAllocation::validateSplit(*split, current().categories);
        row->split = split;
    }

    CategoryBatch previewCategoryBatch(const QSet<QString> &ids, const std::optional<QString> &categoryID) override
    {
        // Counts as a preview, not a write, and splitScope also adds a read; an empty split scope
        // is passed as "".
        beginPreview();
        const StoredVurHistory &h = current();
        return CategoryBatch::manual(ids, categoryID, h.transactions, h.categories, h.rules, splitScope().value_or(""));
    }

    CategoryBatch previewRuleBatch(bool includeManual) override
    {
        beginPreview();
        const StoredVurHistory &h = current();
        return CategoryBatch::rules(h.transactions, h.categories, h.rules, splitScope().value_or(""), includeManual);
    }

    void saveManualReserve(const ReserveMonth &month, const Decimal &amount) override
    {
        beginWrite();
        // The amount range is checked before the account, so an out-of-range amount throws
        // ManualReserveError even when no account is stored yet.
        if (amount.isNegative() || amount > Decimal::fromInt(manualReserveMaximum))
            throw ManualReserveError();
        if (!current().accountKey)
            throw VurHistoryError::unreadable();
        // Zero deletes the month's entry, so zero reserves are never stored.
        if (amount.isZero())
            current().reserves.remove(month.id());
        else
            current().reserves.insert(month.id(), amount);
    }

    void clear() override
    {
        if (failClear)
            throw VurHistoryError::writeFailed();
        ++clears;
        // Entries stay in byScope but are reset to defaults except for categories and rules;
        // transactions, coverage, reserves and account data are dropped.
        for (StoredVurHistory &h : byScope) {
            StoredVurHistory kept;
            kept.categories = h.categories;
            kept.rules = h.rules;
            h = kept;
        }
    }

    // A preview reads only, but fails on request like the writes.
    void beginPreview()
    {
        // Counted before the error check, so a failing preview still shows up in previews.
        ++previews;
        // exchange empties nextWriteError before rethrowing, so only one call fails per error set.
        if (nextWriteError)
            std::rethrow_exception(std::exchange(nextWriteError, nullptr));
    }

    // Searches only the current history; the pointer is valid until that transactions list is
    // changed.
    VurTransaction *rowWithID(const QString &id)
    {
        for (VurTransaction &t : current().transactions)
            if (t.id == id)
                return &t;
        return nullptr;
    }

    const CategoryValue *categoryWithID(const QString &id)
    {
        for (const CategoryValue &c : current().categories)
            if (c.id == id)
                return &c;
        return nullptr;
    }

    // The triple that applyCategoryBatch compares with each change's before value.
    static CategoryBatch::Assignment assignment(const VurTransaction &row)
    {
        return {row.categoryID, row.isManualCategory, row.matchedRuleID};
    }

private:
    // Every mutating category, rule, split, reserve and batch call runs this first, so a pending
    // error is thrown before the store changes; the write is counted even then.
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
