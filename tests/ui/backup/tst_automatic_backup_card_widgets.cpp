// The automatic backup card and its setup sheet over the application's container: the
// card in each state of the model, the run button's readiness, the error line, and the
// setup from the folder choice to the first backup.
#include "core/backup/automatic_backup_model.h"
#include "core/backup/keychain_backup_password_storage.h"
#include "support/temp_folder.h"
#include "support/vur_sync_service_tester.h"
#include "ui/accounts/accounts_ui_fixture.h"
#include "ui/backup/automatic_backup_card.h"
#include "ui/backup/automatic_backup_setup.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbols.h"
#include "ui/kit/settings_value_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>

using namespace zorvik;
using namespace zorvik::accountstest;
using Frequency = AutomaticBackupSettings::Frequency;

namespace {

// Used for configure and typed into the setup sheet; it is long enough for the sheet to enable
// saving.
const QString automaticBackupPassword = QStringLiteral("heslo pro zálohy 2026");
// The card's notice after a successful backup.
const QString savedNotice = QStringLiteral("Šifrovaná záloha je uložená a ověřená.");

// Spins the event loop in 20 ms slices while the model runs, giving up after 60 seconds. It
// returns whether the model finished, so a hung backup fails the check instead of blocking the
// run.
bool waitUntilIdle(AutomaticBackupModel &model)
{
    const QDeadlineTimer bound(60'000);
    while (model.isRunning() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !model.isRunning();
}

// Only names matching the automatic backup pattern are listed, so other files in the folder, such
// as the plain file one test writes, are not counted.
QStringList backupFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Zorvik-auto-*.zorvikbackup")}, QDir::Files);
}

// The accounts fixture plus a temporary folder that serves as the backup destination.
struct AutomaticCardFixture : AccountsUiFixture {
    TempFolder backups;
    AutomaticBackupModel &model() { return *app.services().automaticBackup(); }
    // Sets both fields directly; the sheet's save button depends on the pair together.
    void typePasswords(AutomaticBackupSetup &setup, const QString &first, const QString &second)
    {
        setup.passwordField()->setText(first);
        setup.confirmationField()->setText(second);
    }
};

} // namespace

class AutomaticBackupCardWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Walks one card through the model's states in order. These are not configured, then
    // configured with no backup yet, then blocked by a synchronisation, running, finished with one
    // file, and switched off. The card is never rebuilt, so every change must reach it from the
    // model.
    void cardFollowsTheModel()
    {
        AutomaticCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        AutomaticBackupCard card(f.environment());
        card.show();
        QVERIFY(card.notConfiguredLine()->isVisible());
        QVERIFY(!card.enabledSwitch()->isVisible());
        QVERIFY(!card.runButton()->isVisible());
        QCOMPARE(card.setupButton()->text(), QStringLiteral("Nastavit zálohování…"));
        QVERIFY(!card.errorLine()->isVisible());
        // The setup button's symbol must be one the symbol set contains.
        QVERIFY(VessaSymbols::contains(card.setupButton()->symbol()));

        // Configured on the model itself: weekly, keeping 10 backups, without documents.
        QVERIFY(f.model().configure(f.backups.path(), automaticBackupPassword, Frequency::weekly, 10, false));
        QVERIFY(!card.notConfiguredLine()->isVisible());
        QVERIFY(card.enabledSwitch()->isChecked());
        // Only the folder's last path component is shown, not the full path.
        QCOMPARE(card.folderRow()->value(), QFileInfo(f.backups.path()).fileName());
        QCOMPARE(card.frequencyRow()->value(), QStringLiteral("Týdně"));
        QCOMPARE(card.retentionRow()->value(), QStringLiteral("10"));
        // The documents line reflects the false passed to configure.
        QCOMPARE(card.documentsLine()->text(), QStringLiteral("Bez obsahu dokladů, včetně poznámek a štítků."));
        QVERIFY(card.noBackupYetLine()->isVisible());
        QVERIFY(!card.nextDueLine()->isVisible());
        QCOMPARE(card.setupButton()->text(), QStringLiteral("Změnit nastavení…"));
        QCOMPARE(card.runButton()->text(), QStringLiteral("Zálohovat teď"));
        QVERIFY(card.runButton()->isEnabled());

        // Not while a synchronisation runs.
        VurSyncServiceTester::setSyncRunning(*f.app.services().sync(), true);
        QVERIFY(!card.runButton()->isEnabled());
        VurSyncServiceTester::setSyncRunning(*f.app.services().sync(), false);
        QVERIFY(card.runButton()->isEnabled());

        // The click starts the backup at once; while it runs, run and setup are disabled but the
        // switch stays usable.
        card.runButton()->click();
        QVERIFY(f.model().isRunning());
        QCOMPARE(card.runButton()->text(), QStringLiteral("Zálohuji…"));
        QVERIFY(!card.runButton()->isEnabled());
        QVERIFY(!card.setupButton()->isEnabled());
        QVERIFY(card.enabledSwitch()->isEnabled());
        QVERIFY(card.progressLine()->isVisible());
        QVERIFY(waitUntilIdle(f.model()));
        QVERIFY(!card.progressLine()->isVisible());
        QVERIFY(card.noticeLine()->isVisible());
        QCOMPARE(card.noticeLine()->text(), savedNotice);
        QVERIFY(card.lastSuccessRow()->isVisible());
        QVERIFY(card.nextDueLine()->isVisible());
        // The text is a fixed prefix followed by a time, so only the prefix is compared.
        QVERIFY(card.nextDueLine()->text().startsWith(QStringLiteral("Další nejdříve: ")));
        QCOMPARE(backupFiles(f.backups.path()).size(), 1);

        // Switched off: no next backup and no backup by hand, the last success stays.
        card.enabledSwitch()->click();
        // The switch writes through to the stored settings, not just the card.
        QVERIFY(!f.model().settings()->enabled);
        QVERIFY(card.lastSuccessRow()->isVisible());
        QVERIFY(!card.nextDueLine()->isVisible());
        QVERIFY(!card.runButton()->isEnabled());
    }

    // A run into a removed folder fails; the card shows the model's message under the object name
    // the run error uses.
    void errorLineShowsOneSentence()
    {
        AutomaticCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        QVERIFY(f.model().configure(f.backups.path(), automaticBackupPassword, Frequency::daily, 5, false));
        // Removed after configure succeeded, so only the backup run itself meets the missing
        // folder.
        QVERIFY(QDir(f.backups.path()).removeRecursively());
        {
            // Scoped so this card is destroyed before the application is stopped and started
            // again.
            AutomaticBackupCard card(f.environment());
            card.show();
            card.runButton()->click();
            QVERIFY(waitUntilIdle(f.model()));
            QVERIFY(card.errorLine()->isVisible());
            QCOMPARE(card.errorLine()->objectName(), QStringLiteral("auto-backup-error"));
            QCOMPARE(card.errorLine()->text(), *f.model().errorMessage());
        }
        // After a restart only the stored last error is left to show (switched off, so that
        // the first check does not try again).
        f.model().setEnabled(false);
        // The last error is read from the stored settings before the restart, as the value the new
        // card must show.
        const QString stored = *f.model().settings()->lastError;
        f.app.stop();
        f.app.start();
        // After the restart the live error is empty, so the second card can only take its text
        // from the stored settings.
        QVERIFY(!f.model().errorMessage());
        AutomaticBackupCard card(f.environment());
        card.show();
        QCOMPARE(card.errorLine()->text(), stored);
        QCOMPARE(card.errorLine()->objectName(), QStringLiteral("auto-backup-error"));
    }

    // Unreadable settings leave the card unconfigured with the folder sentence, and the empty
    // object name tells this line apart from a run error.
    void unreadableSettingsShowTheirSentenceWithoutIdentifier()
    {
        AutomaticCardFixture f;
        // A value that cannot be read as settings is written under the settings key before the
        // card exists.
        QVERIFY(f.app.settings.setText(AutomaticBackupSettings::key, QStringLiteral("{zorvik")));
        AutomaticBackupCard card(f.environment());
        card.show();
        QVERIFY(card.notConfiguredLine()->isVisible());
        QVERIFY(card.errorLine()->isVisible());
        QCOMPARE(card.errorLine()->text(),
                 QStringLiteral("Složka záloh není dostupná. Připoj disk nebo složku znovu vyber v nastavení záloh."));
        QVERIFY(card.errorLine()->objectName().isEmpty());
        QVERIFY(!card.runButton()->isVisible());
    }

    // Over existing settings the sheet fills frequency, retention and the documents switch from
    // them, but not the folder or the password, so save stays disabled until both are given again.
    void setupStartsWithTheStoredChoicesOnly()
    {
        AutomaticCardFixture f;
        QVERIFY(f.model().configure(f.backups.path(), automaticBackupPassword, Frequency::weekly, 10, false));
        AutomaticBackupCard card(f.environment());
        card.show();
        card.setupButton()->click();
        AutomaticBackupSetup *setup = card.setup();
        QVERIFY(setup);
        QCOMPARE(setup->frequencyPicker()->currentText(), QStringLiteral("Týdně"));
        QCOMPARE(setup->retentionPicker()->currentText(), QStringLiteral("10"));
        QVERIFY(!setup->documentsSwitch()->isChecked());
        QCOMPARE(setup->folderLine()->text(), QStringLiteral("Složka záloh: Nevybraná"));
        QVERIFY(VessaSymbols::contains(setup->folderButton()->symbol()));
        QVERIFY(setup->passwordField()->text().isEmpty());
        QCOMPARE(setup->passwordField()->echoMode(), QLineEdit::Password);
        QVERIFY(!setup->saveButton()->isEnabled());
        // Closed without saving so the stored settings are left as configured.
        setup->reject();
    }

    void setupSavesOnlyACompleteChoice()
    {
        AutomaticCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        AutomaticBackupCard card(f.environment());
        card.show();
        card.setupButton()->click();
        AutomaticBackupSetup *setup = card.setup();
        QVERIFY(setup);
        // With no settings the sheet starts at retention 5 with documents included.
        QCOMPARE(setup->retentionPicker()->currentText(), QStringLiteral("5"));
        QVERIFY(setup->documentsSwitch()->isChecked());

        // Cancelled chooser: nothing; a chosen file that is no folder: the folder sentence.
        setup->takeFolderAnswer(QString());
        QVERIFY(!setup->issueLine()->isVisible());
        QVERIFY(writePlainFile(f.backups.at(QStringLiteral("soubor")), "x"));
        setup->takeFolderAnswer(f.backups.at(QStringLiteral("soubor")));
        QVERIFY(setup->issueLine()->isVisible());
        QCOMPARE(setup->folderLine()->text(), QStringLiteral("Složka záloh: Nevybraná"));

        setup->takeFolderAnswer(f.backups.path());
        QVERIFY(!setup->issueLine()->isVisible());
        // Eleven matching characters are too few, and twelve that differ by the last one are
        // refused.
        f.typePasswords(*setup, QStringLiteral("abcdefghijk"), QStringLiteral("abcdefghijk"));
        QVERIFY(!setup->saveButton()->isEnabled());
        f.typePasswords(*setup, QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghijkm"));
        QVERIFY(!setup->saveButton()->isEnabled());
        // The two entries differ only in how é is encoded, one precomposed code point against e
        // plus a combining acute, and save is enabled, so the comparison treats them as equal.
        f.typePasswords(*setup, QStringLiteral("kávové heslo\u00e9"), QStringLiteral("kávové hesloe\u0301"));
        QVERIFY(setup->saveButton()->isEnabled());

        // The keychain refuses: the sheet stays with everything typed and the model's sentence.
        f.app.secrets.failUpdate = -25308;
        f.app.secrets.failAdd = -25308;
        setup->saveButton()->click();
        QVERIFY(setup->isVisible());
        QCOMPARE(setup->issueLine()->text(), *f.model().errorMessage());
        QCOMPARE(setup->passwordField()->text(), QStringLiteral("kávové heslo\u00e9"));
        // No settings were written, so a failed keychain write leaves the model unconfigured.
        QVERIFY(!f.model().settings());
        // Choosing the folder again clears the issue line left by the failed save.
        setup->takeFolderAnswer(f.backups.path());
        QVERIFY(!setup->issueLine()->isVisible());

        f.app.secrets.failUpdate.reset();
        f.app.secrets.failAdd.reset();
        // QPointer becomes null if the sheet deletes itself on closing, so the next check does not
        // touch a freed widget.
        QPointer<AutomaticBackupSetup> sheet = setup;
        setup->saveButton()->click();
        QVERIFY(!sheet || !sheet->isVisible());
        QVERIFY(f.model().settings());
        // The keychain holds the first field's text, in its precomposed form.
        QCOMPARE(KeychainBackupPasswordStorage(f.app.secrets).load(), QStringLiteral("kávové heslo\u00e9"));
        // The first backup starts at once.
        QVERIFY(f.model().isRunning());
        QVERIFY(waitUntilIdle(f.model()));
        QCOMPARE(backupFiles(f.backups.path()).size(), 1);
    }

    // Escape closes a sheet with a folder and matching passwords filled in, and neither settings
    // nor a keychain password are written.
    void cancelChangesNothing()
    {
        AutomaticCardFixture f;
        AutomaticBackupCard card(f.environment());
        card.show();
        card.setupButton()->click();
        AutomaticBackupSetup *setup = card.setup();
        setup->takeFolderAnswer(f.backups.path());
        f.typePasswords(*setup, automaticBackupPassword, automaticBackupPassword);
        QTest::keyClick(setup, Qt::Key_Escape);
        QVERIFY(!card.setup() || !card.setup()->isVisible());
        QVERIFY(!f.model().settings());
        QVERIFY(!KeychainBackupPasswordStorage(f.app.secrets).load());
    }

    // Configured daily with documents included, then shown once and restyled for each look.
    void cardInEveryLook()
    {
        AutomaticCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        QVERIFY(f.model().configure(f.backups.path(), automaticBackupPassword, Frequency::daily, 5, true));
        AutomaticBackupCard card(f.environment());
        card.show();
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            fitToWidth(&card, 640);
            // Privacy hides the folder's name; the frequency stays.
            QCOMPARE(card.folderRow()->isVisible(), !look.privacy);
            QVERIFY(card.frequencyRow()->isVisible());
            test::saveScreenshot(&card, QStringLiteral("automatic-backup-card-") + look.name);
        }
    }

    // One card reopens its sheet for each look, which is saved empty, filled, and with a folder
    // that does not exist.
    void setupInEveryLook()
    {
        AutomaticCardFixture f;
        AutomaticBackupCard card(f.environment());
        card.show();
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            card.setupButton()->click();
            AutomaticBackupSetup *setup = card.setup();
            test::saveScreenshot(setup, QStringLiteral("automatic-backup-setup-empty-") + look.name);
            setup->takeFolderAnswer(f.backups.path());
            f.typePasswords(*setup, automaticBackupPassword, automaticBackupPassword);
            // Covered in privacy mode, and the cover disables what it hides.
            QCOMPARE(setup->saveButton()->isEnabled(), !look.privacy);
            test::saveScreenshot(setup, QStringLiteral("automatic-backup-setup-filled-") + look.name);
            // A path inside the backups folder that is never created.
            setup->takeFolderAnswer(f.backups.at(QStringLiteral("chybí")));
            QVERIFY(!setup->issueLine()->isHidden());
            test::saveScreenshot(setup, QStringLiteral("automatic-backup-setup-issue-") + look.name);
            // Rejecting empties the password field, so the next look opens the sheet empty again.
            setup->reject();
            QVERIFY(setup->passwordField()->text().isEmpty());
        }
    }
};

QTEST_MAIN(AutomaticBackupCardWidgetsTest)
#include "tst_automatic_backup_card_widgets.moc"
