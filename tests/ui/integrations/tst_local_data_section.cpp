// The local data section: when the clearing may start, that only the confirmation's
// destructive button clears, and which line the section shows.
#include "ui/accounts/accounts_ui_fixture.h"

#include "core/notes/movement_notes_store.h"
#include "core/qr/qr_payee_templates.h"
#include "core/transfers/transfer_exclusions.h"
#include "support/app/broken_stores.h"
#include "support/vur_sync_service_tester.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/integrations/local_data_settings_section.h"

#include <QMessageBox>
#include <QPushButton>

using namespace zorvik;
using namespace zorvik::accountstest;

using Kind = VessaStatusMessage::Kind;

namespace {

// The tests set this text as the sync service's notice. After a confirmed clearing, the service's
// localDataNotice must equal it exactly, and after a cancelled confirmation the status line must
// show it unchanged.
const QString notice = QStringLiteral("Lokální historie je smazaná. Token v Klíčence zůstává.");

// Stores one template with a name and an IBAN, passing std::nullopt as the first argument. Tests
// then expect a count of 1 after a cancelled confirmation and an empty store after a clearing.
void saveTemplate(QRPayeeTemplates &templates)
{
    QRPayeeTemplateDraft draft;
    draft.name = QStringLiteral("Nájem");
    draft.iban = QStringLiteral("CZ4308000000190000123456");
    templates.save(std::nullopt, draft);
}

QPushButton *dialogButton(LocalDataSettingsSection &section, const QString &name)
{
    // confirmation() is null when no dialog is open, so this returns nullptr then. Callers that
    // click the result directly rely on the dialog being open at that point.
    QMessageBox *dialog = section.confirmation();
    return dialog ? dialog->findChild<QPushButton *>(name) : nullptr;
}

// The section in every look, each at the height its wrapped lines need.
void saveInEveryLook(AccountsUiFixture &f, LocalDataSettingsSection &section, const QString &name)
{
    // For each look, the layout is activated before it is measured, so that the height comes from
    // the new look's text. The section is then sized to 640 wide and as tall as
    // totalHeightForWidth(640) says. The image is named after both the state and the look, for
    // example local-data-notice-<look>.
    for (const Look &look : screenshotLooks()) {
        f.setLook(look);
        section.layout()->activate();
        section.resize(640, section.layout()->totalHeightForWidth(640));
        test::saveScreenshot(&section, QStringLiteral("local-data-%1-%2").arg(name, look.name));
    }
    // Goes back to the default look, so that the steps after the screenshots run under it.
    f.setLook(Look{});
}

} // namespace

// Drives the local data settings section through the fixture: which stores and sync states enable
// its clear button, the confirmation dialog and its buttons, and the status line that follows.
class LocalDataSectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theButtonNeedsOneStore_data()
    {
        // Each false column breaks that store before the section is built. The button stays
        // enabled while at least one store works. For example, the row "only the templates" breaks
        // history and transfers and still expects the button to be enabled; only when all three
        // are broken does it expect false.
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<bool>("transfers");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("every store") << true << true << true << true;
        QTest::newRow("only the templates") << false << true << false << true;
        QTest::newRow("only the own accounts") << false << false << true << true;
        QTest::newRow("no store at all") << false << false << false << false;
    }
    void theButtonNeedsOneStore()
    {
        QFETCH(bool, history);
        QFETCH(bool, templates);
        QFETCH(bool, transfers);
        QFETCH(bool, enabled);
        AccountsUiFixture f;
        if (!history)
            apptest::breakHistoryStore(f.app);
        if (!templates)
            apptest::breakQRTemplateStore(f.app);
        if (!transfers)
            apptest::breakTransferStore(f.app);
        LocalDataSettingsSection section(f.environment());
        section.show();
        // The text, object name and Destructive role are checked in every row, so a disabled
        // button keeps them too.
        QCOMPARE(section.clearButton()->isEnabled(), enabled);
        QCOMPARE(section.clearButton()->text(), QStringLiteral("Vymazat lokální data…"));
        QCOMPARE(section.clearButton()->objectName(), QStringLiteral("clear-local-history"));
        QCOMPARE(section.clearButton()->role(), VessaButtonRole::Destructive);
    }

    void aRunningSyncDisablesTheButtonUntilItEnds()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, false);
        VurSyncService &sync = *f.app.services().sync();
        LocalDataSettingsSection section(f.environment());
        section.show();
        QVERIFY(section.clearButton()->isEnabled());
        // The tester flips the service's running flag with no real synchronisation. The button has
        // to follow the flag both ways while the section is already shown.
        VurSyncServiceTester::setSyncRunning(sync, true);
        QVERIFY(!section.clearButton()->isEnabled());
        VurSyncServiceTester::setSyncRunning(sync, false);
        QVERIFY(section.clearButton()->isEnabled());
    }

    // A synchronisation that starts while the confirmation is open (the automatic one, the
    // tray) does not turn the confirmed clearing into nothing: the clearing stops it.
    void aSyncStartedDuringTheConfirmationIsStoppedByTheClearing()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, true);
        VurAppServices &services = f.app.services();
        VurSyncService &sync = *services.sync();
        saveTemplate(*services.qrTemplates());
        // Data has to exist first, so that the empty transaction list after the click shows that
        // the clearing actually ran.
        QVERIFY(!sync.transactions().isEmpty());
        LocalDataSettingsSection section(f.environment());
        section.show();

        section.clearButton()->click();
        QVERIFY(section.confirmation());
        // The sync starts only after the dialog is open, so the section's enabled check from
        // before the click cannot have caught it.
        VurSyncServiceTester::setSyncRunning(sync, true);
        dialogButton(section, QStringLiteral("clear-local-history-confirm"))->click();
        QVERIFY(!section.confirmation());
        // The confirmed clearing has to end the running sync itself, not refuse to run because of
        // it.
        QVERIFY(!sync.isSyncRunning());
        QVERIFY(sync.transactions().isEmpty());
        QVERIFY(services.qrTemplates()->values().isEmpty());
        QVERIFY(section.statusLine());
        QCOMPARE(section.statusLine()->text(), LocalDataClearing::succeeded);
        QCOMPARE(section.statusLine()->kind(), Kind::Success);
    }

    void leavingTheConfirmationChangesNothing_data()
    {
        QTest::addColumn<int>("key");
        // A key of 0 stands for clicking the cancel button. Return counts as leaving because the
        // cancel button is the dialog's default (the QCOMPARE on defaultButton below). Escape
        // closes the dialog.
        QTest::newRow("Zrušit") << 0;
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void leavingTheConfirmationChangesNothing()
    {
        QFETCH(int, key);
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, true);
        VurAppServices &services = f.app.services();
        saveTemplate(*services.qrTemplates());
        // The notice is set before the section opens, so the status line that remains afterwards
        // must still be this Information notice and not any outcome.
        VurSyncServiceTester::setNotices(*services.sync(), notice);
        // A copy taken before the dialog opens, compared after it closes to show that no movement
        // was removed.
        const auto movements = services.sync()->transactions();
        QVERIFY(!movements.isEmpty());
        LocalDataSettingsSection section(f.environment());
        section.show();

        section.clearButton()->click();
        QMessageBox *dialog = section.confirmation();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), LocalDataSettingsSection::dialogTitle);
        QCOMPARE(dialog->informativeText(), LocalDataSettingsSection::dialogMessage);
        QPushButton *cancel = dialogButton(section, QStringLiteral("clear-local-history-cancel"));
        QVERIFY(cancel);
        QCOMPARE(dialog->defaultButton(), cancel);
        QCOMPARE(dialogButton(section, QStringLiteral("clear-local-history-confirm"))->text(),
                 QStringLiteral("Vymazat lokální data"));
        if (key == 0)
            cancel->click();
        else
            QTest::keyClick(dialog, Qt::Key(key));
        QVERIFY(!section.confirmation());

        QCOMPARE(services.sync()->transactions(), movements);
        QCOMPARE(services.qrTemplates()->values().size(), 1);
        QCOMPARE(section.statusLine()->text(), notice);
        QCOMPARE(section.statusLine()->kind(), Kind::Information);
    }

    void theNoticeShowsUntilTheSectionHasItsOwnOutcome()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, true);
        VurAppServices &services = f.app.services();
        saveTemplate(*services.qrTemplates());
        LocalDataSettingsSection section(f.environment());
        section.show();
        // With no notice and no outcome yet, the section has no status line at all, so
        // statusLine() is null.
        QVERIFY(!section.statusLine());

        const QString bindingNotice = QStringLiteral(
            "Historie je uložená. Návaznost v Klíčence teď není dostupná; příští Sync znovu načte překrývající se "
            "období.");
        // The notice is set while the section is already shown, so the status line has to appear
        // live.
        VurSyncServiceTester::setNotices(*services.sync(), bindingNotice);
        QCOMPARE(section.statusLine()->text(), bindingNotice);
        QCOMPARE(section.statusLine()->kind(), Kind::Information);
        // The object name tells the service's notice apart from the section's own result line,
        // which is named clear-local-history-result.
        QVERIFY(section.statusLine()->objectName() != QStringLiteral("clear-local-history-result"));
        saveInEveryLook(f, section, QStringLiteral("notice"));

        section.clearButton()->click();
        dialogButton(section, QStringLiteral("clear-local-history-confirm"))->click();
        QVERIFY(!section.confirmation());
        QVERIFY(services.sync()->transactions().isEmpty());
        QVERIFY(services.qrTemplates()->values().isEmpty());
        // The service now has its own notice too; the section's outcome wins.
        QCOMPARE(services.sync()->localDataNotice(), std::optional(notice));
        QCOMPARE(section.statusLine()->text(), LocalDataClearing::succeeded);
        QCOMPARE(section.statusLine()->kind(), Kind::Success);
        QCOMPARE(section.statusLine()->objectName(), QStringLiteral("clear-local-history-result"));
        saveInEveryLook(f, section, QStringLiteral("success"));

        // A later clearing replaces the outcome: the notes root and the user defaults refuse.
        const QString root = f.app.dataPath(MovementNotesStore::folderName);
        if (QFileInfo::exists(root))
            QVERIFY(QDir().rename(root, root + QStringLiteral("-moved")));
        else
            QVERIFY(QDir().mkpath(root + QStringLiteral("-moved")));
        QVERIFY(QFile::link(root + QStringLiteral("-moved"), root));
        // Makes the fixture's settings writes fail. The flag is turned off again right after the
        // click, so only this clearing sees the refusal.
        f.app.settings.failWrites = true;
        section.clearButton()->click();
        dialogButton(section, QStringLiteral("clear-local-history-confirm"))->click();
        QVERIFY(!section.confirmation());
        f.app.settings.failWrites = false;
        QCOMPARE(section.statusLine()->kind(), Kind::Error);
        // The subscription choices cannot be removed, so the history step fails too.
        QCOMPARE(section.statusLine()->text(), LocalDataClearing::notesFailed + u' ' + LocalDataClearing::historyFailed);
        saveInEveryLook(f, section, QStringLiteral("failed"));
    }
};

QTEST_MAIN(LocalDataSectionTest)
#include "tst_local_data_section.moc"
