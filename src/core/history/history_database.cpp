/*
 * Keeps the history store in one SQLite file, opened through Qt SQL. Opening prepares an
 * owner-only file, recognises its version, checks integrity when asked, switches to the
 * write-ahead log and creates or upgrades the schema in one transaction. Accounts, metadata,
 * categories, rules and reserves use cached QSqlQuery statements with bind and read helpers
 * generated by macros. Movements use raw sqlite3 statements cached by MovementStatement, bound as
 * UTF-8 and decoded with shared texts. Writes between begin() and commit() are noted in a pending
 * journal, which joins the journal only once COMMIT succeeds; takeJournal() hands it out.
 */
#include "core/history/history_database.h"

#include "core/history/background_checkpoint.h"
#include "core/history/vur_history_error.h"
#include "platform/app_folders.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>
#include <QStringEncoder>
#include <iterator>
#include <QSqlDriver>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorvik {
namespace {

// Owner read and write only, for the database file; its side files are tightened separately.
constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Run in this order only for a file with no schema yet, inside the transaction openSchema begins;
// each index follows its table.
const char *const schemaStatements[] = {
    "CREATE TABLE AccountSnapshot ("
    " accountKey TEXT NOT NULL UNIQUE, accountID TEXT NOT NULL, bankID TEXT, currency TEXT NOT NULL,"
    " closingBalanceText TEXT NOT NULL, fetchedAt REAL NOT NULL, periodEnd REAL)",
    "CREATE TABLE BankTransaction ("
    " storageKey TEXT NOT NULL UNIQUE, accountKey TEXT NOT NULL, vurID TEXT NOT NULL, date REAL NOT NULL,"
    " amountText TEXT NOT NULL, currency TEXT NOT NULL, contraName TEXT, userMessage TEXT, variableSymbol TEXT,"
    " type TEXT, updatedAt REAL NOT NULL, categoryHint TEXT, categoryID TEXT,"
    " isManualCategory INTEGER NOT NULL DEFAULT 0, matchedRuleID TEXT, contraAccount TEXT, contraBankCode TEXT,"
    " splitData BLOB)",
    "CREATE INDEX BankTransactionByAccountKey ON BankTransaction (accountKey)",
    "CREATE TABLE SyncMeta ("
    " accountKey TEXT NOT NULL UNIQUE, accountScope TEXT, lastSuccessAt REAL NOT NULL,"
    " bookmarkUsable INTEGER NOT NULL, revision TEXT NOT NULL, isActive INTEGER NOT NULL,"
    " coverageStart REAL, coverageEnd REAL)",
    "CREATE INDEX SyncMetaByAccountScope ON SyncMeta (accountScope)",
    "CREATE TABLE VurCategory ("
    " id TEXT NOT NULL UNIQUE, accountScope TEXT, name TEXT NOT NULL, kindRaw TEXT NOT NULL,"
    " isArchived INTEGER NOT NULL DEFAULT 0, position INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX VurCategoryByAccountScope ON VurCategory (accountScope)",
    "CREATE TABLE SortingRule ("
    " id TEXT NOT NULL UNIQUE, accountScope TEXT, fieldRaw TEXT NOT NULL, pattern TEXT NOT NULL,"
    " signRaw TEXT NOT NULL, categoryID TEXT NOT NULL, priority INTEGER NOT NULL,"
    " isEnabled INTEGER NOT NULL DEFAULT 1)",
    "CREATE INDEX SortingRuleByAccountScope ON SortingRule (accountScope)",
    "CREATE TABLE TaxReserveEntry ("
    " id TEXT NOT NULL UNIQUE, accountKey TEXT NOT NULL, monthID TEXT NOT NULL, amountText TEXT NOT NULL)",
    "CREATE INDEX TaxReserveEntryByAccountKey ON TaxReserveEntry (accountKey)",
};

// The rows stored under another key than their own (left by an old version), found per
// account without reading the account's rows. Files written before it existed get it in
// their first write that asks; versions without it keep it up to date like any index.
const char *const underOlderKeyIndexStatement =
    "CREATE INDEX IF NOT EXISTS BankTransactionUnderOlderKey ON BankTransaction (accountKey)"
    " WHERE storageKey <> accountKey || ':' || vurID";

// Added in schema 1.1.0: one row at most.
const char *const restoreRecordStatement =
    "CREATE TABLE RestoreRecord (slot INTEGER PRIMARY KEY CHECK (slot = 0), restoreID TEXT NOT NULL)";

// Column lists in schema order; rowid comes first in every SELECT.
const QString snapshotColumns =
    QStringLiteral("accountKey, accountID, bankID, currency, closingBalanceText, fetchedAt, periodEnd");
// The order fixes both readMovement's column numbers (1 to 18, after rowid at 0) and
// bindMovement's parameter numbers 1 to 18; an update binds rowid as 19.
const QString transactionColumns = QStringLiteral(
    "storageKey, accountKey, vurID, date, amountText, currency, contraName, userMessage, variableSymbol, type,"
    " updatedAt, categoryHint, categoryID, isManualCategory, matchedRuleID, contraAccount, contraBankCode,"
    " splitData");
// Eight columns, so an update binds rowid at index 8.
const QString syncMetaColumns = QStringLiteral(
    "accountKey, accountScope, lastSuccessAt, bookmarkUsable, revision, isActive, coverageStart, coverageEnd");
// Six columns, so an update binds rowid at index 6.
const QString categoryColumns = QStringLiteral("id, accountScope, name, kindRaw, isArchived, position");
// Eight columns, so an update binds rowid at index 8.
const QString ruleColumns =
    QStringLiteral("id, accountScope, fieldRaw, pattern, signRaw, categoryID, priority, isEnabled");
// Four columns, so an update binds rowid at index 4.
const QString reserveColumns = QStringLiteral("id, accountKey, monthID, amountText");

// Counts the commas to find the number of columns: "a, b, c" has 2 commas, so 3 marks, "?, ?, ?".
// Column names must not contain commas.
QString placeholders(const QString &columns)
{
    const int count = static_cast<int>(columns.count(QLatin1Char(','))) + 1;
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Turns "a, b" into "a = ?, b = ?"; trimming drops the spaces after each comma.
QString assignments(const QString &columns)
{
    QStringList parts;
    for (const QString &c : columns.split(QLatin1Char(',')))
        parts << c.trimmed() + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

QString insertSQL(const QString &table, const QString &columns)
{
    // For table T and "a, b" this gives "INSERT INTO T (a, b) VALUES (?, ?)".
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, placeholders(columns));
}

QString updateSQL(const QString &table, const QString &columns)
{
    // The rowid mark comes after every column's mark, so its bind index equals the column count.
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, assignments(columns));
}

QString selectSQL(const QString &table, const QString &columns, const QString &where = {})
{
    // rowid comes first so every reader takes it as column 0; ordering by rowid gives every read
    // the same row order.
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns, table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql + QStringLiteral(" ORDER BY rowid");
}

// A null QString would bind NULL; an empty text must stay a present, empty text.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

QVariant optionalText(const std::optional<QString> &s)
{
    // A missing value binds a typed null, so the column stores NULL rather than an empty text.
    return s ? text(*s) : QVariant(QMetaType::fromType<QString>());
}

QVariant instant(Instant t)
{
    // Instants are stored as REAL seconds since the reference.
    return QVariant(t.secondsSinceReference());
}

QVariant optionalInstant(const std::optional<Instant> &t)
{
    // A missing instant binds a typed null double, so the column stores NULL.
    return t ? QVariant(t->secondsSinceReference()) : QVariant(QMetaType::fromType<double>());
}

QVariant flag(bool b)
{
    // Booleans are stored as the integers 0 and 1.
    return QVariant(b ? 1 : 0);
}

void bindAll(QSqlQuery &q, std::initializer_list<QVariant> values)
{
    // Binds by position from 0 in the given order, which must follow the column list of the
    // statement.
    int i = 0;
    for (const QVariant &v : values)
        q.bindValue(i++, v);
}

// Reads a selected row's columns one after another: rowid, then the columns in schema order.
class RowReader {
public:
    // Holds a reference to the query, so the reader must not outlive it; column 0 is rowid.
    explicit RowReader(const QSqlQuery &q) : m_query(q) {}

    // Each call moves to the next column, so the calls must come in SELECT order.
    QVariant next() { return m_query.value(m_column++); }
    qint64 integer() { return next().toLongLong(); }
    QString text() { return next().toString(); }
    // Any nonzero value reads as true.
    bool flag() { return next().toLongLong() != 0; }
    Instant instant() { return Instant(next().toDouble()); }
    std::optional<QString> optionalText()
    {
        const QVariant v = next();
        // NULL gives nullopt, while an empty text stays a present, empty value.
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    }
    std::optional<Instant> optionalInstant()
    {
        const QVariant v = next();
        return v.isNull() ? std::nullopt : std::optional<Instant>(Instant(v.toDouble()));
    }

private:
    const QSqlQuery &m_query;
    int m_column = 0;
};

void bindSnapshot(QSqlQuery &q, const AccountSnapshot &r)
{
    // The order follows snapshotColumns, the order the update's marks expect.
    bindAll(q, {text(r.accountKey), text(r.accountID), optionalText(r.bankID), text(r.currency),
                text(r.closingBalanceText), instant(r.fetchedAt), optionalInstant(r.periodEnd)});
}

AccountSnapshot readSnapshot(const QSqlQuery &q)
{
    RowReader row(q);
    AccountSnapshot r;
    // rowid first, then the columns in schema order, as selectSQL lists them.
    r.rowID = row.integer();
    r.accountKey = row.text();
    r.accountID = row.text();
    r.bankID = row.optionalText();
    r.currency = row.text();
    r.closingBalanceText = row.text();
    r.fetchedAt = row.instant();
    r.periodEnd = row.optionalInstant();
    return r;
}

void bindSyncMeta(QSqlQuery &q, const SyncMeta &r)
{
    // The order follows syncMetaColumns; the update binds rowid after these eight.
    bindAll(q, {text(r.accountKey), optionalText(r.accountScope), instant(r.lastSuccessAt), flag(r.bookmarkUsable),
                text(r.revision), flag(r.isActive), optionalInstant(r.coverageStart),
                optionalInstant(r.coverageEnd)});
}

SyncMeta readSyncMeta(const QSqlQuery &q)
{
    RowReader row(q);
    SyncMeta r;
    r.rowID = row.integer();
    r.accountKey = row.text();
    r.accountScope = row.optionalText();
    r.lastSuccessAt = row.instant();
    r.bookmarkUsable = row.flag();
    r.revision = row.text();
    r.isActive = row.flag();
    r.coverageStart = row.optionalInstant();
    r.coverageEnd = row.optionalInstant();
    return r;
}

void bindCategory(QSqlQuery &q, const VurCategory &r)
{
    bindAll(q, {text(r.id), optionalText(r.accountScope), text(r.name), text(r.kindRaw), flag(r.isArchived),
                QVariant(r.position)});
}

VurCategory readCategory(const QSqlQuery &q)
{
    RowReader row(q);
    VurCategory r;
    r.rowID = row.integer();
    r.id = row.text();
    r.accountScope = row.optionalText();
    r.name = row.text();
    r.kindRaw = row.text();
    r.isArchived = row.flag();
    // position has no typed reader, so the raw value is converted directly.
    r.position = row.next().toInt();
    return r;
}

void bindRule(QSqlQuery &q, const SortingRule &r)
{
    bindAll(q, {text(r.id), optionalText(r.accountScope), text(r.fieldRaw), text(r.pattern), text(r.signRaw),
                text(r.categoryID), QVariant(r.priority), flag(r.isEnabled)});
}

SortingRule readRule(const QSqlQuery &q)
{
    RowReader row(q);
    SortingRule r;
    r.rowID = row.integer();
    r.id = row.text();
    r.accountScope = row.optionalText();
    r.fieldRaw = row.text();
    r.pattern = row.text();
    r.signRaw = row.text();
    r.categoryID = row.text();
    // priority is read raw like position, between categoryID and isEnabled as in ruleColumns.
    r.priority = row.next().toInt();
    r.isEnabled = row.flag();
    return r;
}

void bindReserve(QSqlQuery &q, const TaxReserveEntry &r)
{
    bindAll(q, {text(r.id), text(r.accountKey), text(r.monthID), text(r.amountText)});
}

TaxReserveEntry readReserve(const QSqlQuery &q)
{
    RowReader row(q);
    TaxReserveEntry r;
    r.rowID = row.integer();
    r.id = row.text();
    r.accountKey = row.text();
    r.monthID = row.text();
    r.amountText = row.text();
    return r;
}

// Qt SQL needs a distinct name for each connection in the process; the atomic counter keeps names
// distinct across threads, the first being "zorvik-history-1".
QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("zorvik-history-%1").arg(++counter);
}

// Creates a missing file with owner-only access before SQLite opens it: SQLite gives
// its log and shared-memory files the same mode as the database file. Every folder
// created on the way is private too. An existing file
// is protected only once it has been recognised (see openSchema).
void prepareFile(const QString &path)
{
    // The folder is made private first, so the database and its side files never appear in a
    // folder others can read.
    const QFileInfo info(path);
    if (!ensurePrivateFolder(info.absolutePath()))
        throw HistoryStorageError(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));
    // SQLite would follow a link and write wherever it points.
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        // All three names are checked before anything is created or opened.
        if (isSymbolicLink(file))
            throw HistoryStorageError(QStringLiteral("%1 is a link").arg(file));
    }
    // An existing file must be a non-empty regular file its owner may read and write; only then
    // are its side files tightened.
    if (info.exists()) {
        // An empty file is what is left of a lost store, never a new one.
        if (info.isFile() && info.size() == 0)
            throw HistoryStorageError(QStringLiteral("%1 is empty").arg(path));
        // SQLite opens a file the owner may not write read-only and makes its log and
        // shared memory with the same mode: every later start would fail on them.
        if (info.isFile() && !info.permission(QFileDevice::WriteOwner | QFileDevice::ReadOwner))
            throw HistoryStorageError(QStringLiteral("%1 is not writable by its owner").arg(path));
        // Side files left with such a mode by an earlier run belong to this database.
        for (const QString &side : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
            // Open fails if a side file cannot be tightened.
            if (!tightenPrivateFile(side))
                throw HistoryStorageError(QStringLiteral("cannot protect %1").arg(side));
        }
    }
    // A missing file is created with NewOnly, so an existing file is never truncated; one
    // appearing between the check and the open makes the open fail and throw.
    if (!info.exists()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw HistoryStorageError(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
        file.close();
        // The mode is set right after creation, before SQLite makes its side files from it.
        if (!QFile::setPermissions(path, fileMode))
            throw HistoryStorageError(QStringLiteral("cannot protect %1").arg(path));
    }
}

// quick_check misses an index that no longer matches its table (a leaf page replaced by
// another): reads would then skip and repeat movements without any error. Only the full
// check compares every index with its rows, so it runs before anything is read or changed.
std::optional<QString> integrityProblemOf(sqlite3 *db)
{
    // Gives the first problem the full check reports, or SQLite's own error, and nullopt for a
    // sound file.
    sqlite3_stmt *statement = nullptr;
    std::optional<QString> problem;
    // The argument 1 stops the check after the first problem, so a single row is expected.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &statement, nullptr) != SQLITE_OK
        || sqlite3_step(statement) != SQLITE_ROW) {
        problem = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        const QString result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // A single "ok" row means sound; any other text is the first problem found.
        if (result != QLatin1String("ok"))
            problem = QStringLiteral("damaged history store: %1").arg(result);
    }
    // Reached on every path, including a failed prepare that left the statement null.
    sqlite3_finalize(statement);
    return problem;
}

} // namespace

// An empty path opens an in-memory database: no file is prepared and no background checkpoint is
// made.
HistoryDatabase::HistoryDatabase(const QString &filePath, Check check)
    : m_connectionName(nextConnectionName()), m_filePath(filePath), m_check(check)
{
    if (!filePath.isEmpty())
        prepareFile(filePath);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(filePath.isEmpty() ? QStringLiteral(":memory:") : filePath);
    // On failure the handle is dropped before the connection name is removed, so no copy of it is
    // still in use.
    if (!m_db.open()) {
        const QString error = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw HistoryStorageError(error);
    }
    // The Qt SQLite driver exposes its handle as a QVariant of type "sqlite3*"; any other type
    // leaves m_handle null and fails below.
    if (const QVariant handle = m_db.driver()->handle();
        handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    try {
        if (!m_handle)
            throw HistoryStorageError(QStringLiteral("no SQLite handle"));
        // Raw sqlite3 calls on the handle must reach the same library the driver uses, so this
        // check comes before any of them.
        requireSameSQLite();
        openSchema();
        // Only a file gets the checkpoint; it takes over the log the file now keeps.
        if (!filePath.isEmpty())
            m_checkpoint = std::make_unique<BackgroundCheckpoint>(m_handle, filePath);
    } catch (...) {
        // The same cleanup as the destructor, so a failed construction leaves no connection
        // registered under its name.
        m_queries.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

HistoryDatabase::~HistoryDatabase()
{
    // The checkpoint goes first: its hook is removed and a running copy waited for while the
    // connection is still open.
    m_checkpoint.reset();
    // An open transaction is rolled back rather than left to the close.
    if (m_inTransaction)
        rollback();
    // Raw statements are finalized before the connection is closed; each slot is cleared as it
    // goes.
    for (sqlite3_stmt *&statement : m_movementStatements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    m_queries.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Reads and refuses before writing, then protects the file, turns on the log and creates or
// upgrades the schema in one transaction.
void HistoryDatabase::openSchema()
{
    // Recognise the file before changing anything in it: a file of a newer version or of
    // another program is refused exactly as it was found.
    QSqlQuery version(m_db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        throw HistoryStorageError(version.lastError().text());
    // user_version 0 means a file with no schema yet, or one this program never wrote.
    const int found = version.value(0).toInt();
    version.finish();
    // Only the current version, the previous one and 0 are accepted.
    if (found != schemaVersion && found != previousSchemaVersion && found != 0)
        throw HistoryStorageError(QStringLiteral("unknown history schema version %1").arg(found));
    // Only a file that already holds a store is checked, and only when the caller asked for it on
    // opening.
    if (found != 0 && m_check == Check::whenOpening)
        checkIntegrity();
    // Version 0 is taken as new only if the file holds no objects at all.
    if (found == 0) {
        QSqlQuery tables(m_db);
        if (!tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !tables.next())
            throw HistoryStorageError(tables.lastError().text());
        if (tables.value(0).toInt() != 0)
            throw HistoryStorageError(QStringLiteral("the file holds something other than a history store"));
    }

    // The mode is tightened only now that the file is known to be a history store.
    if (!m_filePath.isEmpty()) {
        if (!QFile::setPermissions(m_filePath, fileMode))
            throw HistoryStorageError(QStringLiteral("cannot protect %1").arg(m_filePath));
        for (const QString &side : {m_filePath + QStringLiteral("-wal"), m_filePath + QStringLiteral("-shm")}) {
            if (!tightenPrivateFile(side))
                throw HistoryStorageError(QStringLiteral("cannot protect %1").arg(side));
        }
        QSqlQuery mode(m_db);
        if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next()
            || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw HistoryStorageError(QStringLiteral("write-ahead log unavailable: %1").arg(mode.lastError().text()));
    }
    // The setting holds for this connection only, so it is made on every open.
    executeText(QStringLiteral("PRAGMA synchronous = FULL"));
    // A current file needs no schema change; only whether the older-key index exists is recorded.
    if (found == schemaVersion) {
        m_underOlderKeyIndexMade = underOlderKeyIndexFound();
        return;
    }

    // The schema (or the upgrade) and its version land together or not at all.
    begin();
    try {
        // A new file gets every table and the older-key index; a file of the previous version goes
        // straight to RestoreRecord.
        if (found == 0) {
            for (const char *statement : schemaStatements)
                executeText(QString::fromLatin1(statement));
            executeText(QString::fromLatin1(underOlderKeyIndexStatement));
            m_underOlderKeyIndexMade = true;
        }
        // RestoreRecord is added for both a new file and one of the previous version.
        executeText(QString::fromLatin1(restoreRecordStatement));
        executeText(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        commit();
    } catch (...) {
        // The rollback also resets m_underOlderKeyIndexMade from what the file really holds.
        rollback();
        throw;
    }
}

// A failing query answers false instead of throwing.
bool HistoryDatabase::underOlderKeyIndexFound() noexcept
{
    QSqlQuery index(m_db);
    return index.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index'"
                                     " AND name = 'BankTransactionUnderOlderKey'"))
           && index.next();
}

void HistoryDatabase::checkIntegrity()
{
    if (const auto problem = integrityProblemOf(m_handle))
        throw HistoryStorageError(*problem);
}

std::optional<QString> HistoryDatabase::integrityProblem(const QString &filePath)
{
    // An empty path or a missing file reports no problem: there is nothing to check.
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return std::nullopt;
    sqlite3 *db = nullptr;
    std::optional<QString> problem;
    // Not created here, and not in Qt SQL: its connections belong to the thread that made them.
    if (sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        problem = QString::fromUtf8(sqlite3_errmsg(db));
    else
        problem = integrityProblemOf(db);
    // Closed on every path, also after a failed open.
    sqlite3_close(db);
    return problem;
}

void HistoryDatabase::executeText(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw HistoryStorageError(q.lastError().text());
}

bool HistoryDatabase::sameSQLite(const QString &driverVersion)
{
    // The two version texts must match exactly.
    return driverVersion == QLatin1String(sqlite3_libversion());
}

void HistoryDatabase::requireSameSQLite()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("select sqlite_version()")) || !query.next()
        || !sameSQLite(query.value(0).toString()))
        throw HistoryStorageError(QStringLiteral("Qt's SQLite driver uses another SQLite library"));
}

// data_version changes when another connection commits, and the total change count grows with this
// connection's own writes; together they notice any change to the file.
HistoryDatabase::ChangeStamp HistoryDatabase::changeStamp()
{
    QSqlQuery &query = prepared(QStringLiteral("PRAGMA data_version"));
    execute(query);
    ChangeStamp stamp;
    stamp.ownChanges = sqlite3_total_changes64(m_handle);
    if (!query.next())
        throw HistoryStorageError(QStringLiteral("no data version"));
    stamp.dataVersion = query.value(0).toLongLong();
    query.finish();
    return stamp;
}

// Each SQL text is prepared once per connection and cached by its text; queries are forward only,
// as every reader steps through once.
QSqlQuery &HistoryDatabase::prepared(const QString &sql)
{
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw HistoryStorageError(q.lastError().text());
        it = m_queries.insert(sql, q);
    }
    return it.value();
}

void HistoryDatabase::execute(QSqlQuery &query)
{
    // The query is finished before throwing, so it holds no statement open.
    if (!query.exec()) {
        const QString error = query.lastError().text();
        query.finish();
        throw HistoryStorageError(error);
    }
}

void HistoryDatabase::begin()
{
    // IMMEDIATE takes the write lock at once, so a later statement of the transaction does not
    // fail for want of it; the pending journal starts empty.
    executeText(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
    m_pendingJournal = {};
}

// A statement still stepping would keep the transaction from ending.
void HistoryDatabase::finishStatements() noexcept
{
    for (QSqlQuery &q : m_queries)
        q.finish();
    for (sqlite3_stmt *statement : m_movementStatements) {
        if (statement)
            sqlite3_reset(statement);
    }
}

void HistoryDatabase::commit()
{
    // Still-stepping statements are ended first, or COMMIT could fail.
    finishStatements();
    executeText(QStringLiteral("COMMIT"));
    m_inTransaction = false;
    // The pending journal joins the committed one only after COMMIT succeeds; a failing COMMIT
    // throws first and keeps both as they were.
    m_journal.merge(std::move(m_pendingJournal));
    m_pendingJournal = {};
}

void HistoryDatabase::rollback() noexcept
{
    // noexcept: a failing ROLLBACK is ignored, and the state is reset regardless.
    finishStatements();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    // An index made in the transaction is gone with it.
    m_underOlderKeyIndexMade = underOlderKeyIndexFound();
    m_pendingJournal = {};
}

void HistoryDatabase::Journal::merge(Journal &&later)
{
    // Lists are appended without removing duplicates: "7" written in two transactions appears
    // twice.
    const auto unite = [](QHash<QString, QList<QString>> &into, QHash<QString, QList<QString>> &from) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            QList<QString> &ids = into[it.key()];
            // An empty list takes the later one by move instead of copying it.
            if (ids.isEmpty())
                ids = std::move(it.value());
            else
                ids.append(it.value());
        }
    };
    unite(inserted, later.inserted);
    unite(written, later.written);
    unite(removed, later.removed);
    unite(categorised, later.categorised);
    clearedAccounts.unite(later.clearedAccounts);
    clearedAll |= later.clearedAll;
    snapshots |= later.snapshots;
    syncMetas |= later.syncMetas;
    categories |= later.categories;
    rules |= later.rules;
    reserves |= later.reserves;
}

HistoryDatabase::Journal HistoryDatabase::takeJournal()
{
    // Leaves an empty journal, so each change is handed out once.
    Journal taken = std::move(m_journal);
    m_journal = {};
    return taken;
}

void HistoryDatabase::noteMovement(const BankTransaction &record, bool inserted, bool removed)
{
    // Every write is noted under written; an insert is also noted under inserted and a removal
    // under removed, each by account key and bank id.
    Journal &j = journal();
    j.written[record.accountKey].append(record.vurID);
    if (inserted)
        j.inserted[record.accountKey].append(record.vurID);
    if (removed)
        j.removed[record.accountKey].append(record.vurID);
}

// Runs the statement and reads every row; the error check follows the loop, since next() gives
// false both at the end and on a failure.
template <typename Record, typename Reader>
static QList<Record> fetchAll(QSqlQuery &q, Reader read, std::function<void(QSqlQuery &)> execute)
{
    execute(q);
    QList<Record> out;
    while (q.next())
        out.append(read(q));
    if (q.lastError().isValid()) {
        const QString error = q.lastError().text();
        q.finish();
        throw HistoryStorageError(error);
    }
    q.finish();
    return out;
}

// The body of each fetch below: prepares or reuses the SQL, binds the remaining arguments from 0,
// then reads every row.
#define ZORVIK_FETCH(Record, reader, sql, ...)                                                                  \
    QSqlQuery &q = prepared(sql);                                                                              \
    int index = 0;                                                                                             \
    for (const QVariant &v : std::initializer_list<QVariant>{__VA_ARGS__})                                     \
        q.bindValue(index++, v);                                                                               \
    return fetchAll<Record>(q, reader, [this](QSqlQuery &query) { execute(query); });

QList<AccountSnapshot> HistoryDatabase::snapshots(const QString &accountKey)
{
    // Returns every snapshot row stored under the account key, in rowid order.
    ZORVIK_FETCH(AccountSnapshot, readSnapshot,
                 selectSQL(QStringLiteral("AccountSnapshot"), snapshotColumns, QStringLiteral("accountKey = ?")),
                 accountKey)
}

QList<AccountSnapshot> HistoryDatabase::allSnapshots()
{
    // Every snapshot of every account, in rowid order.
    ZORVIK_FETCH(AccountSnapshot, readSnapshot, selectSQL(QStringLiteral("AccountSnapshot"), snapshotColumns))
}


QList<SyncMeta> HistoryDatabase::allSyncMetas()
{
    ZORVIK_FETCH(SyncMeta, readSyncMeta, selectSQL(QStringLiteral("SyncMeta"), syncMetaColumns))
}

QList<VurCategory> HistoryDatabase::allCategories()
{
    ZORVIK_FETCH(VurCategory, readCategory, selectSQL(QStringLiteral("VurCategory"), categoryColumns))
}

QList<SortingRule> HistoryDatabase::allRules()
{
    ZORVIK_FETCH(SortingRule, readRule, selectSQL(QStringLiteral("SortingRule"), ruleColumns))
}

QList<TaxReserveEntry> HistoryDatabase::reserves(const QString &accountKey)
{
    // Returns all reserve entries of one account, in rowid order.
    ZORVIK_FETCH(TaxReserveEntry, readReserve,
                 selectSQL(QStringLiteral("TaxReserveEntry"), reserveColumns, QStringLiteral("accountKey = ?")),
                 accountKey)
}

QList<TaxReserveEntry> HistoryDatabase::reservesWithID(const QString &id)
{
    // More than one row with the same id comes back as a list.
    ZORVIK_FETCH(TaxReserveEntry, readReserve,
                 selectSQL(QStringLiteral("TaxReserveEntry"), reserveColumns, QStringLiteral("id = ?")), id)
}

QList<TaxReserveEntry> HistoryDatabase::allReserves()
{
    ZORVIK_FETCH(TaxReserveEntry, readReserve, selectSQL(QStringLiteral("TaxReserveEntry"), reserveColumns))
}

#undef ZORVIK_FETCH

void HistoryDatabase::recordRestore(const QString &restoreID)
{
    // Slot 0 is the only slot the schema allows, so a new restore id replaces the last.
    QSqlQuery &q = prepared(QStringLiteral("INSERT OR REPLACE INTO RestoreRecord (slot, restoreID) VALUES (0, ?)"));
    q.bindValue(0, restoreID);
    execute(q);
}

std::optional<QString> HistoryDatabase::recordedRestore()
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT restoreID FROM RestoreRecord WHERE slot = 0"));
    execute(q);
    std::optional<QString> id;
    // No row gives nullopt: no restore has been recorded.
    if (q.next())
        id = q.value(0).toString();
    q.finish();
    return id;
}

void HistoryDatabase::removeRow(const QString &table, qint64 rowID)
{
    // The table name goes into the SQL text; the callers shown pass fixed names.
    QSqlQuery &q = prepared(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    q.bindValue(0, rowID);
    execute(q);
}

// For each record type: insert sets the new rowid on the record, save updates by rowid and remove
// deletes by it; count is the number of columns, which is also the rowid's bind index in the
// update.
#define ZORVIK_RECORD_WRITES(Record, table, columns, binder, count, flag)                                     \
    void HistoryDatabase::insert(Record &record)                                                               \
    {                                                                                                          \
        journal().flag = true;                                                                                 \
        static const QString sql = insertSQL(QStringLiteral(table), columns);                                  \
        QSqlQuery &q = prepared(sql);                                                                          \
        binder(q, record);                                                                                     \
        execute(q);                                                                                            \
        record.rowID = q.lastInsertId().toLongLong();                                                          \
    }                                                                                                          \
    void HistoryDatabase::save(const Record &record)                                                           \
    {                                                                                                          \
        journal().flag = true;                                                                                 \
        static const QString sql = updateSQL(QStringLiteral(table), columns);                                  \
        QSqlQuery &q = prepared(sql);                                                                          \
        binder(q, record);                                                                                     \
        q.bindValue(count, record.rowID);                                                                      \
        execute(q);                                                                                            \
    }                                                                                                          \
    void HistoryDatabase::remove(const Record &record)                                                         \
    {                                                                                                          \
        journal().flag = true;                                                                                 \
        removeRow(QStringLiteral(table), record.rowID);                                                        \
    }

// The counts follow the column lists: 7, 8, 6, 8 and 4.
ZORVIK_RECORD_WRITES(AccountSnapshot, "AccountSnapshot", snapshotColumns, bindSnapshot, 7, snapshots)
ZORVIK_RECORD_WRITES(SyncMeta, "SyncMeta", syncMetaColumns, bindSyncMeta, 8, syncMetas)
ZORVIK_RECORD_WRITES(VurCategory, "VurCategory", categoryColumns, bindCategory, 6, categories)
ZORVIK_RECORD_WRITES(SortingRule, "SortingRule", ruleColumns, bindRule, 8, rules)
ZORVIK_RECORD_WRITES(TaxReserveEntry, "TaxReserveEntry", reserveColumns, bindReserve, 4, reserves)

#undef ZORVIK_RECORD_WRITES

namespace {

// Indexes into m_movementStatements; movementStatementCount must stay last, as the static_assert
// in movementStatement checks.
enum MovementStatement {
    insertMovement,
    updateMovement,
    movementsOfAccount,
    allMovements,
    movementWithRowID,
    countOfAccount,
    movementWithKey,
    rowsOfAccount,
    updateCategorisation,
    deleteOfAccount,
    deleteAll,
    valuesOfAccount,
    valueWithKey,
    rowWithKey,
    unkeyedOfAccount,
    movementStatementCount,
};

// The columns a movement's value is made of, in the order MovementDecoder reads them.
const QString valueColumns = QStringLiteral(
    "vurID, date, amountText, currency, contraName, userMessage, variableSymbol, type, categoryID,"
    " isManualCategory, matchedRuleID, contraAccount, contraBankCode, splitData");

// SQLITE_STATIC means SQLite does not copy; the length is in bytes, two per UTF-16 unit, and a
// null QString binds an empty text.
void bindText(sqlite3_stmt *s, int column, const QString &text)
{
    // Bound as UTF-16 straight from the QString, which outlives the step.
    static const char16_t empty[] = u"";
    const void *data = text.isNull() ? static_cast<const void *>(empty) : static_cast<const void *>(text.utf16());
    sqlite3_bind_text16(s, column, data, int(text.size() * 2), SQLITE_STATIC);
}

QString columnText(sqlite3_stmt *s, int column)
{
    // The file keeps UTF-8; converting here saves SQLite's own conversion buffer.
    const unsigned char *data = sqlite3_column_text(s, column);
    const int bytes = sqlite3_column_bytes(s, column);
    // A null pointer gives an empty, non-null QString.
    return data ? QString::fromUtf8(reinterpret_cast<const char *>(data), bytes) : QString(QLatin1String(""));
}

std::optional<QString> columnOptionalText(sqlite3_stmt *s, int column)
{
    // Only NULL gives nullopt; an empty text stays present.
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    return columnText(s, column);
}

BankTransaction readMovement(sqlite3_stmt *s)
{
    BankTransaction r;
    // Column 0 is rowid, then the columns follow transactionColumns.
    r.rowID = sqlite3_column_int64(s, 0);
    r.storageKey = columnText(s, 1);
    r.accountKey = columnText(s, 2);
    r.vurID = columnText(s, 3);
    r.date = Instant(sqlite3_column_double(s, 4));
    r.amountText = columnText(s, 5);
    r.currency = columnText(s, 6);
    r.contraName = columnOptionalText(s, 7);
    r.userMessage = columnOptionalText(s, 8);
    r.variableSymbol = columnOptionalText(s, 9);
    r.type = columnOptionalText(s, 10);
    r.updatedAt = Instant(sqlite3_column_double(s, 11));
    r.categoryHint = columnOptionalText(s, 12);
    r.categoryID = columnOptionalText(s, 13);
    r.isManualCategory = sqlite3_column_int64(s, 14) != 0;
    r.matchedRuleID = columnOptionalText(s, 15);
    r.contraAccount = columnOptionalText(s, 16);
    r.contraBankCode = columnOptionalText(s, 17);
    if (sqlite3_column_type(s, 18) != SQLITE_NULL) {
        const void *blob = sqlite3_column_blob(s, 18);
        const int size = sqlite3_column_bytes(s, 18);
        // An empty blob may come back as a null pointer; it is kept as present but empty.
        r.splitData = blob ? QByteArray(static_cast<const char *>(blob), size) : QByteArray("", 0);
    }
    return r;
}

// Most texts of a history repeat from row to row (currency, type, counterparts,
// counter-accounts, categories): a text equal to one its column gave before shares that
// text's box and characters instead of allocating its own. A column whose texts hardly
// repeat (messages, symbols) stops looking once that shows.
class ColumnTexts {
public:
    // The same lookup, with NULL read as empty text.
    QString text(sqlite3_stmt *s, int column)
    {
        const OptionalString text = optionalText(s, column);
        return text ? *text : QString(QLatin1String(""));
    }

    OptionalString optionalText(sqlite3_stmt *s, int column)
    {
        if (sqlite3_column_type(s, column) == SQLITE_NULL)
            return std::nullopt;
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        if (!data)
            return QString(QLatin1String(""));
        const std::string_view utf8(data, size_t(sqlite3_column_bytes(s, column)));
        // Judged once, at the 256th look: more than three quarters misses (over 192) ends the
        // sharing and frees the map; 200 misses gives 800 > 768 and stops it.
        if (m_looking && ++m_looks == judgedAfter && m_misses * 4 > judgedAfter * 3) {
            m_looking = false;
            m_texts = {};
        }
        if (!m_looking)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // The transparent hash finds a text by its UTF-8 view, without building a std::string for
        // every row.
        if (const auto found = m_texts.find(utf8); found != m_texts.end())
            return found->second.text;
        OptionalString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // At most 65536 texts are kept; once full, new texts are returned but not shared.
        if (m_texts.size() < keptTexts)
            m_texts.emplace(utf8, Kept{text});
        // Every text not found counts as a miss, kept or not.
        ++m_misses;
        return text;
    }

private:
    static constexpr size_t judgedAfter = 256;
    static constexpr size_t keptTexts = 65536;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    // Wrapped: the map's own comparisons would ask OptionalString's templated == of itself.
    struct Kept {
        OptionalString text;
    };
    std::unordered_map<std::string, Kept, Hash, std::equal_to<>> m_texts;
    size_t m_misses = 0;
    size_t m_looks = 0;
    bool m_looking = true;
};

Decimal amountOf(sqlite3_stmt *s, int column)
{
    // Amounts are short ASCII texts: widened on the stack, no string allocated.
    const unsigned char *data = sqlite3_column_text(s, column);
    const int bytes = sqlite3_column_bytes(s, column);
    char16_t wide[64];
    // Up to 64 bytes, all below 0x80, are widened byte for byte; anything longer or non-ASCII goes
    // through a QString.
    if (data && bytes <= int(std::size(wide)) && std::all_of(data, data + bytes, [](unsigned char c) { return c < 0x80; })) {
        std::copy(data, data + bytes, wide);
        return BankTransaction::readAmount(QStringView(wide, bytes));
    }
    return BankTransaction::readAmount(columnText(s, column));
}

// Builds a movement's value straight from a row of valueColumns, with the checks of
// BankTransaction::value().
class MovementDecoder {
public:
    void read(sqlite3_stmt *s, VurTransaction &t)
    {
        // Column numbers follow valueColumns, which has no rowid; the bank id is unique per row
        // and is not shared.
        t.id = columnText(s, 0);
        t.date = Instant(sqlite3_column_double(s, 1));
        // A bad amount or split throws with `t` partly filled; callers reset the statement and
        // drop the value.
        t.amount = amountOf(s, 2);
        t.currency = m_currency.text(s, 3);
        t.counterpart = m_counterpart.optionalText(s, 4);
        t.message = m_message.optionalText(s, 5);
        t.variableSymbol = m_variableSymbol.optionalText(s, 6);
        t.kind = m_kind.optionalText(s, 7);
        t.categoryID = m_categoryID.optionalText(s, 8);
        t.isManualCategory = sqlite3_column_int64(s, 9) != 0;
        t.matchedRuleID = m_matchedRuleID.optionalText(s, 10);
        t.contraAccount = m_contraAccount.optionalText(s, 11);
        t.contraBankCode = m_contraBankCode.optionalText(s, 12);
        if (sqlite3_column_type(s, 13) != SQLITE_NULL) {
            const void *blob = sqlite3_column_blob(s, 13);
            const int size = sqlite3_column_bytes(s, 13);
            t.split = BankTransaction::readSplit(
                blob ? QByteArrayView(static_cast<const char *>(blob), size) : QByteArrayView("", 0));
        }
    }

private:
    ColumnTexts m_currency;
    ColumnTexts m_counterpart;
    ColumnTexts m_message;
    ColumnTexts m_variableSymbol;
    ColumnTexts m_kind;
    ColumnTexts m_categoryID;
    ColumnTexts m_matchedRuleID;
    ColumnTexts m_contraAccount;
    ColumnTexts m_contraBankCode;
};

} // namespace

// The file keeps UTF-8: the texts are encoded once into one reused buffer and bound
// from there, instead of SQLite converting (and allocating for) every UTF-16 text.
void HistoryDatabase::bindMovement(sqlite3_stmt *s, const BankTransaction &r)
{
    // Texts and column numbers pair by position; the numbers are the parameter positions of
    // transactionColumns.
    const QString *texts[] = {&r.storageKey, &r.accountKey, &r.vurID, &r.amountText, &r.currency};
    const std::optional<QString> *optionalTexts[] = {&r.contraName, &r.userMessage, &r.variableSymbol, &r.type,
                                                     &r.categoryHint, &r.categoryID, &r.matchedRuleID,
                                                     &r.contraAccount, &r.contraBankCode};
    const int textColumns[] = {1, 2, 3, 5, 6};
    const int optionalColumns[] = {7, 8, 9, 10, 12, 13, 15, 16, 17};

    // Stateless, as every text is encoded independently; requiredSpace gives an upper bound, so
    // the buffer is sized once before any text is bound.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype space = 0;
    for (const QString *t : texts)
        space += encoder.requiredSpace(t->size());
    for (const std::optional<QString> *t : optionalTexts)
        space += *t ? encoder.requiredSpace((*t)->size()) : 0;
    // The buffer grows only here, before any pointer into it is handed to SQLite, and must not
    // change until the statement has been stepped.
    if (m_utf8.size() < space)
        m_utf8.resize(space);
    char *out = m_utf8.data();
    const auto bind = [&](int column, const QString &text) {
        char *start = out;
        out = encoder.appendToBuffer(out, text);
        sqlite3_bind_text(s, column, start, int(out - start), SQLITE_STATIC);
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        bind(textColumns[i], *texts[i]);
    for (size_t i = 0; i < std::size(optionalTexts); ++i) {
        if (*optionalTexts[i])
            bind(optionalColumns[i], **optionalTexts[i]);
        else
            sqlite3_bind_null(s, optionalColumns[i]);
    }
    // The date, update time and manual flag are bound as numbers in their own columns.
    sqlite3_bind_double(s, 4, r.date.secondsSinceReference());
    sqlite3_bind_double(s, 11, r.updatedAt.secondsSinceReference());
    sqlite3_bind_int(s, 14, r.isManualCategory ? 1 : 0);
    // An empty split stays present; a missing one stores NULL.
    if (r.splitData && r.splitData->isEmpty())
        sqlite3_bind_zeroblob(s, 18, 0); // present but empty stays present
    else if (r.splitData)
        sqlite3_bind_blob(s, 18, r.splitData->constData(), int(r.splitData->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(s, 18);
}

void HistoryDatabase::throwHandleError()
{
    throw HistoryStorageError(QString::fromUtf8(sqlite3_errmsg(m_handle)));
}

// Each statement is prepared on first use and kept; every request resets it and clears its
// bindings, abandoning any rows not yet stepped.
sqlite3_stmt *HistoryDatabase::movementStatement(int which)
{
    static_assert(sizeof(m_movementStatements) / sizeof(*m_movementStatements) == movementStatementCount);
    sqlite3_stmt *&statement = m_movementStatements[which];
    if (!statement) {
        QString sql;
        switch (which) {
        case insertMovement:
            sql = insertSQL(QStringLiteral("BankTransaction"), transactionColumns);
            break;
        case updateMovement:
            sql = updateSQL(QStringLiteral("BankTransaction"), transactionColumns);
            break;
        case movementsOfAccount:
            sql = selectSQL(QStringLiteral("BankTransaction"), transactionColumns, QStringLiteral("accountKey = ?"));
            break;
        case countOfAccount:
            sql = QStringLiteral("SELECT count(*) FROM BankTransaction WHERE accountKey = ?");
            break;
        case movementWithKey:
            // The unique storage key finds the row through its index; the two columns
            // confirm it.
            sql = selectSQL(QStringLiteral("BankTransaction"), transactionColumns,
                            QStringLiteral("storageKey = ? AND accountKey = ? AND vurID = ?"));
            break;
        case rowsOfAccount:
            sql = QStringLiteral("SELECT rowid, vurID FROM BankTransaction WHERE accountKey = ? ORDER BY rowid");
            break;
        case updateCategorisation:
            sql = QStringLiteral("UPDATE BankTransaction SET categoryID = ?, isManualCategory = ?, matchedRuleID = ?"
                                 " WHERE rowid = ?");
            break;
        case deleteOfAccount:
            sql = QStringLiteral("DELETE FROM BankTransaction WHERE accountKey = ?");
            break;
        case deleteAll:
            sql = QStringLiteral("DELETE FROM BankTransaction");
            break;
        case valuesOfAccount:
            // rowid is left out so the columns start at 0 where MovementDecoder reads them.
            sql = selectSQL(QStringLiteral("BankTransaction"), valueColumns, QStringLiteral("accountKey = ?"))
                      .replace(QStringLiteral("SELECT rowid, "), QStringLiteral("SELECT "));
            break;
        case valueWithKey:
            sql = selectSQL(QStringLiteral("BankTransaction"), valueColumns,
                            QStringLiteral("storageKey = ? AND accountKey = ? AND vurID = ?"))
                      .replace(QStringLiteral("SELECT rowid, "), QStringLiteral("SELECT "));
            break;
        case rowWithKey:
            sql = QStringLiteral("SELECT rowid FROM BankTransaction"
                                 " WHERE storageKey = ? AND accountKey = ? AND vurID = ?");
            break;
        case unkeyedOfAccount:
            // The one numbered parameter ?1 is bound once though the condition uses only the
            // account key.
            sql = QStringLiteral("SELECT 1 FROM BankTransaction"
                                 " WHERE accountKey = ?1 AND storageKey <> accountKey || ':' || vurID LIMIT 1");
            break;
        case movementWithRowID:
            sql = selectSQL(QStringLiteral("BankTransaction"), transactionColumns, QStringLiteral("rowid = ?"));
            break;
        // Only allMovements reaches here: every movement of every account.
        default:
            sql = selectSQL(QStringLiteral("BankTransaction"), transactionColumns);
            break;
        }
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_handle, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK) {
            // The slot stays null, so the next request tries to prepare again.
            statement = nullptr;
            throwHandleError();
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
}

// For statements that return no rows: anything other than done throws, and the statement is reset
// either way.
void HistoryDatabase::stepMovement(sqlite3_stmt *statement)
{
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(statement);
        throw HistoryStorageError(error);
    }
    sqlite3_reset(statement);
}

template <typename Row>
void HistoryDatabase::stepRows(sqlite3_stmt *statement, Row &&row)
{
    // A throwing row callback still resets the statement, so it does not stay stepping and block
    // the end of the transaction.
    int rc;
    try {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
    } catch (...) {
        sqlite3_reset(statement);
        throw;
    }
    if (rc != SQLITE_DONE) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(statement);
        throw HistoryStorageError(error);
    }
    sqlite3_reset(statement);
}

// Reads every remaining row of an already bound statement.
QList<BankTransaction> HistoryDatabase::fetchMovements(sqlite3_stmt *statement)
{
    QList<BankTransaction> out;
    stepRows(statement, [&out](sqlite3_stmt *s) { out.append(readMovement(s)); });
    return out;
}

QList<BankTransaction> HistoryDatabase::transactions(const QString &accountKey)
{
    sqlite3_stmt *s = movementStatement(movementsOfAccount);
    bindText(s, 1, accountKey);
    return fetchMovements(s);
}

qsizetype HistoryDatabase::transactionCount(const QString &accountKey)
{
    // The count may be outdated as soon as it is read if another connection writes.
    sqlite3_stmt *s = movementStatement(countOfAccount);
    bindText(s, 1, accountKey);
    if (sqlite3_step(s) != SQLITE_ROW) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(s);
        throw HistoryStorageError(error);
    }
    const qsizetype count = qsizetype(sqlite3_column_int64(s, 0));
    sqlite3_reset(s);
    return count;
}

// Hands each row to `visit` as it is read, so the account's rows are never all held at once;
// returns how many were visited.
qsizetype HistoryDatabase::visitTransactions(const QString &accountKey,
                                            const std::function<void(const BankTransaction &)> &visit)
{
    sqlite3_stmt *s = movementStatement(movementsOfAccount);
    bindText(s, 1, accountKey);
    qsizetype count = 0;
    stepRows(s, [&](sqlite3_stmt *row) {
        visit(readMovement(row));
        ++count;
    });
    return count;
}

QList<VurTransaction> HistoryDatabase::movementValues(const QString &accountKey)
{
    const qsizetype count = transactionCount(accountKey);
    sqlite3_stmt *s = movementStatement(valuesOfAccount);
    bindText(s, 1, accountKey);
    // Statements list the oldest movement first, so the last stored row is filled in
    // first: the list comes out almost in the order read() shows, and the table is still
    // stepped forwards. Another connection may have written since the count: rows beyond
    // it are put in front, slots left over are dropped.
    QList<VurTransaction> values(count);
    QList<VurTransaction> beyond;
    qsizetype next = count;
    MovementDecoder decoder;
    stepRows(s, [&](sqlite3_stmt *row) { decoder.read(row, next > 0 ? values[--next] : beyond.emplace_back()); });
    if (next > 0)
        values.remove(0, next);
    if (!beyond.isEmpty()) {
        // The extra rows came oldest first, so they are reversed to keep newest first in front.
        std::reverse(beyond.begin(), beyond.end());
        beyond.append(std::move(values));
        return beyond;
    }
    return values;
}

std::optional<VurTransaction> HistoryDatabase::movementValue(const QString &accountKey, const QString &vurID)
{
    // The same three-column match as transaction(accountKey, vurID), returning the value alone.
    const QString storageKey = accountKey + QLatin1Char(':') + vurID;
    sqlite3_stmt *s = movementStatement(valueWithKey);
    bindText(s, 1, storageKey);
    bindText(s, 2, accountKey);
    bindText(s, 3, vurID);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(s);
        // No row: the movement is not stored under this key.
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(s);
        throw HistoryStorageError(error);
    }
    VurTransaction value;
    try {
        // A fresh decoder: one row gains nothing from shared texts.
        MovementDecoder().read(s, value);
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    sqlite3_reset(s);
    return value;
}

QList<BankTransaction> HistoryDatabase::allTransactions()
{
    return fetchMovements(movementStatement(allMovements));
}

std::optional<BankTransaction> HistoryDatabase::transaction(qint64 rowID)
{
    sqlite3_stmt *s = movementStatement(movementWithRowID);
    sqlite3_bind_int64(s, 1, rowID);
    const QList<BankTransaction> rows = fetchMovements(s);
    // Returns the movement stored at this rowid, or nullopt when no row has it.
    return rows.isEmpty() ? std::nullopt : std::optional<BankTransaction>(rows.first());
}

std::optional<BankTransaction> HistoryDatabase::transaction(const QString &accountKey, const QString &vurID)
{
    // The storage key reaches the row through its unique index, and the account key and bank id
    // must match it as well.
    const QString storageKey = accountKey + QLatin1Char(':') + vurID;
    sqlite3_stmt *s = movementStatement(movementWithKey);
    bindText(s, 1, storageKey);
    bindText(s, 2, accountKey);
    bindText(s, 3, vurID);
    const QList<BankTransaction> rows = fetchMovements(s);
    return rows.isEmpty() ? std::nullopt : std::optional<BankTransaction>(rows.first());
}

QHash<QString, qint64> HistoryDatabase::transactionRows(const QString &accountKey)
{
    sqlite3_stmt *s = movementStatement(rowsOfAccount);
    bindText(s, 1, accountKey);
    QHash<QString, qint64> rows;
    stepRows(s, [&rows](sqlite3_stmt *row) {
        const QString id = columnText(row, 1);
        // Only the first row of each bank id is kept, the lowest rowid, as the rows come in rowid
        // order.
        if (!rows.contains(id))
            rows.insert(id, sqlite3_column_int64(row, 0));
    });
    return rows;
}

std::optional<qint64> HistoryDatabase::keyedTransactionRow(const QString &accountKey, const QString &vurID)
{
    sqlite3_stmt *s = movementStatement(rowWithKey);
    // The unique storage key allows one row at most.
    bindText(s, 1, accountKey + QLatin1Char(':') + vurID);
    bindText(s, 2, accountKey);
    bindText(s, 3, vurID);
    std::optional<qint64> row;
    stepRows(s, [&row](sqlite3_stmt *found) { row = sqlite3_column_int64(found, 0); });
    return row;
}

bool HistoryDatabase::hasUnkeyedTransactions(const QString &accountKey)
{
    // Inside a write, so that a file of an earlier version gets its index once; the
    // statement's answer is the same with or without it.
    if (m_inTransaction && !m_underOlderKeyIndexMade) {
        // Stepping statements are ended first, since creating an index needs none in progress.
        finishStatements();
        executeText(QString::fromLatin1(underOlderKeyIndexStatement));
        m_underOlderKeyIndexMade = true;
    }
    sqlite3_stmt *s = movementStatement(unkeyedOfAccount);
    bindText(s, 1, accountKey);
    bool found = false;
    stepRows(s, [&found](sqlite3_stmt *) { found = true; });
    // The number of steps the check took is kept.
    m_lastUnkeyedCheckSteps = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
    return found;
}

bool HistoryDatabase::saveCategorisation(qint64 rowID, const QString &accountKey, const QString &vurID,
                                         const std::optional<QString> &categoryID, bool isManualCategory,
                                         const std::optional<QString> &matchedRuleID)
{
    // The row is chosen by rowid alone; the account key and bank id are only noted in the journal.
    sqlite3_stmt *s = movementStatement(updateCategorisation);
    if (categoryID)
        bindText(s, 1, *categoryID);
    else
        sqlite3_bind_null(s, 1);
    sqlite3_bind_int(s, 2, isManualCategory ? 1 : 0);
    if (matchedRuleID)
        bindText(s, 3, *matchedRuleID);
    else
        sqlite3_bind_null(s, 3);
    sqlite3_bind_int64(s, 4, rowID);
    stepMovement(s);
    // One changed row means the rowid existed; nothing is noted otherwise.
    const bool found = sqlite3_changes(m_handle) == 1;
    if (found)
        journal().categorised[accountKey].append(vurID);
    return found;
}

void HistoryDatabase::removeTransactions(const QString &accountKey)
{
    sqlite3_stmt *s = movementStatement(deleteOfAccount);
    bindText(s, 1, accountKey);
    stepMovement(s);
    // The account is noted as cleared, not the ids of its movements.
    journal().clearedAccounts.insert(accountKey);
}

void HistoryDatabase::removeAllTransactions()
{
    stepMovement(movementStatement(deleteAll));
    journal().clearedAll = true;
}

// Inserts the movement and stores its new rowid on `record`; the journal notes it as written and
// inserted.
void HistoryDatabase::insert(BankTransaction &record)
{
    sqlite3_stmt *s = movementStatement(insertMovement);
    bindMovement(s, record);
    stepMovement(s);
    record.rowID = sqlite3_last_insert_rowid(m_handle);
    noteMovement(record, true, false);
}

void HistoryDatabase::save(const BankTransaction &record)
{
    sqlite3_stmt *s = movementStatement(updateMovement);
    bindMovement(s, record);
    // rowid follows the 18 columns, so it binds at 19.
    sqlite3_bind_int64(s, 19, record.rowID);
    stepMovement(s);
    noteMovement(record, false, false);
}

void HistoryDatabase::remove(const BankTransaction &record)
{
    // Deleted by rowid alone; the journal notes it as written and removed.
    removeRow(QStringLiteral("BankTransaction"), record.rowID);
    noteMovement(record, false, true);
}

} // namespace zorvik
