// The backup and restore card and the unlock sheet over the application's container: the
// buttons' readiness, saving a plain backup through the save panel, opening each kind of
// file, unlocking an encrypted one, and the one way a plan reaches the restore review.
#include "core/backup/automatic_backup_error.h"
#include "core/backup/backup_error.h"
#include "core/backup/backup_settings_card_content.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/vur_backup_service.h"
#include "core/backup/backup_test_data.h"
#include "support/backup/backup_installation.h"
#include "support/temp_folder.h"
#include "support/vur_sync_service_tester.h"
#include "support/worker_hold.h"
#include "ui/accounts/accounts_ui_fixture.h"
#include "ui/backup/backup_restore_review.h"
#include "ui/backup/backup_settings_card.h"
#include "ui/backup/backup_unlock_sheet.h"
#include "ui/backup/restore_review_presenter.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/kit/export_file_writer.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSemaphore>
#include <QThreadPool>
#include <sys/stat.h>

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// Password used to encrypt every `.zorvikbackup` that `encryptedBackup` writes, and typed into the
// unlock sheet for a successful unlock. The wrong-password test types a different string on
// purpose, so that the first attempt fails.
const QString encryptedBackupPassword = QStringLiteral("Zelený kůň 2026 – heslo");
// Expected issue-line text after an unlock attempt fails. That happens with a wrong password, with
// an envelope that holds only the format marker, or with a decrypt hook that throws this error
// kind.
const QString unlockSentence = AutomaticBackupError(AutomaticBackupError::Kind::unlock).message();
// Expected card error for files that are neither a plain nor an encrypted backup, such as the PNG
// header and the empty file rows.
const QString invalidFileSentence = BackupError(BackupError::Kind::invalidFile).message();

// The reviews the card and the unlock sheet ask for, each answered by a plain sheet.
struct ReviewRecorder {
    // Every plan handed to the presenter, in call order. The tests count these to tell whether a
    // file reached the restore review, and how many times.
    QList<BackupRestorePlan> plans;
    // Guarded pointer to the newest review. Because each review is deleted on close, this turns
    // null once a review is rejected, and `card.sheet()` can be compared with it.
    QPointer<QDialog> last;

    // Installing the presenter in the constructor means every review request made while the
    // recorder lives is answered here, instead of by the real review sheet.
    ReviewRecorder()
    {
        // The lambda captures `this`. The recorder therefore has to outlive every review request,
        // which is why each test declares it before the card.
        setRestoreReviewPresenter([this](const ViewEnvironment &, BackupRestorePlan plan, QWidget *parent) {
            plans.append(plan);
            auto *review = new QDialog(parent);
            review->setAttribute(Qt::WA_DeleteOnClose);
            // `open()` returns at once, unlike `exec()`. The test keeps control while the review
            // counts as shown, and can later reject it.
            review->open();
            last = review;
            return review;
        });
    }
    // Resetting to an empty presenter stops later tests from calling into a recorder that no
    // longer exists.
    ~ReviewRecorder() { setRestoreReviewPresenter({}); }
};

// The save panel answered with `path`, or cancelled when it is empty; the name it offered.
struct SavePanel {
    // Empty means the panel is cancelled. Otherwise the panel is accepted with this full path as
    // the chosen file.
    QString path;
    // Stays `nullopt` until the panel is presented, so the tests can assert that a save was
    // refused before any panel appeared.
    std::optional<QString> offered;

    SavePanel()
    {
        // The hook replaces showing the dialog. It first records the last path segment of the file
        // the dialog proposes. For example, `/some/folder/Zorvik-zaloha-2025-03-01.json` is
        // recorded as `Zorvik-zaloha-2025-03-01.json`, giving the offered name without its folder.
        ExportFileWriter::setPresenter([this](QFileDialog *dialog) {
            offered = dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // The chosen file is selected first, so that the accepted result reports it. `done` is
            // then called through `QDialog`, where it is public; the call is still virtual.
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
    }
    ~SavePanel() { ExportFileWriter::setPresenter({}); }
};

// Gives an empty array when the file cannot be opened, so a missing save shows up as a failed
// decode or comparison rather than an exception here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns the event loop until `done` holds.
bool waitFor(const std::function<bool()> &done)
{
    // Sixty-second bound. The final `done()` is returned so that a timeout makes the caller's
    // `QVERIFY` fail instead of hanging the run.
    const QDeadlineTimer bound(60'000);
    // Each turn processes events for up to 20 ms, which lets results queued from worker threads
    // reach the sheet or the card.
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A backup account with `megabytes` of attached documents, each of 9 MiB or less and unlike the others.
VurBackupDocument::Account accountWithDocuments(int index, int megabytes)
{
    using namespace backuptest;
    // Starts from the full test account, then overwrites its identity and number so that several
    // accounts seeded together stay distinct.
    VurBackupDocument::Account account = fullAccount();
    // The index is appended after `10`, so index 3 gives an id ending `...000000000103`. Only a
    // single-digit index keeps the UUID well formed.
    account.id = QUuid(QStringLiteral("0B0B0B0B-0000-4000-8000-00000000010%1").arg(index));
    account.label = QStringLiteral("Účet %1").arg(index);
    // Account number `2100123456` plus the index, so each account gets a different one.
    account.bankAccount->accountID = QString::number(2100123456 + index);
    account.transferAccounts.clear();
    MovementNotesBackup notes;
    notes.includesDocuments = true;
    int movement = 0;
    // Writes one document per started 9 MiB. 18 gives two documents of 9 MiB (movements 0 and 1),
    // and 20 would give 9, 9 and 2. Each document goes on the transaction at `movement`, so the
    // base account needs at least that many transactions.
    for (int left = megabytes; left > 0; left -= 9, ++movement) {
        // `std::min(left, 9) << 20` turns megabytes into bytes, for example 9 << 20 = 9437184. The
        // fill byte is `'a' + 4 * index + movement`, giving `e f`, `i j` and `m n` for accounts 1
        // to 3. No two documents share contents.
        const QByteArray data = notestest::pngHeader(40, 30) + QByteArray(std::min(left, 9) << 20, char('a' + 4 * index + movement));
        MovementDocument document = MovementDocument::inspect(data, QStringLiteral("doklad.png"));
        document.id = QUuid::createUuid();
        // Fixed creation instant keeps the documents' metadata the same from run to run.
        document.createdAt = Instant(786'000'200);
        // Each note goes on a different transaction, keyed by that transaction's id, so an 18 MB
        // account ends up with two records.
        notes.records.insert(account.transactions.at(movement).id, MovementNote{QString(), {}, {document}});
        // Contents are stored under the document's digest. This is the map that is left empty when
        // a backup is saved without document contents.
        notes.documents.insert(document.digest, data);
    }
    // Notes are set after the loop, so every record and document added above goes into the
    // account.
    account.notes = notes;
    return account;
}

struct SettingsCardFixture : AccountsUiFixture {
    // Temporary folder for every backup, link, FIFO and save target the tests create.
    TempFolder files;
    VurBackupService &backup() { return *app.services().backup(); }
    // Flips the sync service's running flag through the tester. The card must react to this by
    // disabling both buttons and showing its sync line.
    void setSyncRunning(bool running) { VurSyncServiceTester::setSyncRunning(*app.services().sync(), running); }
    // What the stores hold, as a restore or a save would change it.
    InstallationSnapshot snapshot()
    {
        // Optional stores are passed as null when the service lacks them, so a snapshot can still
        // be taken.
        InstallationSnapshot::Sources sources;
        sources.history = &backup().history();
        sources.registry = backup().registry();
        sources.ownAccounts = backup().transfers() ? backup().transfers()->store() : nullptr;
        sources.notes = backup().notes() ? &*backup().notes() : nullptr;
        sources.settings = &app.settings;
        // Tests take one snapshot before opening or unlocking a file and expect `difference` to be
        // an empty string afterwards. This is how they check that nothing was written to the
        // stores.
        return InstallationSnapshot::take(sources);
    }
    QString plainBackup()
    {
        const QString path = files.at(QStringLiteral("zaloha.json"));
        // The backup is built from what the service holds at that moment. Its single account
        // therefore matches the installed one, and the review plan reports it as not new.
        writePlainFile(path, backup().makeDocument(true).encoded());
        return path;
    }
    QString encryptedBackup(const QByteArray &plain)
    {
        const QString path = files.at(QStringLiteral("zaloha.zorvikbackup"));
        // Encrypts the given plain bytes with the shared password. The extension, not the name
        // `zaloha`, is what differs from `plainBackup`.
        writePlainFile(path, EncryptedBackupCodec::encrypt(plain, encryptedBackupPassword));
        return path;
    }
};

BackupUnlockSheet *unlockSheetOf(const BackupSettingsCard &card)
{
    // Null when the card has no sheet or shows a different kind, such as a review. The tests use
    // this to tell which sheet a file led to.
    return qobject_cast<BackupUnlockSheet *>(card.sheet());
}

} // namespace

class BackupSettingsCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsFollowReadiness()
    {
        SettingsCardFixture f;
        BackupSettingsCard card(f.environment());
        card.show();
        // Nothing to back up yet, but a restore may start.
        QVERIFY(!card.saveButton()->isEnabled());
        QVERIFY(card.openButton()->isEnabled());
        QVERIFY(card.syncLine()->isHidden());
        QVERIFY(card.lastSaveLine()->isHidden());
        QVERIFY(card.errorLine()->isHidden());
        QVERIFY(card.noticeLine()->isHidden());
        // The documents switch starts checked, so a first save includes document contents.
        QVERIFY(card.documentsSwitch()->isChecked());
        QCOMPARE(card.saveButton()->objectName(), QStringLiteral("backup-save"));
        QCOMPARE(card.openButton()->objectName(), QStringLiteral("backup-open"));

        // Adding an account enables save on the card that is already showing, without rebuilding
        // it.
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        QVERIFY(card.saveButton()->isEnabled());
        QVERIFY(card.openButton()->isEnabled());

        // A running sync disables both buttons. Once it stops, both come back and the sync line
        // hides.
        f.setSyncRunning(true);
        QVERIFY(!card.saveButton()->isEnabled());
        QVERIFY(!card.openButton()->isEnabled());
        QVERIFY(card.syncLine()->isVisible());
        QCOMPARE(card.syncLine()->text(), QStringLiteral("Počkej na dokončení synchronizace."));
        f.setSyncRunning(false);
        QVERIFY(card.saveButton()->isEnabled());
        QVERIFY(card.openButton()->isEnabled());
        QVERIFY(card.syncLine()->isHidden());
    }

    void missingStoresDisableBoth_data()
    {
        // True breaks the history store; false breaks the own-account model. Either should leave
        // both buttons disabled.
        QTest::addColumn<bool>("withoutHistory");
        QTest::newRow("history store fails to open") << true;
        QTest::newRow("own-account model without its store") << false;
    }
    void missingStoresDisableBoth()
    {
        QFETCH(bool, withoutHistory);
        SettingsCardFixture f;
        BackupInstallation installation;
        installation.seed(backuptest::plainAccount(backuptest::accountA));
        installation.open();
        VurBackupService::Members members = installation.members();
        if (withoutHistory)
            members.history = []() -> VurHistoryStore & { throw std::runtime_error("locked"); };
        // An own-account file that cannot be read leaves the model without its store.
        writePlainFile(installation.ownAccountsPath(), "{nope");
        // Built in both rows but handed to the service only when history is intact, so each row
        // breaks exactly one source.
        TransferExclusions broken(std::make_unique<FileAccountRegistryStorage>(installation.ownAccountsPath()));
        if (!withoutHistory) {
            QVERIFY(!broken.store());
            members.transfers = &broken;
        }
        // The service is built from the altered members, and the card is given it through
        // `environment.backup` instead of the fixture's service.
        VurBackupService service(members);
        ViewEnvironment environment = f.environment();
        environment.backup = &service;
        BackupSettingsCard card(environment);
        card.show();
        QVERIFY(!card.saveButton()->isEnabled());
        QVERIFY(!card.openButton()->isEnabled());
    }

    void saveWritesThePlainBackup()
    {
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        // 00:30 on 1 March in Prague, still 28 February on this computer.
        f.app.clock.setNow(Instant::fromDateTime(QDateTime::fromString(QStringLiteral("2025-02-28T23:30:00Z"), Qt::ISODate)));
        BackupSettingsCard card(f.environment());
        card.show();
        SavePanel panel;
        panel.path = f.files.at(QStringLiteral("moje-zaloha.json"));
        card.saveButton()->click();
        // Runs pending deferred deletions, so anything the save released with `deleteLater` is
        // gone before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(panel.offered, QStringLiteral("Zorvik-zaloha-2025-03-01.json"));
        const VurBackupDocument saved = VurBackupDocument::decode(readAll(panel.path));
        QCOMPARE(saved.accounts.size(), 1);
        QCOMPARE(saved.accounts.at(0).label, QStringLiteral("Rodina"));
        // Seconds of the reference date, as the service reads it back.
        QCOMPARE(f.app.settings.number(VurBackupService::lastExportAtKey).value,
                 f.app.clock.now().secondsSinceReference());
        // The service's own reading of the stored seconds must round-trip to the same instant.
        QCOMPARE(f.backup().lastExportAt(), f.app.clock.now());
        QVERIFY(card.lastSaveLine()->isVisible());
        // The expected text comes from the same content builder the card uses, so the test does
        // not hard-code how the time is formatted.
        QCOMPARE(card.lastSaveLine()->text(), *BackupSettingsCardContent::make({true, true, false, f.app.clock.now()}).lastSaveLine);
        QVERIFY(card.noticeLine()->isVisible());
        QCOMPARE(card.noticeLine()->text(),
                 QStringLiteral("Záloha je uložená. Obsahuje místní finanční data bez přihlašovacích tokenů."));
        QVERIFY(card.errorLine()->isHidden());
    }

    void cancelledOrFailedSaveKeepsTheLastTime_data()
    {
        // True cancels the panel; false picks a path whose folder does not exist, so the write
        // fails.
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("write fails") << false;
    }
    void cancelledOrFailedSaveKeepsTheLastTime()
    {
        QFETCH(bool, cancel);
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        // One day earlier (86400 seconds), so a wrongly updated time would differ from it.
        const Instant earlier = f.app.clock.now().addingSeconds(-86'400);
        QVERIFY(f.app.settings.setNumber(VurBackupService::lastExportAtKey, earlier.secondsSinceReference()));
        BackupSettingsCard card(f.environment());
        card.show();
        // The line as shown before the save. It must be unchanged after either outcome.
        const QString line = card.lastSaveLine()->text();
        SavePanel panel;
        if (!cancel)
            panel.path = f.files.at(QStringLiteral("chybí/zaloha.json"));
        card.saveButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Both rows must have reached the panel. The failure happens at or after the write, not
        // before the panel.
        QVERIFY(panel.offered);
        QCOMPARE(f.backup().lastExportAt(), earlier);
        QCOMPARE(card.lastSaveLine()->text(), line);
        QVERIFY(card.noticeLine()->isHidden());
        // A cancel is silent, while a failed write shows its sentence. Neither shows the saved
        // notice.
        QCOMPARE(card.errorLine()->isVisible(), !cancel);
        if (!cancel)
            QCOMPARE(card.errorLine()->text(),
                     QStringLiteral("Zálohu se nepodařilo uložit. Zkontroluj volné místo a zkus to znovu."));
    }

    void documentsOverTheLimitRefuseBeforeThePanel()
    {
        SettingsCardFixture f;
        BackupInstallation installation;
        // Three accounts of 18 MB each, that is two 9 MiB documents apiece. This must be refused
        // for size while documents are included.
        for (int i = 1; i <= 3; ++i)
            installation.seed(accountWithDocuments(i, 18), i);
        installation.open();
        ViewEnvironment environment = f.environment();
        environment.backup = installation.service.get();
        BackupSettingsCard card(environment);
        card.show();
        QVERIFY(card.saveButton()->isEnabled());
        SavePanel panel;
        panel.path = f.files.at(QStringLiteral("zaloha.json"));

        card.saveButton()->click();
        // The size check runs before the panel, so nothing is offered and no file appears at the
        // target path.
        QVERIFY(!panel.offered);
        QCOMPARE(card.errorLine()->text(), BackupError(BackupError::Kind::tooLarge).message());
        QVERIFY(!QFile::exists(panel.path));

        // Without the documents' contents the same data fits; the next save clears the line.
        card.documentsSwitch()->click();
        card.saveButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(panel.offered);
        QVERIFY(card.errorLine()->isHidden());
        const VurBackupDocument saved = VurBackupDocument::decode(readAll(panel.path));
        QCOMPARE(saved.accounts.size(), 3);
        for (const VurBackupDocument::Account &account : saved.accounts) {
            // Records survive without document bytes: two per account, an empty contents map, and
            // `includesDocuments` false.
            QVERIFY(account.notes);
            QCOMPARE(account.notes->records.size(), 2);
            QVERIFY(account.notes->documents.isEmpty());
            QVERIFY(!account.notes->includesDocuments);
        }
    }

    void saveWithoutLocalDataGivesItsSentence()
    {
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        BackupInstallation installation;
        installation.seed(backuptest::plainAccount(backuptest::accountA));
        installation.open();
        VurBackupService::Members members = installation.members();
        // Captured by reference. The lambda reads it each time the service calls it, so history
        // works while the card is built and fails only once this flag is set.
        bool failing = false;
        VurHistoryStore *store = installation.history.get();
        members.history = [store, &failing]() -> VurHistoryStore & {
            if (failing)
                throw std::runtime_error("disk gone");
            return *store;
        };
        VurBackupService service(members);
        ViewEnvironment environment = f.environment();
        environment.backup = &service;
        BackupSettingsCard card(environment);
        card.show();
        SavePanel panel;
        // Set after the card is built, so readiness is computed with working history and the save
        // button is enabled when clicked.
        failing = true;
        card.saveButton()->click();
        // The failure is caught before the panel, and the error line gives the local-data
        // sentence.
        QVERIFY(!panel.offered);
        QCOMPARE(card.errorLine()->text(), QStringLiteral("Místní data teď nejsou dostupná pro zálohu nebo obnovu."));
    }

    void openPanelOffersBackupsAndAnyFile()
    {
        SettingsCardFixture f;
        BackupSettingsCard card(f.environment());
        card.show();
        // A missing file leaves the open-failure error visible. The open button must clear it.
        card.takeFile(f.files.at(QStringLiteral("chybí.json")));
        QVERIFY(card.errorLine()->isVisible());
        card.openButton()->click();
        // Pressing the button clears the last failure before anything is picked.
        QVERIFY(card.errorLine()->isHidden());
        // Non-null while the panel is open. After the dialog is rejected and deleted it turns
        // null.
        QFileDialog *dialog = card.fileDialog();
        QVERIFY(dialog);
        // The filter it opens with shows plain and encrypted backups alike.
        const QString shown = dialog->selectedNameFilter();
        QCOMPARE(shown, dialog->nameFilters().first());
        // Takes the text between the first `(` and the closing `)` and splits it on spaces. For
        // example, `Name (*.a *.b)` yields `*.a` and `*.b`.
        const QStringList patterns =
            shown.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY(QDir::match(patterns, QStringLiteral("Zorvik-zaloha-2026-03-01.json")));
        QVERIFY(QDir::match(patterns, QStringLiteral("Zorvik-auto-a-b.zorvikbackup")));
        QVERIFY(!QDir::match(patterns, QStringLiteral("faktura.pdf")));
        // The last filter lets any file be picked; opening then judges the file by what it is.
        QCOMPARE(dialog->nameFilters().last(), QStringLiteral("Všechny soubory (*)"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->reject();
        // Deletes the rejected dialog, so the card's pointer to it becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!card.fileDialog());
        QVERIFY(card.errorLine()->isHidden());
    }

    void openingLeadsToTheRightSheet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        // Expected outcome: `review` or `unlock` name a sheet; any other value is the exact
        // error-line text.
        QTest::newRow("plain") << "plain" << "review";
        QTest::newRow("link to a plain backup") << "link" << "review";
        QTest::newRow("encrypted") << "encrypted" << "unlock";
        QTest::newRow("image") << "image" << invalidFileSentence;
        QTest::newRow("empty") << "empty" << invalidFileSentence;
        // A FIFO is neither a regular file nor a link to one. The expected outcome is the
        // open-failure sentence.
        QTest::newRow("FIFO") << "fifo" << BackupSettingsCardContent::openFailed;
    }
    void openingLeadsToTheRightSheet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        // The default name has no extension. The encrypted, image, empty and FIFO rows are
        // therefore told apart by contents and file type alone.
        QString path = f.files.at(QStringLiteral("soubor"));
        if (kind == QLatin1String("plain")) {
            path = f.plainBackup();
        } else if (kind == QLatin1String("link")) {
            // Symbolic link to a real plain backup, which must be followed to reach the same
            // review.
            QVERIFY(QFile::link(f.plainBackup(), path));
        } else if (kind == QLatin1String("encrypted")) {
            // Only the format marker, without a payload. That is enough to get the unlock sheet,
            // because nothing is decrypted until a password is tried.
            writePlainFile(path, R"({"format":"ZorvikEncryptedBackup"})");
        } else if (kind == QLatin1String("image")) {
            writePlainFile(path, notestest::pngHeader(40, 30));
        } else if (kind == QLatin1String("empty")) {
            writePlainFile(path, {});
        } else {
            // FIFO with mode `0600`. `mkfifo` returning 0 confirms it exists before the card is
            // given the path.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        ReviewRecorder reviews;
        BackupSettingsCard card(f.environment());
        card.show();
        // Taken after the card is built, so only what `takeFile` does is compared.
        const InstallationSnapshot before = f.snapshot();
        card.takeFile(path);

        // Whatever the outcome, opening a file alone must leave every store unchanged.
        QCOMPARE(f.snapshot().difference(before), QString());
        if (outcome == QLatin1String("review")) {
            QCOMPARE(reviews.plans.size(), 1);
            QCOMPARE(reviews.plans.at(0).matches.size(), 1);
            // The backup came from this installation, so its one account matches an existing one.
            QVERIFY(!reviews.plans.at(0).matches.at(0).isNew);
            // The dialog the presenter returned becomes the card's sheet.
            QCOMPARE(card.sheet(), reviews.last.data());
            QVERIFY(card.errorLine()->isHidden());
        } else if (outcome == QLatin1String("unlock")) {
            QVERIFY(unlockSheetOf(card));
            QVERIFY(reviews.plans.isEmpty());
        } else {
            QVERIFY(!card.sheet());
            QVERIFY(reviews.plans.isEmpty());
            QCOMPARE(card.errorLine()->text(), outcome);
        }
    }

    void oneSheetAtATime()
    {
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        ReviewRecorder reviews;
        BackupSettingsCard card(f.environment());
        card.show();
        card.takeFile(f.plainBackup());
        QCOMPARE(reviews.plans.size(), 1);
        // While the review is open no second file is taken and no panel opens.
        card.takeFile(f.plainBackup());
        card.openButton()->click();
        QCOMPARE(reviews.plans.size(), 1);
        QVERIFY(!card.fileDialog());
        // Rejecting closes the review, which deletes itself on close. The card must then report no
        // sheet.
        reviews.last->reject();
        QVERIFY(!card.sheet());
        card.takeFile(f.plainBackup());
        // A new file after the close reaches the review again, giving a second plan.
        QCOMPARE(reviews.plans.size(), 2);
    }

    void errorAndNoticeShowTogether()
    {
        SettingsCardFixture f;
        BackupSettingsCard card(f.environment());
        card.show();
        // The notice is set on the service directly. The missing file then adds an error, and both
        // lines must show together.
        f.backup().setNotice(QStringLiteral("Obnova dokončena. Sloučené účty: 1. Tokeny ani události v Kalendáři se neobnovovaly."));
        card.takeFile(f.files.at(QStringLiteral("chybí.json")));
        QVERIFY(card.noticeLine()->isVisible());
        QVERIFY(card.errorLine()->isVisible());
        QCOMPARE(card.noticeLine()->objectName(), QStringLiteral("backup-result"));
        QCOMPARE(card.errorLine()->objectName(), QStringLiteral("backup-error"));
        QCOMPARE(card.errorLine()->text(), BackupSettingsCardContent::openFailed);
    }

    void interruptedRestoreShowsUntilAnOpen()
    {
        SettingsCardFixture f;
        BackupInstallation installation;
        installation.open();
        VurBackupService::Members members = installation.members();
        const QString sentence = BackupError(BackupError::Kind::recoveryFailed).message();
        // The service is built with an interrupted-restore sentence, which the card shows as soon
        // as it is constructed.
        members.interruptedRestoreMessage = sentence;
        VurBackupService service(members);
        ViewEnvironment environment = f.environment();
        environment.backup = &service;
        BackupSettingsCard card(environment);
        card.show();
        QCOMPARE(card.errorLine()->text(), sentence);
        QVERIFY(card.errorLine()->isVisible());
        card.openButton()->click();
        QVERIFY(card.errorLine()->isHidden());
        // Rejects the panel the button opened, so it does not stay open past the test.
        card.fileDialog()->reject();
    }

    void unlockButtonNeedsAPassword()
    {
        SettingsCardFixture f;
        BackupSettingsCard card(f.environment());
        card.show();
        // The password is never typed here, so the envelope's contents only need to lead to the
        // unlock sheet.
        card.takeFile(f.encryptedBackup(backuptest::validDocument().encoded()));
        BackupUnlockSheet *sheet = unlockSheetOf(card);
        QVERIFY(sheet);
        QCOMPARE(sheet->passwordField()->echoMode(), QLineEdit::Password);
        QCOMPARE(sheet->passwordField()->objectName(), QStringLiteral("backup-unlock-password"));
        QCOMPARE(sheet->unlockButton()->objectName(), QStringLiteral("backup-unlock"));
        QCOMPARE(sheet->unlockButton()->text(), QStringLiteral("Odemknout"));
        // Empty field, disabled button. One typed character enables it, and clearing disables it
        // again.
        QVERIFY(!sheet->unlockButton()->isEnabled());
        QTest::keyClick(sheet->passwordField(), Qt::Key_X);
        QVERIFY(sheet->unlockButton()->isEnabled());
        // Return in the field starts nothing.
        QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
        // Return neither starts an attempt nor closes the sheet.
        QVERIFY(!sheet->unlock()->opening());
        QVERIFY(sheet->isVisible());
        sheet->passwordField()->clear();
        QVERIFY(!sheet->unlockButton()->isEnabled());
    }

    void wrongPasswordKeepsItForCorrection()
    {
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        ReviewRecorder reviews;
        BackupSettingsCard card(f.environment());
        card.show();
        card.takeFile(f.encryptedBackup(f.backup().makeDocument(true).encoded()));
        BackupUnlockSheet *sheet = unlockSheetOf(card);
        QVERIFY(sheet);
        const InstallationSnapshot before = f.snapshot();
        // A password different from the one used to encrypt, so this attempt must fail.
        sheet->passwordField()->setText(QStringLiteral("Zelený kůň 2025 – heslo"));
        sheet->unlockButton()->click();
        // While the attempt runs, the button shows its busy text and is disabled.
        QCOMPARE(sheet->unlockButton()->text(), QStringLiteral("Odemykám…"));
        QVERIFY(!sheet->unlockButton()->isEnabled());
        // The attempt finishes off the event loop's turn. This waits until the unlock reports that
        // it is no longer opening.
        QVERIFY(waitFor([sheet] { return !sheet->unlock()->opening(); }));
        QVERIFY(sheet->issueLine()->isVisible());
        QCOMPARE(sheet->issueLine()->text(), unlockSentence);
        QCOMPARE(sheet->issueLine()->objectName(), QStringLiteral("backup-unlock-error"));
        // The wrong password stays in the field so it can be corrected, and the button is
        // restored.
        QCOMPARE(sheet->passwordField()->text(), QStringLiteral("Zelený kůň 2025 – heslo"));
        QCOMPARE(sheet->unlockButton()->text(), QStringLiteral("Odemknout"));
        QVERIFY(sheet->unlockButton()->isEnabled());
        // A failed attempt writes nothing to the stores.
        QCOMPARE(f.snapshot().difference(before), QString());

        // Corrected: the review takes the sheet's place with the plan, the password is gone.
        sheet->passwordField()->setText(encryptedBackupPassword);
        sheet->unlockButton()->click();
        // Starting a new attempt hides the previous issue line at once.
        QVERIFY(sheet->issueLine()->isHidden());
        // Guarded, because the sheet may be deleted once the review replaces it.
        QPointer<BackupUnlockSheet> unlock(sheet);
        QVERIFY(waitFor([&reviews] { return !reviews.plans.isEmpty(); }));
        QCOMPARE(reviews.plans.size(), 1);
        QVERIFY(!reviews.plans.at(0).matches.at(0).isNew);
        // The sheet is either gone or hidden. If it still exists, its field must be empty.
        QVERIFY(!unlock || !unlock->isVisible());
        if (unlock)
            QVERIFY(unlock->passwordField()->text().isEmpty());
        QCOMPARE(card.sheet(), reviews.last.data());
        // Decrypting and planning leave the stores untouched; only a confirmed restore changes
        // them.
        QCOMPARE(f.snapshot().difference(before), QString());
    }

    void closingDuringAnAttemptShowsNothing()
    {
        SettingsCardFixture f;
        ReviewRecorder reviews;
        BackupSettingsCard card(f.environment());
        card.show();
        card.takeFile(f.encryptedBackup(backuptest::validDocument().encoded()));
        QPointer<BackupUnlockSheet> sheet = unlockSheetOf(card);
        QVERIFY(sheet);
        // Shared, so the worker's copy of the lambda keeps the semaphore alive even after the
        // sheet that installed it is deleted.
        auto gate = std::make_shared<QSemaphore>();
        // The decrypt hook blocks until the test releases the gate, which holds the attempt in
        // progress for as long as needed.
        sheet->unlock()->setDecrypt([gate](QByteArrayView, const QString &) {
            gate->acquire();
            return backuptest::validDocument().encoded();
        });
        sheet->passwordField()->setText(encryptedBackupPassword);
        sheet->unlockButton()->click();
        QVERIFY(sheet->unlock()->opening());
        // Escape works while "Odemykám…" shows, and the typed password goes with the form.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QVERIFY(sheet->passwordField()->text().isEmpty());
        QVERIFY(!card.sheet());
        // After deferred deletion the guarded pointer is null, which proves the sheet was deleted,
        // not just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!sheet);

        // The gate must be released before waiting on workers; otherwise the blocked worker would
        // never finish.
        gate->release();
        waitForWorkers();
        // Several turns let any late result queued by the finished worker arrive. None may open a
        // review or a sheet.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(reviews.plans.isEmpty());
        QVERIFY(!card.sheet());
    }

    void sameFileAgainStartsAfresh()
    {
        SettingsCardFixture f;
        BackupSettingsCard card(f.environment());
        card.show();
        const QString path = f.files.at(QStringLiteral("obalka.json"));
        // Marker-only envelope with a `.json` name. Contents, not the extension, must lead to the
        // unlock sheet, and any password fails on it.
        writePlainFile(path, R"({"format":"ZorvikEncryptedBackup"})");
        card.takeFile(path);
        BackupUnlockSheet *first = unlockSheetOf(card);
        QVERIFY(first);
        first->passwordField()->setText(encryptedBackupPassword);
        first->unlockButton()->click();
        QVERIFY(waitFor([first] { return !first->unlock()->opening(); }));
        QCOMPARE(first->issueLine()->text(), unlockSentence);
        // Id of the first sheet's input, compared below to show that the second open builds a new
        // input.
        const QUuid firstID = first->unlock()->input().id;
        first->reject();

        card.takeFile(path);
        BackupUnlockSheet *second = unlockSheetOf(card);
        QVERIFY(second);
        // A new id, an empty field, a hidden issue line and a disabled button: nothing carries
        // over from the rejected attempt.
        QVERIFY(second->unlock()->input().id != firstID);
        QVERIFY(second->passwordField()->text().isEmpty());
        QVERIFY(second->issueLine()->isHidden());
        QVERIFY(!second->unlockButton()->isEnabled());
        second->reject();
    }

    void restoreThroughTheReviewLeavesItsSentenceOnTheCard_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain backup") << false;
        QTest::newRow("encrypted backup") << true;
    }
    void restoreThroughTheReviewLeavesItsSentenceOnTheCard()
    {
        // No recorder is installed here, so the real review sheet is shown and its restore button
        // is used.
        QFETCH(bool, encrypted);
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        const QByteArray plain = f.backup().makeDocument(true).encoded();
        BackupSettingsCard card(f.environment());
        card.show();
        if (encrypted) {
            card.takeFile(f.encryptedBackup(plain));
            BackupUnlockSheet *sheet = unlockSheetOf(card);
            QVERIFY(sheet);
            sheet->passwordField()->setText(encryptedBackupPassword);
            sheet->unlockButton()->click();
            // The encrypted path reaches the review asynchronously. This polls until the card's
            // sheet is a review.
            QVERIFY(waitFor([&card] { return qobject_cast<BackupRestoreReview *>(card.sheet()) != nullptr; }));
        } else {
            card.takeFile(f.plainBackup());
        }
        QPointer<BackupRestoreReview> review = qobject_cast<BackupRestoreReview *>(card.sheet());
        QVERIFY(review);
        QCOMPARE(review->plan().matches.size(), 1);
        // Confirming the restore closes the review. The card then shows the restore's notice, with
        // no sheet and no error.
        review->restoreButton()->click();
        QVERIFY(!review || !review->isVisible());
        QVERIFY(!card.sheet());
        QVERIFY(card.noticeLine()->isVisible());
        QCOMPARE(card.noticeLine()->text(),
                 QStringLiteral("Obnova dokončena. Sloučené účty: 1. Tokeny ani události v Kalendáři se neobnovovaly."));
        QVERIFY(card.errorLine()->isHidden());
    }

    void cardInEveryLook()
    {
        SettingsCardFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        // Storing now as the last export makes the last-save line show in every screenshot.
        QVERIFY(f.app.settings.setNumber(VurBackupService::lastExportAtKey, f.app.clock.now().secondsSinceReference()));
        BackupSettingsCard card(f.environment());
        card.show();
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            // Clears the notice left by the previous look's last screenshot, so the idle shot
            // starts without it.
            f.backup().setNotice(std::nullopt);
            // Resizes the card to 640 wide before each shot, so every state is captured at the
            // same width.
            fitToWidth(&card, 640);
            test::saveScreenshot(&card, QStringLiteral("backup-card-idle-") + look.name);
            f.setSyncRunning(true);
            fitToWidth(&card, 640);
            test::saveScreenshot(&card, QStringLiteral("backup-card-syncing-") + look.name);
            f.setSyncRunning(false);
            // The missing file sets the error, and the saved notice is set next to it, giving the
            // two-line state.
            card.takeFile(f.files.at(QStringLiteral("chybí.json")));
            f.backup().setNotice(BackupSettingsCardContent::savedNotice);
            fitToWidth(&card, 640);
            QVERIFY(card.errorLine()->isVisible() && card.noticeLine()->isVisible());
            test::saveScreenshot(&card, QStringLiteral("backup-card-error-notice-") + look.name);
        }
    }

    void unlockSheetInEveryLook()
    {
        SettingsCardFixture f;
        BackupSettingsCard card(f.environment());
        card.show();
        const QString path = f.files.at(QStringLiteral("obalka.json"));
        writePlainFile(path, R"({"format":"ZorvikEncryptedBackup"})");
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            // The previous look's sheet was rejected at the end of its turn, so the card can open
            // a new one.
            card.takeFile(path);
            BackupUnlockSheet *sheet = unlockSheetOf(card);
            QVERIFY(sheet);
            QVERIFY(sheet->cover());
            // Every attempt fails at once with the unlock error, whatever the password, so the
            // issue line is shown without real decryption.
            sheet->unlock()->setDecrypt([](QByteArrayView, const QString &) -> QByteArray {
                throw AutomaticBackupError(AutomaticBackupError::Kind::unlock);
            });
            // Privacy's cover disables the button it hides; the attempt is started behind it.
            sheet->passwordField()->setText(encryptedBackupPassword);
            (void)sheet->unlock()->unlock(encryptedBackupPassword);
            QVERIFY(waitFor([sheet] { return !sheet->unlock()->opening(); }));
            // `waitFor` has already seen the attempt finish; the issue line must be visible before
            // the shot.
            QCOMPARE(sheet->issueLine()->isHidden(), false);
            test::saveScreenshot(sheet, QStringLiteral("backup-unlock-error-") + look.name);
            // Rejecting closes this sheet, because the card shows only one sheet at a time.
            sheet->reject();
        }
    }
};

// `QTEST_MAIN` supplies `main`. It creates the application and runs each private slot as a test,
// taking rows from the matching `_data` slot.
QTEST_MAIN(BackupSettingsCardTest)
#include "tst_backup_settings_card.moc"
