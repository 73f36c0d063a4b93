// The container's payee templates over a real file: they follow the active account
// across a relaunch, and erasing an account's history takes its templates with it.
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/qr/qr_payee_templates.h"
#include "support/app/test_app_container.h"

#include <QTest>

using namespace zorvik;

namespace {

// Saves a new template, replacing no existing one, into whichever local account is active. Only
// the name differs between calls.
void saveTemplate(TestAppContainer &app, const QString &name)
{
    QRPayeeTemplateDraft draft;
    draft.name = name;
    draft.iban = QStringLiteral("CZ4308000000190000123456");
    app.services().qrTemplates()->save(std::nullopt, draft);
}

// The names in the order the list returns them, so comparisons also check the count.
QStringList names(const QList<QRPayeeTemplateValue> &values)
{
    QStringList result;
    for (const QRPayeeTemplateValue &v : values)
        result << v.draft.name;
    return result;
}

} // namespace

class AppQRTemplatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void relaunchKeepsEachAccountsTemplates()
    {
        // Templates are scoped per local account. Adding the second account makes it active with
        // an empty list. After a relaunch the last active account's template shows, and selecting
        // the first account brings back its own.
        TestAppContainer app;
        VurAppServices &services = app.start();
        QVERIFY(services.qrTemplates()->hasStore());
        QCOMPARE(app.environment().qrTemplates, services.qrTemplates());
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        saveTemplate(app, QStringLiteral("Nájem"));
        app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QVERIFY(services.qrTemplates()->values().isEmpty());
        saveTemplate(app, QStringLiteral("Elektřina"));

        app.stop();
        VurAppServices &again = app.start();
        // The relaunch keeps the second account active, so its single template is what shows
        // first.
        QCOMPARE(names(again.qrTemplates()->values()), QStringList{QStringLiteral("Elektřina")});
        QVERIFY(again.accounts()->select(a));
        QCOMPARE(names(again.qrTemplates()->values()), QStringList{QStringLiteral("Nájem")});
        QCOMPARE(again.qrTemplates()->errorMessage(), std::nullopt);
    }

    // The same removal is run once keeping history and once erasing it.
    void removingAnAccount_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::newRow("history kept") << false;
        QTest::newRow("history erased") << true;
    }
    void removingAnAccount()
    {
        // The first account is selected and then removed, so the second becomes active and its
        // template shows in both cases. Reading the file without account scope then counts what
        // remains: 2 names when history is kept, 1 when erased.
        QFETCH(bool, erase);
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        saveTemplate(app, QStringLiteral("Nájem"));
        app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        saveTemplate(app, QStringLiteral("Elektřina"));
        QVERIFY(services.accounts()->select(a));

        QVERIFY(services.accounts()->remove(a, erase));
        QCOMPARE(names(services.qrTemplates()->values()), QStringList{QStringLiteral("Elektřina")});
        app.stop();
        // Read unscoped, past the container: every account's templates still stored.
        QRPayeeTemplateStore store(app.dataPath(QRPayeeTemplateStore::fileName()));
        QCOMPARE(names(store.list()).size(), erase ? 1 : 2);
        QVERIFY(names(store.list()).contains(QStringLiteral("Elektřina")));
    }
};

QTEST_GUILESS_MAIN(AppQRTemplatesTest)
#include "tst_app_qr_templates.moc"
