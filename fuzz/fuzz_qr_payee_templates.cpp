// Rows of the payee template file of any type and content: listing the templates gives
// the readable ones or a refusal, never a crash, with and without an account chosen.
#include "core/qr/qr_payee_template_store.h"
#include "fuzz_input.h"
#include "fuzz_sql_rows.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

const QHash<QString, QStringList> templateColumns{
    {QStringLiteral("QRPayeeTemplate"),
     {QStringLiteral("id"), QStringLiteral("accountScope"), QStringLiteral("name"), QStringLiteral("iban"),
      QStringLiteral("variableSymbol"), QStringLiteral("constantSymbol"), QStringLiteral("specificSymbol"),
      QStringLiteral("amount"), QStringLiteral("message"), QStringLiteral("currency"), QStringLiteral("createdAt"),
      QStringLiteral("updatedAt")}},
};

// The account of the seeds' scoped templates.
const QUuid seedAccount(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

void list(zorvik::QRPayeeTemplateStore &store)
{
    try {
        (void)store.list();
    } catch (const std::exception &) { // an unreadable record refuses the list
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt SQL loads its SQLite driver only with an application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = zorvik::fuzz::folder().filePath(zorvik::QRPayeeTemplateStore::fileName());
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
    // A file of the store's own schema, then the rows written into it from outside.
    { zorvik::QRPayeeTemplateStore made(path); }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-rows"));
        db.setDatabaseName(path);
        if (db.open()) {
            (void)QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
            zorvik::fuzz::insertRows(db, zorvik::fuzz::bytes(data, size), templateColumns);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzz-rows"));

    zorvik::QRPayeeTemplateStore store(path);
    list(store);
    store.activate(seedAccount);
    list(store);
    store.activate(std::nullopt);
    list(store);
    return 0;
}
