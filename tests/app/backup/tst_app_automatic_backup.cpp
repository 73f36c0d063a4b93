// The automatic backups as the container builds them: the keychain password, the local
// folder, the backup service's document and readiness, and the schedule on the
// container's clocks, across a restart.
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_account_registry.h"
#include "core/backup/automatic_backup_model.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/keychain_backup_password_storage.h"
#include "core/backup/vur_backup_service.h"
#include "support/app/test_app_container.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTest>

using namespace zorvik;

namespace {

// Used both to configure the schedule and to decrypt what it wrote, so openBackup can read only
// files made with this value.
const QString password = QStringLiteral("heslo pro zálohy 2026");

QStringList backupFiles(const QString &folder)
{
    // Only files matching the automatic pattern are listed, sorted by name; the count tells how
    // many backups were written.
    return QDir(folder).entryList({QStringLiteral("Zorvik-auto-*.zorvikbackup")}, QDir::Files, QDir::Name);
}

// The document inside an encrypted backup file.
VurBackupDocument openBackup(const QString &path)
{
    // A file that cannot be opened yields a default document, which then fails the comparison with
    // the expected one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return VurBackupDocument::decode(EncryptedBackupCodec::decrypt(file.readAll(), password));
}

// Lets the schedule's next check come; true when it started a backup, which then ends.
bool nextCheckBacksUp(TestAppContainer &app)
{
    AutomaticBackupModel *model = app.services().automaticBackup();
    // Advancing the continuous clock by one check interval wakes the schedule's sleep. If no
    // backup is running afterwards, the check decided not to back up.
    app.continuousClock.advance(AutomaticBackupModel::checkInterval);
    if (!model->isRunning())
        return false;
    // Events are pumped in 20 ms slices for at most 60 s. The result is true only if the backup
    // ended within that bound.
    const QDeadlineTimer bound(60'000);
    while (model->isRunning() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !model->isRunning();
}

} // namespace

class AppAutomaticBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers the full flow: no settings before configure, an account with synced history, the
    // first scheduled backup, its stored document and settings, then a relaunch that keeps the
    // schedule.
    void scheduledBackupOfTheWholeInstallation()
    {
        TestAppContainer app;
        TempFolder backups;
        VurAppServices &services = app.start();
        AutomaticBackupModel *model = services.automaticBackup();
        QVERIFY(model);
        QCOMPARE(app.environment().automaticBackup, model);
        QVERIFY(!model->settings());

        QVERIFY(services.accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(app.runSync());
        // canBackUp needs an account whose history has been synced, which is why runSync comes
        // before the schedule is configured.
        QVERIFY(services.backup()->canBackUp());

        QVERIFY(model->configure(backups.path(), password, AutomaticBackupSettings::Frequency::daily, 5, false));
        // Configuring puts the password in the keychain and records only the folder's last path
        // component in the settings.
        QCOMPARE(KeychainBackupPasswordStorage(app.secrets).load(), password);
        QCOMPARE(model->settings()->folderName, QFileInfo(backups.path()).fileName());

        QVERIFY(nextCheckBacksUp(app));
        QCOMPARE(model->notice(), QStringLiteral("Šifrovaná záloha je uložená a ověřená."));
        const QStringList files = backupFiles(backups.path());
        QCOMPARE(files.size(), 1);
        VurBackupDocument stored = openBackup(QDir(backups.path()).filePath(files[0]));
        const VurBackupDocument expected = services.backup()->makeDocument(false);
        // The two documents were made at different moments, so createdAt is copied over. Every
        // other field must match the live document.
        stored.createdAt = expected.createdAt;
        QCOMPARE(stored, expected);
        QCOMPARE(stored.accounts.size(), 1);
        QVERIFY(!stored.accounts[0].transactions.isEmpty());

        // The wall clock, app.clock, gives the success time. The continuous clock only drives the
        // schedule's checks.
        const Instant backedUpAt = app.clock.now();
        QCOMPARE(model->settings()->lastSuccessAt, backedUpAt);
        const auto text = app.settings.text(AutomaticBackupSettings::key);
        QVERIFY(text.ok());
        // The settings stored as JSON decode to exactly what the model holds.
        QCOMPARE(AutomaticBackupSettings::fromJson(text.value.toUtf8()), model->settings());

        // Relaunched: the stored settings come back, and a day has not passed yet.
        app.stop();
        VurAppServices &again = app.start();
        QVERIFY(app.runSync());
        QCOMPARE(again.automaticBackup()->settings()->lastSuccessAt, backedUpAt);
        QVERIFY(!nextCheckBacksUp(app));
        // Daily means due at lastSuccessAt plus 86,400 s. At 86,399 s the check does nothing; at
        // exactly 86,400 s it backs up, so the boundary counts as due. lastSuccessAt then moves to
        // that moment.
        app.clock.setNow(backedUpAt.addingSeconds(86'400 - 1));
        QVERIFY(!nextCheckBacksUp(app));
        app.clock.setNow(backedUpAt.addingSeconds(86'400));
        QVERIFY(nextCheckBacksUp(app));
        QCOMPARE(backupFiles(backups.path()).size(), 2);
        QCOMPARE(again.automaticBackup()->settings()->lastSuccessAt, backedUpAt.addingSeconds(86'400));
    }

    void noBackupWithoutAnAccount()
    {
        // Configured, but with no account: the check starts nothing, leaves no error, and writes
        // no file.
        TestAppContainer app;
        TempFolder backups;
        VurAppServices &services = app.start();
        AutomaticBackupModel *model = services.automaticBackup();
        QVERIFY(model->configure(backups.path(), password, AutomaticBackupSettings::Frequency::weekly, 3, true));
        QVERIFY(!nextCheckBacksUp(app));
        QVERIFY(!model->errorMessage());
        QVERIFY(backupFiles(backups.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(AppAutomaticBackupTest)
#include "tst_app_automatic_backup.moc"
