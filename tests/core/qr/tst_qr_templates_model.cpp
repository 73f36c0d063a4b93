/*
 * Exercises QRPayeeTemplates, a model that builds its store through a factory, stamps saves with a
 * clock and caches the list for the active scope. Tests cover a factory that throws, listing every
 * account until one is activated, keeping list positions on edit, and removing templates already
 * deleted elsewhere. They also check when valuesChanged and errorMessageChanged fire. A failed
 * read sets the error message but keeps cached values only when the scope did not change, so
 * switching to a failing account shows an empty list.
 */
#include "core/qr/qr_payee_template_error.h"
#include "qr_template_fixture.h"
#include "core/qr/qr_payee_templates.h"
#include "platform/clock.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace zorvik;
using namespace zorvik::qrtest;

namespace {

using Kind = QRPayeeTemplateError::Kind;

// The message the model reports whenever its store cannot be built or its templates cannot be
// read.
const QString unreadable = QStringLiteral("Šablony se nepodařilo načíst z tohoto počítače. Zkus Zorvik znovu otevřít.");

QStringList templatesModelNames(const QRPayeeTemplates &model)
{
    QStringList result;
    for (const QRPayeeTemplateValue &v : model.values())
        result << v.draft.name;
    return result;
}

template<class F>
std::optional<Kind> modelTemplateError(F &&call)
{
    try {
        call();
    } catch (const QRPayeeTemplateError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// Writes a row that no longer validates, as an older or damaged file would hold.
void addUnreadableRow(const QString &path, const QUuid &account)
{
    {
        // A fixed connection name works because the connection is removed before returning; the
        // inner scope drops the handle first, so removeDatabase finds no connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The short IBAN makes the row fail validation, so any read covering this account fails;
        // scopeText gives the stored form of the account id.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO QRPayeeTemplate VALUES ('DDDDDDDD-0000-4000-8000-000000000000',"
                                      " '%1', 'Bad', 'CZ43', '', '', '', '', '', '', 9, 9)")
                           .arg(QRPayeeTemplateStore::scopeText(account))));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

} // namespace

class TestQRTemplatesModel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    // A fixed clock makes the createdAt of model saves predictable as Instant(1000).
    ManualClock m_clock{Instant(1000)};

    QRPayeeTemplates::StoreFactory realStore()
    {
        // Each call opens a new store on the captured path, so two models built here share the
        // file but not a connection.
        return [path = m_path] { return std::make_unique<QRPayeeTemplateStore>(path); };
    }

    // Templates "A1", "A2" of account A, "B1" of account B and "Legacy" without account.
    void fill()
    {
        // The store is destroyed on return, closing the file before any model opens it; the rising
        // instants fix the listing order.
        QRPayeeTemplateStore store(m_path);
        store.save(std::nullopt, draft(QStringLiteral("Legacy")), Instant(1));
        store.activate(accountA);
        store.save(std::nullopt, draft(QStringLiteral("A1")), Instant(2));
        store.save(std::nullopt, draft(QStringLiteral("A2")), Instant(3));
        store.activate(accountB);
        store.save(std::nullopt, draft(QStringLiteral("B1")), Instant(4));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction()));
    }

    void withoutStore()
    {
        // A factory that throws leaves the model without a store instead of passing the exception
        // on.
        QRPayeeTemplates model([]() -> std::unique_ptr<QRPayeeTemplateStore> { throw std::runtime_error("no file"); },
                               m_clock);
        QVERIFY(!model.hasStore());
        QVERIFY(model.values().isEmpty());
        QCOMPARE(model.errorMessage(), std::optional(unreadable));
        const std::function<void()> changes[] = {
            [&] { model.save(std::nullopt, draft(QStringLiteral("X"))); },
            [&] { model.remove(QUuid::createUuid().toString(QUuid::WithoutBraces)); },
            [&] { model.clear(); },
            [&] { model.clear(accountA); },
            [&] { model.migrateLegacyScope(accountA); },
        };
        // Every change reports unreadable while there is no store.
        for (const auto &change : changes)
            QCOMPARE(modelTemplateError(change), std::optional(Kind::unreadable));
        // Neither activate nor reload clears the message while the store is missing.
        model.activate(accountA);
        QCOMPARE(model.errorMessage(), std::optional(unreadable));
        model.reload();
        QCOMPARE(model.errorMessage(), std::optional(unreadable));
    }

    void startUpListsEveryAccountThenScopes()
    {
        fill();
        QRPayeeTemplates model(realStore(), m_clock);
        // Before any activate the model lists every account's templates, the legacy one included.
        QCOMPARE(templatesModelNames(model), (QStringList{"Legacy", "A1", "A2", "B1"}));
        model.activate(accountA);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        model.activate(accountB);
        QCOMPARE(templatesModelNames(model), QStringList{"B1"});
        model.activate(accountA);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        // Activating no account empties the list without setting an error.
        model.activate(std::nullopt);
        QVERIFY(model.values().isEmpty());
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void saveAppendsAndEditKeepsPlace()
    {
        fill();
        QRPayeeTemplates model(realStore(), m_clock);
        model.activate(accountA);
        model.save(std::nullopt, draft(QStringLiteral("A3")));
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2", "A3"}));
        // The new template takes the model clock's time and is appended last.
        QCOMPARE(model.values().last().createdAt, Instant(1000));
        model.save(model.values().first().id, draft(QStringLiteral("A1 edited")));
        QCOMPARE(templatesModelNames(model), (QStringList{"A1 edited", "A2", "A3"}));

        QSignalSpy valuesSpy(&model, &QRPayeeTemplates::valuesChanged);
        // The rejected save throws without changing the list, so valuesChanged does not fire.
        QCOMPARE(modelTemplateError([&] { model.save(std::nullopt, draft(QString())); }), std::optional(Kind::nameRequired));
        QCOMPARE(templatesModelNames(model), (QStringList{"A1 edited", "A2", "A3"}));
        QCOMPARE(valuesSpy.count(), 0);
    }

    void deleteOfVanishedTemplate()
    {
        fill();
        QRPayeeTemplates other(realStore(), m_clock);
        QRPayeeTemplates model(realStore(), m_clock);
        other.activate(accountA);
        model.activate(accountA);
        const QString id = model.values().first().id;
        // The other model removes the template first, so this removal finds nothing; that is not
        // an error, and this model's list still drops it.
        other.remove(id);
        model.remove(id);
        QCOMPARE(templatesModelNames(model), QStringList{"A2"});
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void clearOfOneAccount()
    {
        fill();
        QRPayeeTemplates model(realStore(), m_clock);
        model.activate(accountA);
        // Clearing another account leaves the active list intact; clearing the active account
        // empties it.
        model.clear(accountB);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        model.clear(accountA);
        QVERIFY(model.values().isEmpty());
        model.activate(accountB);
        QVERIFY(model.values().isEmpty());
        model.activate(std::nullopt);
        model.clear();
        QVERIFY(model.values().isEmpty());
    }

    void migrationShowsOnNextRead()
    {
        fill();
        QRPayeeTemplates model(realStore(), m_clock);
        model.activate(accountA);
        // Migration does not refresh the cached list; the legacy row appears only after reload.
        model.migrateLegacyScope(accountA);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        model.reload();
        QCOMPARE(templatesModelNames(model), (QStringList{"Legacy", "A1", "A2"}));
    }

    void sameListNotifiesNobody()
    {
        fill();
        QRPayeeTemplates model(realStore(), m_clock);
        model.activate(accountA);
        QSignalSpy valuesSpy(&model, &QRPayeeTemplates::valuesChanged);
        QSignalSpy errorSpy(&model, &QRPayeeTemplates::errorMessageChanged);
        // Reloading or reactivating the same scope with an unchanged list emits neither signal;
        // switching accounts emits valuesChanged once.
        model.reload();
        model.activate(accountA);
        QCOMPARE(valuesSpy.count(), 0);
        QCOMPARE(errorSpy.count(), 0);
        model.activate(accountB);
        QCOMPARE(valuesSpy.count(), 1);
        QCOMPARE(errorSpy.count(), 0);
    }

    void failedReadOfTheSameScopeKeepsValues()
    {
        fill();
        QRPayeeTemplates model(realStore(), m_clock);
        model.activate(accountA);
        addUnreadableRow(m_path, accountA);
        // The failed reload keeps A's cached values and sets the error; reactivating A keeps them
        // as well.
        model.reload();
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        QCOMPARE(model.errorMessage(), std::optional(unreadable));
        model.activate(accountA);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
    }

    void failedReadAfterSwitchShowsNoOtherAccountsPayees()
    {
        fill();
        addUnreadableRow(m_path, accountB);
        QRPayeeTemplates model(realStore(), m_clock);
        // The unscoped startup read includes B's bad row and fails; the later successful read of A
        // clears the message.
        QCOMPARE(model.errorMessage(), std::optional(unreadable));
        model.activate(accountA);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        QCOMPARE(model.errorMessage(), std::nullopt);
        model.activate(accountB);
        // After switching to B, the failed read shows an empty list instead of A's cached payees.
        QVERIFY(model.values().isEmpty());
        QCOMPARE(model.errorMessage(), std::optional(unreadable));
        model.activate(accountA);
        QCOMPARE(templatesModelNames(model), (QStringList{"A1", "A2"}));
        QCOMPARE(model.errorMessage(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestQRTemplatesModel)
#include "tst_qr_templates_model.moc"
