#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_statement.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_batch.h"
#include "core/categories/category_value.h"
#include "core/bank/movement_split.h"
#include "core/categories/rule_value.h"
#include "core/categories/sorting_rule_matcher.h"
#include "core/history/account_match.h"
#include "core/history/backup_account_history.h"
#include "core/history/conflict_policy.h"
#include "core/history/history_change.h"
#include "core/history/history_database.h"
#include "core/history/stored_vur_history.h"
#include "core/history/vur_history_error.h"
#include "core/kit/spare_copy.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorvik {

class ReserveMonth;

// The one local store of bank history ("VurHistory"): movements, account snapshots and
// synchronisation records of every bank account, categories and sorting rules of every
// local account, and manual tax reserves. Main thread only; every change goes through
// write(), one SQLite transaction that lands whole or not at all.
class VurHistoryStore {
public:
    // Which records the store works on. Unscoped (the state after opening) shows every
    // record; once an account is activated the store shows only that account's records.
    struct Selection {
        bool usesAccountScopes = false;
        std::optional<QString> accountScope;       // upper-case UUID text of the local account
        std::optional<QString> selectedAccountKey; // bank account bound to that scope, when known
        friend bool operator==(const Selection &, const Selection &) = default;
    };

    // The file "VurHistory.sqlite" in the application's data folder, unless a file is
    // given; in memory only when asked and no file is given. Throws HistoryStorageError
    // when the file cannot be opened or holds another schema, and the seeding errors when
    // legacy seeding was asked for and fails.
    explicit VurHistoryStore(bool inMemory = false, const QString &filePath = {}, bool seedLegacyCategories = false);
    // The same for a file (the default one when none is given), with the full integrity
    // check of the file done first on a worker thread: on a large history it takes longer
    // than the main thread may stand still. Throws as the constructor does.
    static QCoro::Task<std::shared_ptr<VurHistoryStore>> open(QString filePath = {},
                                                               bool seedLegacyCategories = false);
    // The same without waiting for the integrity check: it runs on the worker of the first
    // readInBackground(), or in the call before a write that comes first. Until it has
    // passed nothing is written; once it has failed reads and writes throw
    // HistoryStorageError and the file stays as it was.
    static std::shared_ptr<VurHistoryStore> openCheckingLater(const QString &filePath = {});
    ~VurHistoryStore();
    VurHistoryStore(const VurHistoryStore &) = delete;
    VurHistoryStore &operator=(const VurHistoryStore &) = delete;

    static QString defaultFilePath();

    // The current account's history. Throws VurHistoryError::unreadable or
    // HistoryStorageError; never writes.
    StoredVurHistory read();
    // The same read, for a file store outside a write done on a connection of its own on
    // a worker thread, so that a large history does not stop the main thread; in the
    // calling thread otherwise. Throws as read() does. The store must outlive the task.
    QCoro::Task<StoredVurHistory> readInBackground();
    // Moves with every write through this store and every commit of another connection;
    // none inside a write, whose rows may still be rolled back.
    std::optional<HistoryDatabase::ChangeStamp> changeStamp();
    // A history read() gave under the current stamp is shown again: later reads share its
    // movements, and the next patch finds a spare copy of them, as after a read.
    void showsAgain(const StoredVurHistory &history);
    // read()'s account alone, without the movements. Throws as read() does.
    std::optional<VurAccount> readAccount();

    // Stores a downloaded statement and returns the history as read() gives it afterwards.
    StoredVurHistory upsert(const VurStatement &statement, Instant at,
                            const std::optional<VurDateRange> &requestedRange);
    // The same without reading the history back.
    void storeStatement(const VurStatement &statement, Instant at, const std::optional<VurDateRange> &requestedRange);

    // What the writes committed since the last call changed in the current account's
    // history; wholeHistory when the selection moved or whole accounts were erased or
    // merged. Forgets it: the caller publishes it.
    HistoryChange takeChange();
    // A history that read() gave before `change` (or this gave), brought up to date by
    // reading only the records the change names: equal to what read() gives now, in
    // content and order. Reads everything when the change says too little. Throws as
    // read() does.
    StoredVurHistory patched(const StoredVurHistory &published, const HistoryChange &change);
    // Changes will be patched in from now on: every list read, the one read last too, gets
    // a spare copy made on a worker, so that even the first change edits a copy.
    void expectPatches();
    // Whether the next patch of `movements` finds a list of its own to edit: a spare copy
    // made or under way, or the list handed out before it, which nobody else holds now.
    bool keepsSpareCopyOf(const QList<VurTransaction> &movements) const
    {
        return m_spareMovements.isPreparedFrom(movements) || recyclableFor(movements);
    }

    // How many times any store copied every movement of a list, on any thread: for tests.
    static qint64 wholeCopiesMade();
    // How many ids of published lists patches read to find the movements a change names:
    // for tests.
    static qint64 publishedIDsRead();
    // Lets go of the lists kept for the next change (a spare copy, a list to reuse), and
    // waits until the store's workers have freed them: for tests that look for any other
    // holder of a list.
    void dropSpareLists()
    {
        dropRecycled();
        stopWaitingForReuse();
        m_spareMovements.clear();
        SpareCopy<QList<VurTransaction>, SpareMovements>::waitUntilIdle();
        SpareCopy<QList<VurTransaction>>::waitUntilIdle();
    }

    // Marks the bank's last-download marker untrusted for every record of the scope.
    void invalidateBookmarks();

    // Lower-case hexadecimal SHA-256 of the account's identity.
    static QString accountKey(const VurAccount &account);

    // Copies with every token-shaped run of the bank's texts replaced; a movement also
    // loses any categorisation it carried.
    static VurAccount sanitize(const VurAccount &account);
    static VurTransaction sanitize(const VurTransaction &transaction);

    // Gives an unsplit record the category of the first matching rule (or none). A record
    // that cannot be read back stays as it is. Call inside write().
    static void classify(BankTransaction &record, const QList<RuleValue> &rules,
                         const QList<CategoryValue> &categories);
    // The same with the lists prepared once, for operations that classify many records.
    static void classify(BankTransaction &record, const SortingRuleMatcher &matcher);

    // Runs the body as one transaction. CategorizationError and ManualReserveError pass
    // unchanged; every other failure rolls back and becomes VurHistoryError::writeFailed.
    // A write inside a write joins the outer transaction.
    void write(const std::function<void()> &body);

    // Inserts the default categories that the current scope lacks (matched by id).
    void seedCategories();
    // The current scope's categories by position, and its readable rules by priority and id.
    QList<CategoryValue> categoryValues();
    QList<RuleValue> ruleValues();
    // Month key -> amount; throws unreadable for an amount that is not a non-negative number.
    QMap<QString, Decimal> reserveValues(const QString &accountKey);

    const Selection &selection() const { return m_selection; }
    // Whether a record of this scope is visible under the current selection.
    bool passesScope(const std::optional<QString> &recordScope) const;

    HistoryDatabase &database() { return *m_database; }

    // Account partitions. Activation switches the store to scoped mode for the rest of
    // the process, selects the local account (none: no account at all) and its bank
    // account, then seeds the account's missing default categories in a write of its own.
    // The selection stays set when the seeding fails.
    void activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey);
    // Hands the categories and rules stored before local accounts existed, and the legacy
    // synchronisation record of the given bank account, to the local account. Stored ids
    // are kept. Running it again changes nothing.
    void migrateLegacyScope(const QUuid &scope, const std::optional<QString> &accountKey);
    // Erases the downloaded history of every account; categories, rules and the selection stay.
    void clear();
    // Erases everything one local account owns: the history of the bank accounts whose
    // synchronisation record names it, their reserves, and its categories and rules.
    void clear(const QUuid &accountScope);
    // Canonical text of a local account's UUID: upper case with hyphens, no braces.
    static QString scopeText(const QUuid &scope);

    // Categories and rules of the current scope. Every operation validates completely
    // before it writes, then writes in one transaction.
    // Creates (no id, or an id the scope lacks) or renames a category; returns its id.
    QString saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind);
    void setCategoryArchived(const QString &id, bool archived);
    // Edits the rule with this id, keeping its priority, or appends a new rule after the
    // scope's largest priority.
    void saveRule(const RuleValue &rule);
    void deleteRule(const QString &id);
    // Exchanges the rule with the one `offset` places away and renumbers the scope's
    // rules 0, 1, 2, ... Past either end nothing changes.
    void moveRule(const QString &id, int offset);
    // Zero removes the month's entry. Throws ManualReserveError for an amount outside
    // 0 ... 999 999 999 999 and VurHistoryError::unreadable while no bank account is loaded.
    void saveManualReserve(const ReserveMonth &month, const Decimal &amount);

    // Assignment, splits and batches of the loaded bank account.
    // Manual: sets (or clears) the category by hand. Not manual: hands the movement back
    // to the sorting rules, which decide now; the id is ignored.
    void assignCategory(const QString &transactionID, const std::optional<QString> &categoryID, bool manually);
    // Stores or removes (no split) the split of the movement shown as `expected`, under the
    // token taken when the editor opened. Throws MovementSplitError.
    void saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected, const QString &scope);
    // "legacy", the account scope or "none", then "|" and the loaded accountKey; empty
    // while no bank account is loaded.
    std::optional<QString> splitScope();
    CategoryBatch previewCategoryBatch(const QSet<QString> &ids, const std::optional<QString> &categoryID);
    CategoryBatch previewRuleBatch(bool includeManual);
    // Applies a batch that still matches what is stored and returns the batch that undoes
    // it. Throws CategoryBatchError::stale (nothing written) when the account, its
    // movements, categories or rules changed since the preview.
    CategoryBatch applyCategoryBatch(const CategoryBatch &batch);

    // Backups. The history of any local account (its first bank account when no key is
    // given), read as read() reads it; the selection is the same afterwards, also when
    // the read throws. Never writes.
    StoredVurHistory backupHistory(const QUuid &scope, const std::optional<QString> &accountKey);

    // Backup category id -> plain id of the category of the target scope that stands for it.
    using CategoryMap = QHash<QString, QString>;
    using PrepareAccount = std::function<void(const AccountMatch &, const CategoryMap &)>;
    // Merges each match's backup account (found in `accounts` by sourceID) into the scope
    // of its targetID, in one write: categories and rules, then prepareAccount, then the
    // bank account's snapshot, movements, synchronisation record and reserves; finalize
    // once at the end. Nothing is ever deleted. Any failure, a callback's included,
    // leaves the store as it was; errors arrive as write() reports them. The selection
    // does not change.
    void restoreBackup(const QList<BackupAccountHistory> &accounts, const QList<AccountMatch> &matches,
                       ConflictPolicy policy, const PrepareAccount &prepareAccount,
                       const std::function<void()> &finalize);
    // Keeps the id of a restore in the same write as its rows (called as the write's last
    // statement), so that after a crash the id is there exactly when the write landed.
    void recordRestore(const QUuid &restoreID);
    // The id of the last restore recorded; none before the first one.
    std::optional<QUuid> recordedRestore();

private:
    VurHistoryStore(const QString &filePath, bool seedLegacyCategories, HistoryDatabase::Check check);
    struct DetachedRead {
        std::optional<QString> integrityProblem;
        StoredVurHistory history;
        std::exception_ptr error;
    };
    // read() under `selection` on a store opened for this call only, after the integrity
    // check when it is owed: safe on any thread.
    static DetachedRead readDetached(const QString &filePath, const Selection &selection, bool checkFirst);
    // Throws when the integrity check failed; runs it here when it is still owed.
    void requireIntegrity();
    // The account's movements, newest first.
    QList<VurTransaction> readMovements(const QString &accountKey);
    std::optional<QString> scopeToken(const StoredVurHistory &history) const;
    // Bank id -> row to write for the ids of a batch; `repeated` when the account
    // shows one of them more than once.
    QHash<QString, qint64> batchRows(const QSet<QString> &ids, const QString &accountKey, bool repeated);
    // The synchronisation record read() shows, if any.
    std::optional<SyncMeta> selectedMeta();
    // The scope's new rows carry the store's scope in scoped mode, none otherwise.
    std::optional<QString> newRowScope() const;

    std::unique_ptr<HistoryDatabase> m_database;
    Selection m_selection;
    // The movements last read, handed out again (shared, not copied) while the file
    // has not changed, so that an unchanged history compares equal at once.
    struct ReadMovements {
        QString accountKey;
        HistoryDatabase::ChangeStamp stamp;
        QList<VurTransaction> transactions;
        qsizetype frontRoom = 0; // free places before the first movement, when the store made the list
        // TextSetLookup::key of each movement's id, when a patch had them at hand; empty otherwise.
        std::vector<quint16> idKeys;
    };
    // The keys of `movements` when they are the ones last read and their keys are known.
    const std::vector<quint16> *knownKeysOf(const QList<VurTransaction> &movements) const;
    // The movements the last batch wrote, as read() gives them now: the next patch takes
    // them instead of reading each one back. Any other write forgets them.
    QHash<QString, VurTransaction> m_batchWritten;
    std::optional<ReadMovements> m_lastRead;
    // A private copy of the movements last handed out, for the next patch to edit, with
    // each id's TextSetLookup key: the patch then finds the ids it names without reading
    // every id's characters.
    struct SpareMovements {
        QList<VurTransaction> transactions;
        std::vector<quint16> idKeys;
        qsizetype frontRoom = 0; // free places before the first movement, for prepend()
    };
    static SpareMovements spareOf(const QList<VurTransaction> &transactions);
    // The same, stopped as soon as `goOn` says so (asked between steps): then the movements
    // copied so far, with their keys.
    static SpareMovements spareOf(const QList<VurTransaction> &transactions, const std::function<bool()> &goOn);
    // Copies on from where `spare` stops up to `end`, keys included.
    static void copyOn(SpareMovements &spare, const QList<VurTransaction> &transactions, qsizetype end);
    // Puts the first `count` movements of `published` in front of `own`, keys included.
    static void putInFront(SpareMovements &own, const QList<VurTransaction> &published, qsizetype count);
    void prepareSpare(const QList<VurTransaction> &transactions);
    SpareCopy<QList<VurTransaction>, SpareMovements> m_spareMovements;
    // The list handed out before the last patch, when that patch changed movements where
    // they stand or added new ones in front: once every holder has let it go, it is brought
    // up to date by copying the few movements that differ instead of copying every
    // movement, and the next patch edits it. It stands in for the spare copy: the worker
    // making that copy looks between its steps whether the list is let go, and reuses it
    // then (while derived values are synchronous everywhere, the next patch looks whether
    // it is let go). The one replaced before it, when still held at the last change, waits
    // beside it: figures computed on the newer one may hold that one longer.
    struct Candidate {
        SpareMovements list;
        QList<qsizetype> differing; // where `list` differs from `of` once it has the new front ones
        qsizetype added = 0;        // the movements at the front of `of` that `list` lacks
    };
    struct Recycled {
        QList<VurTransaction> of; // the list they lag behind, held so no other list takes its place
        std::vector<Candidate> candidates; // newest first
    };
    // Brings a candidate up to `published` (its `of`). On a worker (`wanted` given) it also
    // makes room in front again when little is left, unless `wanted` turns false meanwhile.
    static void catchUp(Candidate &candidate, const QList<VurTransaction> &published,
                        const std::atomic<bool> *wanted);
    static void discard(std::vector<Candidate> &&candidates);
    std::optional<Recycled> m_recycled;
    // The worker's while it waits for a candidate to be let go: once it has stopped, the
    // candidates it did not use are still there.
    std::shared_ptr<Recycled> m_reusing;
    // The candidates the change being patched did not use, still held elsewhere; behind
    // the list it patches by its own changes only.
    std::vector<Candidate> m_leftOver;
    bool recyclableFor(const QList<VurTransaction> &published) const;
    // A list of the store's own equal to `published`, from the recycled list or the spare
    // copy; none when neither is at hand.
    std::optional<SpareMovements> ownCopyOf(const QList<VurTransaction> &published);
    void dropRecycled();
    void reuseLater(Recycled &&recycled);
    static SpareMovements recycledOrCopied(Recycled &recycled, const std::atomic<bool> &wanted,
                                           const QList<VurTransaction> &published);
    // Tells the worker waiting for a list to reuse that it is no longer wanted.
    void stopWaitingForReuse();
    std::shared_ptr<std::atomic<bool>> m_reuseWanted;
    bool m_patching = false; // once patched, each new list read gets a spare copy too
    // Activation, restores and clearing change more than rows: the next change is whole.
    bool m_selectionMoved = false;
    bool m_integrityOwed = false;
    std::optional<QString> m_integrityProblem;
};

// Orders movement ids with digit runs compared by value, so "10" comes after "9".
int compareNumericText(const QString &a, const QString &b);
// The order of read()'s movements: newest first; at the same instant the greater id first.
bool storedOrderBefore(const VurTransaction &a, const VurTransaction &b);
// Puts movements listed the last stored first into that order; of movements that compare
// equal, the one stored first comes first.
void sortStored(QList<VurTransaction> &transactions);

} // namespace zorvik
