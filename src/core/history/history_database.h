#pragma once

#include "core/history/sorting_rule.h"
#include "core/history/vur_category.h"
#include "core/history/account_snapshot.h"
#include "core/history/bank_transaction.h"
#include "core/bank/vur_transaction.h"
#include "core/history/sync_meta.h"
#include "core/tax/tax_reserve_entry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zorvik {

class BackgroundCheckpoint;

// The SQLite file (or in-memory database) behind the history store: one table per record
// type, one connection of its own, prepared statements kept for the life of the store.
// A file's log is copied back into it on a worker (BackgroundCheckpoint).
// Every failing statement throws HistoryStorageError; the store decides what it means.
class HistoryDatabase {
public:
    // PRAGMA user_version of schema 1.1.0; 1.0.0 (10000) lacked RestoreRecord and is upgraded.
    static constexpr int schemaVersion = 10100;
    static constexpr int previousSchemaVersion = 10000;

    // An empty path keeps the database in memory. A file is created with mode 0600 (every
    // folder created here 0700) and runs with a write-ahead log. A damaged file is
    // refused (HistoryStorageError) before anything in it changes.
    // The full check of an existing file (every index against its table) runs when it is
    // opened, unless it was done just before (integrityProblem on a worker thread).
    enum class Check { whenOpening, alreadyDone };
    explicit HistoryDatabase(const QString &filePath, Check check = Check::whenOpening);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // The full integrity check on a connection of its own, safe on any thread: what is
    // wrong with the file, or nothing for a sound or missing one.
    static std::optional<QString> integrityProblem(const QString &filePath);

    const QString &connectionName() const { return m_connectionName; }
    const QString &filePath() const { return m_filePath; }

    // The SQLite version Qt's driver reports must be the one this program links: the
    // movement statements run on the driver's handle.
    static bool sameSQLite(const QString &driverVersion);

    // Moves with every write made through this connection and every commit of another
    // one: rows read under an unchanged stamp are still current.
    struct ChangeStamp {
        qint64 ownChanges = -1;
        qint64 dataVersion = -1;
        friend bool operator==(const ChangeStamp &, const ChangeStamp &) = default;
    };
    ChangeStamp changeStamp();

    void begin();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return m_inTransaction; }

    // What writes through this connection touched: kept per transaction, dropped when
    // it rolls back, handed out (and forgotten) by takeJournal once committed.
    struct Journal {
        // Account key -> movement ids in the order written, an id possibly more than once:
        // appending costs far less per row than a set on a statement of 100 000 movements.
        QHash<QString, QList<QString>> inserted;
        QHash<QString, QList<QString>> written; // inserted, saved or removed one by one
        QHash<QString, QList<QString>> removed;
        QHash<QString, QList<QString>> categorised; // movement ids whose categorisation alone was written
        QSet<QString> clearedAccounts;         // every movement of the account deleted
        bool clearedAll = false;
        bool snapshots = false;
        bool syncMetas = false;
        bool categories = false;
        bool rules = false;
        bool reserves = false;

        void merge(Journal &&later);
    };
    Journal takeJournal();

    // The id of the last restore whose write committed: kept in the same transaction as
    // the restored rows, so its presence tells whether that write landed.
    void recordRestore(const QString &restoreID);
    std::optional<QString> recordedRestore();

    // Fetches return rows in insertion order.
    QList<AccountSnapshot> snapshots(const QString &accountKey);
    QList<AccountSnapshot> allSnapshots();
    QList<BankTransaction> transactions(const QString &accountKey);
    QList<BankTransaction> allTransactions();
    std::optional<BankTransaction> transaction(qint64 rowID);
    // The movement of the bank account with this bank id, when stored.
    std::optional<BankTransaction> transaction(const QString &accountKey, const QString &vurID);
    // Bank id -> row of every movement of the account; the first row of a repeated id.
    QHash<QString, qint64> transactionRows(const QString &accountKey);
    // The row stored under the movement's own storage key, found through its index.
    std::optional<qint64> keyedTransactionRow(const QString &accountKey, const QString &vurID);
    // Whether a movement of the account is stored under another key than its own (rows of
    // an old version); without one, the own key finds every movement, and no id repeats.
    bool hasUnkeyedTransactions(const QString &accountKey);
    // Whether that check finds its answer without reading the account's rows: the file's
    // index of such rows is known to be there (made in the first write that asks).
    bool findsUnkeyedQuickly() const { return m_underOlderKeyIndexMade; }
    // SQLite's steps of the last such check: for tests of what it reads.
    qint64 lastUnkeyedCheckSteps() const { return m_lastUnkeyedCheckSteps; }
    qsizetype transactionCount(const QString &accountKey);
    // Hands every movement of the account to the visitor, in insertion order, without
    // keeping the records; returns how many there were.
    qsizetype visitTransactions(const QString &accountKey, const std::function<void(const BankTransaction &)> &visit);
    // The movements of the account as values, the last stored first, decoded straight
    // from the rows. Throws VurHistoryError::unreadable where value() would.
    QList<VurTransaction> movementValues(const QString &accountKey);
    // The value of the movement of the bank account with this bank id, when stored; the
    // first row of a repeated id.
    std::optional<VurTransaction> movementValue(const QString &accountKey, const QString &vurID);
    QList<SyncMeta> allSyncMetas();
    QList<VurCategory> allCategories();
    QList<SortingRule> allRules();
    QList<TaxReserveEntry> reserves(const QString &accountKey);
    QList<TaxReserveEntry> reservesWithID(const QString &id);
    QList<TaxReserveEntry> allReserves();

    // insert() stores a new row and sets its rowID; save() writes every column of a stored
    // row; remove() deletes it.
    void insert(AccountSnapshot &record);
    void save(const AccountSnapshot &record);
    void remove(const AccountSnapshot &record);
    void insert(BankTransaction &record);
    void save(const BankTransaction &record);
    void remove(const BankTransaction &record);
    // Writes only the categorisation of a stored movement; false when there is no such row.
    // The row's account key and movement id go to the journal as they are given.
    bool saveCategorisation(qint64 rowID, const QString &accountKey, const QString &vurID,
                            const std::optional<QString> &categoryID, bool isManualCategory,
                            const std::optional<QString> &matchedRuleID);
    // One statement for what may be hundreds of thousands of rows.
    void removeTransactions(const QString &accountKey);
    void removeAllTransactions();
    void insert(SyncMeta &record);
    void save(const SyncMeta &record);
    void remove(const SyncMeta &record);
    void insert(VurCategory &record);
    void save(const VurCategory &record);
    void remove(const VurCategory &record);
    void insert(SortingRule &record);
    void save(const SortingRule &record);
    void remove(const SortingRule &record);
    void insert(TaxReserveEntry &record);
    void save(const TaxReserveEntry &record);
    void remove(const TaxReserveEntry &record);

private:
    QSqlQuery &prepared(const QString &sql);
    void execute(QSqlQuery &query);
    void executeText(const QString &sql);
    void openSchema();
    void checkIntegrity();
    bool underOlderKeyIndexFound() noexcept;
    void requireSameSQLite();
    void finishStatements() noexcept;
    void removeRow(const QString &table, qint64 rowID);
    Journal &journal() { return m_inTransaction ? m_pendingJournal : m_journal; }
    void noteMovement(const BankTransaction &record, bool inserted, bool removed);

    // Movements are the one table with hundreds of thousands of rows: their statements
    // run on the connection's own SQLite handle, since Qt SQL's per-value QVariant
    // binding costs more than the insert itself. Same connection, same transaction.
    sqlite3_stmt *movementStatement(int which);
    QList<BankTransaction> fetchMovements(sqlite3_stmt *statement);
    // Steps `statement` to its end, handing each row to `row`; the statement is reset
    // however it ends, and a failed step throws SQLite's sentence.
    template <typename Row>
    void stepRows(sqlite3_stmt *statement, Row &&row);
    void stepMovement(sqlite3_stmt *statement);
    void bindMovement(sqlite3_stmt *statement, const BankTransaction &record);
    [[noreturn]] void throwHandleError();

    QString m_connectionName;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_movementStatements[15] = {}; // one per MovementStatement
    QByteArray m_utf8; // texts of the movement being written, bound in place
    QString m_filePath;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_queries;
    bool m_inTransaction = false;
    Check m_check;
    Journal m_pendingJournal;
    Journal m_journal;
    std::unique_ptr<BackgroundCheckpoint> m_checkpoint; // a file's log, copied back on a worker
    // The index of rows under another key is known to be in the file.
    bool m_underOlderKeyIndexMade = false;
    qint64 m_lastUnkeyedCheckSteps = 0;
};

} // namespace zorvik
