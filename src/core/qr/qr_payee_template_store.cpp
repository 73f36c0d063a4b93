/*
 * Keeps payee templates in a SQLite database through one named Qt connection per store. The
 * constructor prepares the file, opens the connection and runs openSchema, which accepts only an
 * empty database or one at schemaVersion and creates the table on first use. Reads go through
 * fetchAll and row, which rebuild records with readRecord and filter them through visible. Every
 * change runs inside write as one transaction. Account scoping stays off until activate is called;
 * after that, list, row and save reach only rows whose accountScope equals the active account's
 * scopeText.
 */
#include "core/qr/qr_payee_template_store.h"

#include "core/bank/vur_account_error.h"
#include "core/qr/qr_payee_template_error.h"
#include "foundation/json/record_json.h"
#include "foundation/private_files.h"
#include "platform/app_folders.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace zorvik {
namespace {

// Owner read and write only, the 0600 mode given to the database file and its side files.
constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The one column order shared by every SELECT, the INSERT, bindRecord and readRecord; positions 0
// to 11 in those must follow it.
const QString columns = QStringLiteral(
    "id, accountScope, name, iban, variableSymbol, constantSymbol, specificSymbol, amount, message, currency,"
    " createdAt, updatedAt");

using Kind = QRPayeeTemplateError::Kind;

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    // Qt registers connections process-wide by name, so each store needs its own name, such as
    // "zorvik-qr-templates-1" for the first.
    return QStringLiteral("zorvik-qr-templates-%1").arg(++counter);
}

// A failed statement inside a transaction; never leaves the store.
struct StatementFailed {};

// A null QString would bind NULL; an empty text stays a present, empty text.
QVariant text(const QString &s)
{
    // Every text column except accountScope is NOT NULL, so a bound NULL would make the insert or
    // update fail.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

QVariant optionalText(const std::optional<QString> &s)
{
    // A null QString-typed variant binds SQL NULL, which marks a template without scope and is
    // what migrateLegacyScope matches.
    return s ? text(*s) : QVariant(QMetaType::fromType<QString>());
}

void bindRecord(QSqlQuery &q, const QRPayeeTemplate &r)
{
    // Binds by position in the order of columns, with the timestamps as seconds in doubles for the
    // REAL columns.
    const QVariant values[] = {text(r.id), optionalText(r.accountScope), text(r.fields.name), text(r.fields.iban),
                               text(r.fields.variableSymbol), text(r.fields.constantSymbol),
                               text(r.fields.specificSymbol), text(r.fields.amount), text(r.fields.message),
                               text(r.fields.currency), QVariant(r.createdAt.secondsSinceReference()),
                               QVariant(r.updatedAt.secondsSinceReference())};
    int i = 0;
    for (const QVariant &v : values)
        q.bindValue(i++, v);
}

QRPayeeTemplate readRecord(const QSqlQuery &q)
{
    QRPayeeTemplate r;
    r.id = q.value(0).toString();
    // SQL NULL reads back as no scope, not as an empty scope text.
    r.accountScope = q.value(1).isNull() ? std::nullopt : std::optional<QString>(q.value(1).toString());
    r.fields.name = q.value(2).toString();
    r.fields.iban = q.value(3).toString();
    r.fields.variableSymbol = q.value(4).toString();
    r.fields.constantSymbol = q.value(5).toString();
    r.fields.specificSymbol = q.value(6).toString();
    r.fields.amount = q.value(7).toString();
    r.fields.message = q.value(8).toString();
    r.fields.currency = q.value(9).toString();
    r.createdAt = Instant(q.value(10).toDouble());
    r.updatedAt = Instant(q.value(11).toDouble());
    return r;
}

void run(QSqlQuery &q)
{
    if (!q.exec())
        throw StatementFailed{};
}

// A missing file is made with owner-only access before SQLite opens it: SQLite gives its
// log and shared memory the same mode. Folders made on the way are private.
void prepareFile(const QString &path)
{
    const QFileInfo info(path);
    if (!ensurePrivateFolder(info.absolutePath()))
        throw QRTemplateStorageError(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));
    // A symbolic link at the database or at either side file is refused before anything is created
    // or opened.
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (isSymbolicLink(file))
            throw QRTemplateStorageError(QStringLiteral("%1 is a link").arg(file));
    }
    if (!info.exists()) {
        QFile file(path);
        // NewOnly fails rather than opening a file that appeared after the exists check.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw QRTemplateStorageError(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
        file.close();
        // Only a file created here is protected here; a file that already exists is narrowed in
        // openSchema once SQLite has opened it.
        if (!QFile::setPermissions(path, fileMode))
            throw QRTemplateStorageError(QStringLiteral("cannot protect %1").arg(path));
    }
}

} // namespace

QRPayeeTemplateStore::QRPayeeTemplateStore(const QString &filePath) : m_connectionName(nextConnectionName())
{
    // An empty path skips all file work and opens ":memory:", whose templates vanish with the
    // store.
    if (!filePath.isEmpty())
        prepareFile(filePath);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(filePath.isEmpty() ? QStringLiteral(":memory:") : filePath);
    try {
        if (!m_db.open())
            throw QRTemplateStorageError(m_db.lastError().text());
        openSchema(!filePath.isEmpty());
    } catch (...) {
        // The handle is dropped before removeDatabase so that no object still uses the connection,
        // which frees the name for a later store.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

QRPayeeTemplateStore::~QRPayeeTemplateStore()
{
    // Same order as the failed-open path: close, drop the handle, then unregister the name.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void QRPayeeTemplateStore::openSchema(bool isFile)
{
    // Recognise the file before changing anything in it.
    QSqlQuery version(m_db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        throw QRTemplateStorageError(version.lastError().text());
    const int found = version.value(0).toInt();
    version.finish();
    // Only 10000 or 0 pass; a value such as 9999 is refused before anything in the file changes.
    if (found != schemaVersion && found != 0)
        throw QRTemplateStorageError(QStringLiteral("unknown template schema version %1").arg(found));
    if (found == 0) {
        QSqlQuery tables(m_db);
        if (!tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !tables.next())
            throw QRTemplateStorageError(tables.lastError().text());
        // A version of 0 with any schema entry means another program's database, and it is refused
        // untouched.
        if (tables.value(0).toInt() != 0)
            throw QRTemplateStorageError(QStringLiteral("the file holds something other than payee templates"));
    }
    if (isFile) {
        const QString path = m_db.databaseName();
        // A file opened as found may have a wider mode, so it is narrowed to 0600 on every open.
        if (!QFile::setPermissions(path, fileMode))
            throw QRTemplateStorageError(QStringLiteral("cannot protect %1").arg(path));
        for (const QString &side : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
            if (!tightenPrivateFile(side))
                throw QRTemplateStorageError(QStringLiteral("cannot protect %1").arg(side));
        }
        QSqlQuery mode(m_db);
        if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next()
            || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw QRTemplateStorageError(QStringLiteral("write-ahead log unavailable: %1").arg(mode.lastError().text()));
    }
    QSqlQuery sync(m_db);
    // FULL makes SQLite sync at each commit, so a committed change survives a crash or power loss.
    if (!sync.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        throw QRTemplateStorageError(sync.lastError().text());
    // A database already at schemaVersion is used as it is; only an empty one reaches table
    // creation.
    if (found == schemaVersion)
        return;

    // The table and the version land together or not at all.
    if (!m_db.transaction())
        throw QRTemplateStorageError(m_db.lastError().text());
    QSqlQuery create(m_db);
    if (!create.exec(QStringLiteral(
            "CREATE TABLE QRPayeeTemplate ("
            " id TEXT NOT NULL UNIQUE, accountScope TEXT, name TEXT NOT NULL, iban TEXT NOT NULL,"
            " variableSymbol TEXT NOT NULL, constantSymbol TEXT NOT NULL, specificSymbol TEXT NOT NULL,"
            " amount TEXT NOT NULL, message TEXT NOT NULL, currency TEXT NOT NULL,"
            " createdAt REAL NOT NULL, updatedAt REAL NOT NULL)"))
        || !create.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)) || !m_db.commit()) {
        const QString error = create.lastError().text();
        // The rollback also drops a table created here, so the next open finds an empty database
        // and tries again.
        m_db.rollback();
        throw QRTemplateStorageError(error);
    }
}

void QRPayeeTemplateStore::activate(const std::optional<QUuid> &account)
{
    // Never reset: once scoping is on, later calls only change which account is active.
    m_usesAccountScopes = true;
    m_accountScope = account ? std::optional<QString>(scopeText(*account)) : std::nullopt;
}

QString QRPayeeTemplateStore::scopeText(const QUuid &account)
{
    // The braces are dropped and the letters upper-cased, the same form save uses for new ids, so
    // stored scopes compare as equal texts.
    return account.toString(QUuid::WithoutBraces).toUpper();
}

bool QRPayeeTemplateStore::visible(const QRPayeeTemplate &record) const
{
    if (!m_usesAccountScopes)
        return true;
    // With scoping on, rows without a scope are hidden, and so is every row while no account is
    // active.
    return m_accountScope && record.accountScope == m_accountScope;
}

QList<QRPayeeTemplate> QRPayeeTemplateStore::fetchAll()
{
    QSqlQuery q(m_db);
    // Rows come in insertion order here and are sorted again by list.
    if (!q.exec(QStringLiteral("SELECT %1 FROM QRPayeeTemplate ORDER BY rowid").arg(columns)))
        throw StatementFailed{};
    QList<QRPayeeTemplate> records;
    while (q.next())
        records.append(readRecord(q));
    return records;
}

QList<QRPayeeTemplateValue> QRPayeeTemplateStore::list()
{
    QList<QRPayeeTemplateValue> values;
    try {
        // Hidden records are skipped without validation; a visible record that fails value(), or a
        // failed query, makes the whole list throw unreadable.
        for (const QRPayeeTemplate &record : fetchAll()) {
            if (visible(record))
                values.append(record.value());
        }
    } catch (...) {
        throw QRPayeeTemplateError(Kind::unreadable);
    }
    // Sorts by creation time and breaks ties by id text, so the order does not depend on rowid.
    std::stable_sort(values.begin(), values.end(), [](const QRPayeeTemplateValue &a, const QRPayeeTemplateValue &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    return values;
}

std::optional<QRPayeeTemplate> QRPayeeTemplateStore::row(const QString &id)
{
    // The UUID check runs before any query, so a malformed id never reaches SQL.
    if (!recordjson::uuidFromText(id))
        throw QRPayeeTemplateError(Kind::invalidID);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM QRPayeeTemplate WHERE id = ? ORDER BY rowid").arg(columns));
    q.bindValue(0, id);
    if (!q.exec())
        throw QRTemplateStorageError(q.lastError().text());
    if (!q.next())
        return std::nullopt;
    QRPayeeTemplate record = readRecord(q);
    // Another account's row is reported as an unknown id rather than returned, so save and remove
    // cannot reach it.
    if (!visible(record))
        throw QRPayeeTemplateError(Kind::invalidID);
    return record;
}

void QRPayeeTemplateStore::write(const std::function<void()> &body)
{
    try {
        if (!m_db.transaction())
            throw StatementFailed{};
        body();
        if (!m_db.commit())
            throw StatementFailed{};
    } catch (...) {
        // The SQL error says nothing the user could act on.
        m_db.rollback();
        throw QRPayeeTemplateError(Kind::writeFailed);
    }
}

QRPayeeTemplateValue QRPayeeTemplateStore::save(const std::optional<QString> &id, const QRPayeeTemplateDraft &draft,
                                                Instant at)
{
    // The account check comes first, so with scoping on and no account even an invalid draft
    // reports the missing account.
    if (m_usesAccountScopes && !m_accountScope)
        throw VurAccountError::missingAccount();
    const QRPayeeTemplateDraft validated = draft.validated();
    // A new id is an upper-case UUID without braces; a given id is used as passed and then
    // checked.
    const QString recordID = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!recordjson::uuidFromText(recordID))
        throw QRPayeeTemplateError(Kind::invalidID);
    // Read before the transaction: it throws invalidID for another account's id, and its result
    // chooses between update and insert.
    const std::optional<QRPayeeTemplate> existing = row(recordID);
    write([&] {
        QSqlQuery q(m_db);
        if (existing) {
            QRPayeeTemplate record = *existing;
            record.update(validated, at);
            // The update leaves accountScope and createdAt as stored; only the eight texts and
            // updatedAt change.
            q.prepare(QStringLiteral("UPDATE QRPayeeTemplate SET name = ?, iban = ?, variableSymbol = ?,"
                                     " constantSymbol = ?, specificSymbol = ?, amount = ?, message = ?,"
                                     " currency = ?, updatedAt = ? WHERE id = ?"));
            const QVariant values[] = {text(record.fields.name), text(record.fields.iban),
                                       text(record.fields.variableSymbol), text(record.fields.constantSymbol),
                                       text(record.fields.specificSymbol), text(record.fields.amount),
                                       text(record.fields.message), text(record.fields.currency),
                                       QVariant(record.updatedAt.secondsSinceReference()), text(record.id)};
            int i = 0;
            for (const QVariant &v : values)
                q.bindValue(i++, v);
        } else {
            QRPayeeTemplate record(recordID, validated, at);
            // With scoping off, the new row has no scope and is later claimed by
            // migrateLegacyScope.
            record.accountScope = m_usesAccountScopes ? m_accountScope : std::nullopt;
            q.prepare(QStringLiteral("INSERT INTO QRPayeeTemplate (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(columns));
            bindRecord(q, record);
        }
        run(q);
    });
    // Reading back applies visibility and value() validation again, so the caller gets what was
    // actually stored.
    const std::optional<QRPayeeTemplate> stored = row(recordID);
    if (!stored)
        throw QRPayeeTemplateError(Kind::writeFailed);
    return stored->value();
}

void QRPayeeTemplateStore::remove(const QString &id)
{
    // row throws invalidID for a malformed id or another account's id, while an unknown id commits
    // an empty transaction without error.
    const std::optional<QRPayeeTemplate> existing = row(id);
    write([&] {
        if (!existing)
            return;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DELETE FROM QRPayeeTemplate WHERE id = ?"));
        q.bindValue(0, existing->id);
        run(q);
    });
}

void QRPayeeTemplateStore::clear()
{
    write([&] {
        QSqlQuery q(m_db);
        // Deletes the rows of every account and the unscoped rows alike, whatever account is
        // active.
        q.prepare(QStringLiteral("DELETE FROM QRPayeeTemplate"));
        run(q);
    });
}

void QRPayeeTemplateStore::clear(const QUuid &account)
{
    write([&] {
        QSqlQuery q(m_db);
        // Deletes only rows carrying this account's scope text; rows without a scope are kept.
        q.prepare(QStringLiteral("DELETE FROM QRPayeeTemplate WHERE accountScope = ?"));
        q.bindValue(0, scopeText(account));
        run(q);
    });
}

void QRPayeeTemplateStore::migrateLegacyScope(const QUuid &account)
{
    write([&] {
        QSqlQuery q(m_db);
        // Gives every unscoped row to the account; rows already scoped to any account stay as they
        // are.
        q.prepare(QStringLiteral("UPDATE QRPayeeTemplate SET accountScope = ? WHERE accountScope IS NULL"));
        q.bindValue(0, scopeText(account));
        run(q);
    });
}

} // namespace zorvik
