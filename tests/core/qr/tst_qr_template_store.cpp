/*
 * Exercises QRPayeeTemplateStore against an SQLite file. Saves and edits persist across reopening,
 * new ids are upper-case UUIDs, and ids are compared exactly. After activate, every read and write
 * is limited to one account, while unscoped legacy rows are listed only by a store that was never
 * activated. migrateLegacyScope and clear move or delete rows per account. One invalid row fails
 * the whole list, a refused statement leaves the data as it was, and a foreign or newer file is
 * refused without being altered. RawConnection opens a second connection to the same file, so rows
 * and triggers can be planted behind the store's back.
 */
#include "core/bank/vur_account_error.h"
#include "core/qr/qr_payee_template_error.h"
#include "qr_template_fixture.h"
#include "core/qr/qr_payee_template_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zorvik;
using namespace zorvik::qrtest;

namespace {

using Kind = QRPayeeTemplateError::Kind;


// The template error a call throws, or nothing when it succeeds.
template<class F>
std::optional<Kind> templateError(F &&call)
{
    // Only QRPayeeTemplateError is caught; any other exception, such as VurAccountError, escapes
    // to the test, which checks those with QVERIFY_THROWS_EXCEPTION.
    try {
        call();
    } catch (const QRPayeeTemplateError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// Names are collected in list order, so comparisons against them also check ordering.
QStringList names(const QList<QRPayeeTemplateValue> &values)
{
    QStringList result;
    for (const QRPayeeTemplateValue &v : values)
        result << v.draft.name;
    return result;
}

// Raw SQL on a connection of the test's own, as another process would see the file.
class RawConnection {
public:
    // QSqlDatabase needs a distinct name for each connection, so a shared counter gives every
    // instance its own; a failed open is recorded by QVERIFY.
    explicit RawConnection(const QString &path) : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
    }
    // The connection is closed and unregistered when the object leaves scope, which is why tests
    // wrap it in braces before using the store again.
    ~RawConnection()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql);
    }

private:
    QString m_name;
    static inline int s_count = 0;
};

} // namespace

class TestQRTemplateStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    std::unique_ptr<QRPayeeTemplateStore> open() { return std::make_unique<QRPayeeTemplateStore>(m_path); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Each test function gets its own directory under data, and the data tag is appended to
        // the file name, so no row reuses another's file; those directories do not exist yet, so
        // opening the store has to create them.
        m_path = m_dir.filePath(QStringLiteral("data/%1/QRPayeeTemplates.sqlite").arg(QTest::currentTestFunction()))
                 + QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : "");
    }

    void newTemplateThenUpdatePersists()
    {
        auto store = open();
        QVERIFY(store->list().isEmpty());
        // A save without an id creates a template, and both timestamps take the given instant.
        const QRPayeeTemplateValue saved = store->save(std::nullopt, draft(QStringLiteral("Nájem")), Instant(100));
        QCOMPARE(saved.id, saved.id.toUpper());
        QVERIFY(!QUuid(saved.id).isNull());
        QCOMPARE(saved.createdAt, Instant(100));
        QCOMPARE(saved.updatedAt, Instant(100));

        // Saving under an existing id keeps createdAt and moves only updatedAt.
        const QRPayeeTemplateValue updated = store->save(saved.id, draft(QStringLiteral("Nájem 2")), Instant(200));
        QCOMPARE(updated.id, saved.id);
        QCOMPARE(updated.createdAt, Instant(100));
        QCOMPARE(updated.updatedAt, Instant(200));

        // Reopening proves the edit reached the file and not only the store's memory.
        store.reset();
        store = open();
        const QList<QRPayeeTemplateValue> listed = store->list();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first(), updated);
        // The mask 0x7777 keeps all owner, user, group and other bits, so the file must be
        // readable and writable by its owner alone; the second mask checks that the directory
        // grants nothing to group or others.
        QCOMPARE(QFileInfo(m_path).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QFileInfo(QFileInfo(m_path).absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
    }

    void inMemoryStoreKeepsNothingBehind()
    {
        // An empty path gives a store that still saves and lists, yet nothing appears at the
        // test's file path.
        QRPayeeTemplateStore store{QString()};
        store.save(std::nullopt, draft(QStringLiteral("A")), Instant(1));
        QCOMPARE(store.list().size(), 1);
        QVERIFY(!QFileInfo::exists(m_path));
    }

    void accountScopes()
    {
        auto store = open();
        // Saved before any activate, this template has no account scope.
        const QString legacyID = store->save(std::nullopt, draft(QStringLiteral("Legacy")), Instant(1)).id;
        store->activate(accountB);
        const QString bID = store->save(std::nullopt, draft(QStringLiteral("B")), Instant(2)).id;
        store->activate(accountA);
        store->save(std::nullopt, draft(QStringLiteral("A")), Instant(3));
        // With A active only A's template is listed; the legacy and B rows are hidden.
        QCOMPARE(names(store->list()), QStringList{QStringLiteral("A")});

        // Ids of rows outside the active scope, legacy rows included, are rejected as invalidID
        // rather than edited or removed.
        QCOMPARE(templateError([&] { store->save(bID, draft(QStringLiteral("Changed")), Instant(4)); }),
                 std::optional(Kind::invalidID));
        QCOMPARE(templateError([&] { store->save(legacyID, draft(QStringLiteral("Changed")), Instant(4)); }),
                 std::optional(Kind::invalidID));
        QCOMPARE(templateError([&] { store->remove(bID); }), std::optional(Kind::invalidID));

        // Activating no account differs from never activating: nothing is listed and saves fail
        // with VurAccountError.
        store->activate(std::nullopt);
        QVERIFY(store->list().isEmpty());
        QVERIFY_THROWS_EXCEPTION(VurAccountError, store->save(std::nullopt, draft(QStringLiteral("X")), Instant(5)));
        // No active account is reported before the draft is validated.
        QVERIFY_THROWS_EXCEPTION(VurAccountError, store->save(std::nullopt, draft(QString()), Instant(5)));

        // A fresh, unscoped store sees every template, B's unchanged.
        store.reset();
        store = open();
        // A never-activated store lists all three rows in the order they were created.
        QCOMPARE(names(store->list()), (QStringList{QStringLiteral("Legacy"), QStringLiteral("B"), QStringLiteral("A")}));
    }

    void ids_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<Kind>>("error");
        // The blank-name row shows that the name is validated before the id; the last row shows
        // that an unknown but well-formed id creates a template instead of failing.
        QTest::newRow("malformed id") << "X" << "abc" << std::optional(Kind::invalidID);
        QTest::newRow("blank name before id") << " " << "abc" << std::optional(Kind::nameRequired);
        QTest::newRow("unknown well-formed id inserts") << "X" << "1E2D3C4B-0000-4000-8000-000000000001"
                                                          << std::optional<Kind>();
    }

    void ids()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(std::optional<Kind>, error);
        auto store = open();
        QCOMPARE(templateError([&] { store->save(id, draft(name), Instant(1)); }), error);
        // A rejected save must leave no row behind.
        QCOMPARE(store->list().size(), error ? 0 : 1);
    }

    void removal()
    {
        auto store = open();
        const QString id = store->save(std::nullopt, draft(QStringLiteral("A")), Instant(1)).id;
        QCOMPARE(templateError([&] { store->remove(QStringLiteral("abc")); }), std::optional(Kind::invalidID));
        // Removing a well-formed id that matches nothing is not an error and removes nothing.
        QCOMPARE(templateError([&] { store->remove(QUuid::createUuid().toString(QUuid::WithoutBraces)); }),
                 std::optional<Kind>());
        QCOMPARE(store->list().size(), 1);
        store->remove(id);
        QVERIFY(store->list().isEmpty());
    }

    void lowerCaseIdNamesAnotherTemplate()
    {
        auto store = open();
        const QString id = store->save(std::nullopt, draft(QStringLiteral("Upper")), Instant(1)).id;
        // The lower-cased id is well-formed but compared exactly, so it inserts a second template
        // instead of editing the first.
        store->save(id.toLower(), draft(QStringLiteral("Lower")), Instant(2));
        QCOMPARE(names(store->list()), (QStringList{QStringLiteral("Upper"), QStringLiteral("Lower")}));
    }

    void sameInstantSortsById()
    {
        auto store = open();
        // Rows sort by instant, then by id: the two saved at instant 5 come out in id order, and
        // the smallest id, saved at instant 6, still comes last.
        store->save(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000000"), draft(QStringLiteral("second")), Instant(5));
        store->save(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000000"), draft(QStringLiteral("first")), Instant(5));
        store->save(QStringLiteral("00000000-0000-4000-8000-000000000000"), draft(QStringLiteral("last")), Instant(6));
        QCOMPARE(names(store->list()), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("last")}));
    }

    void migrateAndClear()
    {
        auto store = open();
        store->save(std::nullopt, draft(QStringLiteral("Legacy")), Instant(1));
        store->activate(accountB);
        store->save(std::nullopt, draft(QStringLiteral("B")), Instant(2));
        store->activate(accountA);
        QVERIFY(store->list().isEmpty());
        // Migration gives the unscoped row to A; the repeated call finds nothing left to move and
        // changes nothing.
        store->migrateLegacyScope(accountA);
        store->migrateLegacyScope(accountA);
        QCOMPARE(names(store->list()), QStringList{QStringLiteral("Legacy")});
        store->activate(accountB);
        QCOMPARE(names(store->list()), QStringList{QStringLiteral("B")});

        // Clearing by account works with no active account and deletes the migrated legacy row
        // along with A's own.
        store->activate(std::nullopt);
        store->clear(accountA);
        store.reset();
        store = open();
        QCOMPARE(names(store->list()), QStringList{QStringLiteral("B")});
        // clear() without an argument on a never-activated store also removes B's remaining row.
        store->clear();
        QVERIFY(store->list().isEmpty());
    }

    void clearOfOneAccountKeepsUnscoped()
    {
        auto store = open();
        store->save(std::nullopt, draft(QStringLiteral("Legacy")), Instant(1));
        store->activate(accountA);
        store->save(std::nullopt, draft(QStringLiteral("A")), Instant(2));
        // Clearing one account leaves unscoped rows alone.
        store->clear(accountA);
        store.reset();
        store = open();
        QCOMPARE(names(store->list()), QStringList{QStringLiteral("Legacy")});
    }

    void unreadableRowFailsTheList_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("storedIban");
        // Both rows bypass the store's validation: one has a malformed id, the other an IBAN of a
        // different length.
        QTest::newRow("bad id") << "not-a-uuid" << iban;
        QTest::newRow("IBAN of the wrong length") << "CCCCCCCC-0000-4000-8000-000000000000" << "CZ430800000019000012345";
    }

    void unreadableRowFailsTheList()
    {
        QFETCH(QString, id);
        QFETCH(QString, storedIban);
        auto store = open();
        store->save(std::nullopt, draft(QStringLiteral("Good")), Instant(1));
        {
            RawConnection raw(m_path);
            // Values fill the table's columns by position; the NULL second column leaves the row
            // unscoped, so the never-activated store reads it.
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO QRPayeeTemplate VALUES ('%1', NULL, 'Bad', '%2', '', '', '',"
                                            " '', '', '', 2, 2)")
                                 .arg(id, storedIban)));
        }
        // One invalid row makes the whole list fail with unreadable instead of being skipped.
        QCOMPARE(templateError([&] { store->list(); }), std::optional(Kind::unreadable));
    }

    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("event");
        // The integer indexes the changes array in failedWriteChangesNothing, so the rows and that
        // array must stay in the same order.
        QTest::addColumn<int>("change");
        // Each change against the statement it runs.
        QTest::newRow("new template, insert") << "INSERT" << 0;
        QTest::newRow("changed template, update") << "UPDATE" << 1;
        QTest::newRow("delete") << "DELETE" << 2;
        QTest::newRow("clear, delete") << "DELETE" << 3;
        QTest::newRow("clear of one account, delete") << "DELETE" << 4;
        QTest::newRow("legacy migration, update") << "UPDATE" << 5;
    }

    void failedWriteChangesNothing()
    {
        QFETCH(QString, event);
        QFETCH(int, change);
        auto store = open();
        // Setup: a legacy row and one row of A, then a fresh store scoped to A whose list is the
        // baseline.
        store->save(std::nullopt, draft(QStringLiteral("Legacy")), Instant(1));
        store->activate(accountA);
        const QString aID = store->save(std::nullopt, draft(QStringLiteral("A")), Instant(2)).id;
        store->activate(std::nullopt);
        store.reset();
        store = open();
        store->activate(accountA);
        const QList<QRPayeeTemplateValue> before = store->list();
        {
            RawConnection raw(m_path);
            // The trigger makes SQLite abort every statement of the chosen kind, so the store's
            // write fails partway through its work.
            QVERIFY(raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON QRPayeeTemplate"
                                            " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(event)));
        }
        const std::function<void()> changes[] = {
            [&] { store->save(std::nullopt, draft(QStringLiteral("New")), Instant(3)); },
            [&] { store->save(aID, draft(QStringLiteral("Changed")), Instant(3)); },
            [&] { store->remove(aID); },
            [&] { store->clear(); },
            [&] { store->clear(accountA); },
            [&] { store->migrateLegacyScope(accountA); },
        };
        // Each refused write reports writeFailed and leaves the store's list equal to the
        // baseline.
        QCOMPARE(templateError(changes[change]), std::optional(Kind::writeFailed));
        QCOMPARE(store->list(), before);
        {
            RawConnection raw(m_path);
            QVERIFY(raw.exec(QStringLiteral("DROP TRIGGER refuse")));
        }
        // Once the trigger is dropped, a fresh unscoped store still finds both rows unchanged, so
        // no refused change, migration and clears included, was committed in part.
        store.reset();
        store = open();
        QCOMPARE(names(store->list()), (QStringList{QStringLiteral("Legacy"), QStringLiteral("A")}));
    }

    void otherSchemaIsRefusedAndLeftAsFound_data()
    {
        QTest::addColumn<QString>("setup");
        // A raised user_version or an unrelated table each give a file the store refuses to open.
        QTest::newRow("newer version") << "PRAGMA user_version = 20000";
        QTest::newRow("another program's file") << "CREATE TABLE other (x)";
    }

    void otherSchemaIsRefusedAndLeftAsFound()
    {
        QFETCH(QString, setup);
        // SQLite creates no directories, so the test makes the path before planting the file.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        {
            RawConnection raw(m_path);
            QVERIFY(raw.exec(setup));
        }
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes read before the open attempt are compared afterwards, proving the refusal
        // wrote nothing.
        const QByteArray found = file.readAll();
        file.close();
        QVERIFY_THROWS_EXCEPTION(QRTemplateStorageError, open());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), found);
    }
};

QTEST_GUILESS_MAIN(TestQRTemplateStore)
#include "tst_qr_template_store.moc"
