/*
 * Exercises restoring a backup into a test installation: preview turns the encoded document into a
 * plan, restore writes that plan under a conflict policy, and a restore journal lets a later start
 * finish or undo a restore that was cut short. Failures are provoked by making counted store saves
 * fail, by a checkpoint hook that throws or captures state at a named stage, and by a SQLite
 * commit hook that rejects the history commit. InstallationSnapshot compares every store before
 * and after, so a failed restore must leave no difference. CrashState copies files and settings at
 * a checkpoint and writes them back to stand for a crash there; restart then models the next start
 * and returns the message it reports.
 */
#include "backup_test_data.h"

#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_service.h"
#include "core/subscriptions/subscription_detector.h"
#include "platform/app_folders.h"
#include "support/backup/backup_installation.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>

using namespace zorvik;
using namespace zorvik::backuptest;

namespace {

using Step = std::function<void(BackupInstallation &)>;
using Policy = BackupRestorePlan::ConflictPolicy;

// A third account id, used for a second account in a backup, for a backup source id, and as a
// source the plan does not know.
const QUuid restoreAccountC{QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000C3")};
// Returned by the id generator in ownAccountsAreNeverAddedTwice, so the id of the entry the
// restore creates can be checked.
const QUuid fixedID{QStringLiteral("0F0F0F0F-0000-4000-8000-000000000001")};

// The sentences come from BackupError itself, so the tests never repeat the wording.
const QString restoredSentence = BackupError(BackupError::Kind::restoreFailed).message();
const QString recoverySentence = BackupError(BackupError::Kind::recoveryFailed).message();

// Returns the user-facing message of a BackupError, what() of any other standard exception, or an
// empty string when the call succeeds, so an empty result stands for success; exceptions of other
// types pass through.
QString sentenceOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const BackupError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// A fixed createdAt keeps the encoded document independent of the clock.
VurBackupDocument restoreBackupOf(QList<VurBackupDocument::Account> accounts)
{
    VurBackupDocument document;
    document.createdAt = Instant(786'100'000);
    document.accounts = std::move(accounts);
    return document;
}

// A second account with notes of its own and a receipt the first account does not have.
VurBackupDocument::Account accountWithReceipt(const QUuid &id, const QString &number, int width)
{
    VurBackupDocument::Account a = fullAccount();
    a.id = id;
    a.label = QStringLiteral("Účet ") + number;
    a.bankAccount->accountID = number;
    a.transferAccounts = {ownAccount(id, 300000000000 + width)};
    MovementNotesBackup notes;
    // The width changes the receipt bytes, so the same account built with width 40 and with width
    // 77 carries different receipts.
    const QByteArray receipt = notestest::pngHeader(width, 30);
    MovementDocument document = MovementDocument::inspect(receipt, QStringLiteral("paragon.png"));
    // A name-based UUID derived from the account id gives the receipt the same id on every call
    // for that account.
    document.id = QUuid::createUuidV5(id, QStringLiteral("receipt"));
    document.createdAt = Instant(786'000'300);
    // The note on movement 1002 refers to the receipt, and the receipt bytes are filed under its
    // digest in the documents map.
    notes.records.insert(QStringLiteral("1002"), MovementNote{QStringLiteral("Výplata"), {}, {document}});
    notes.documents.insert(document.digest, receipt);
    notes.includesDocuments = true;
    a.notes = notes;
    return a;
}

// Gives 64 hex digits, zero-padded on the left: aliasKey(5) is 63 zeros followed by 5, and
// aliasKey(5000) ends in 1388.
QString aliasKey(int n)
{
    return QString::number(n, 16).rightJustified(64, u'0');
}

// The SQLite driver's handle is a QVariant holding a sqlite3 pointer; unwrapping it allows hooks
// to be installed on the history connection. Passing false looks the connection up without opening
// it.
sqlite3 *historyHandle(BackupInstallation &i)
{
    const QVariant handle =
        QSqlDatabase::database(i.history->database().connectionName(), false).driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

int unixMode(const QString &path)
{
    // Only the permission bits are kept, such as 0600; -1 means stat failed for the path.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Throws at the n-th time the restore reaches `at`, as a write failing there would.
std::function<void(VurBackupService::RestoreCheckpoint)> failAt(VurBackupService::RestoreCheckpoint at, int n = 1)
{
    // The counter lives on the heap and is shared by every copy of the lambda, so the count
    // survives copying; with n = 2 the hook throws on the second arrival at the checkpoint, not
    // the first.
    auto seen = std::make_shared<int>(0);
    return [=](VurBackupService::RestoreCheckpoint reached) {
        if (reached == at && ++*seen == n)
            throw std::runtime_error("failed at a checkpoint");
    };
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file beside the history and every setting, as a crash at one moment of a restore
// leaves them; put back after the restore finished, it stands for that crash.
struct CrashState {
    QMap<QString, QByteArray> files; // path below the installation -> bytes
    // Every setting key with its value at the moment the state was taken.
    QMap<QString, SettingsValue> settings;

    static CrashState take(BackupInstallation &i)
    {
        CrashState state;
        const QDir root(i.folder());
        // Visits every file, hidden ones included, in all subfolders of the installation.
        QDirIterator it(i.folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The history database and its companion files all start with this name; they are left
            // out because the state stands for everything written beside the history.
            if (!QFileInfo(path).fileName().startsWith(QLatin1String("VurHistory.sqlite")))
                state.files.insert(root.relativeFilePath(path), fileBytes(path));
        }
        for (const QString &key : i.settings.keys())
            state.settings.insert(key, i.settings.value(key));
        return state;
    }

    void putBack(BackupInstallation &i) const
    {
        // The notes folder is emptied first so that receipts written after the crash point do not
        // survive; other folders are only overwritten, never cleared.
        QVERIFY(QDir(i.notesRoot()).removeRecursively());
        QVERIFY(ensurePrivateFolder(i.notesRoot()));
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = QDir(i.folder()).filePath(it.key());
            QVERIFY(ensurePrivateFolder(QFileInfo(path).absolutePath()));
            QVERIFY(writeFileAtomically(path, it.value()));
        }
        // Keys present now but absent at the crash get an empty SettingsValue, so setValues resets
        // them too instead of letting them outlive the crash state.
        QMap<QString, SettingsValue> values = settings;
        for (const QString &key : i.settings.keys()) {
            if (!values.contains(key))
                values.insert(key, SettingsValue{});
        }
        QVERIFY(i.settings.setValues(values));
    }
};

// An id that is not registered yields a default account, so callers compare against default fields
// instead of failing here.
LocalVurAccount registryAccount(BackupInstallation &i, const QUuid &id)
{
    for (const LocalVurAccount &a : i.registry->accounts()) {
        if (a.id == id)
            return a;
    }
    return {};
}

} // namespace


class TestBackupRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard locations to test folders, away from the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void failuresPutEverythingBack_data();
    void failuresPutEverythingBack();
    void aFailedPutBackIsRecoveryFailed();
    void checksWriteNothing();
    void theJournalLastsOnlyWhileTheRestoreWrites();
    void theJournalHoldsEveryKeyTheRestoreWrites_data();
    void theJournalHoldsEveryKeyTheRestoreWrites();
    void startFinishesAnInterruptedRestore_data();
    void startFinishesAnInterruptedRestore();
    void aJournalThatCannotBePutBackWaits();
    void aStartWithoutTheHistoryKeepsLaterChanges();

    void restoringTheSameFileTwiceAddsNothing();
    void newAccountsJoinAfterTheExistingOnes();
    void keepLocalKeepsWhatTheLocalSideHolds();
    void useBackupTakesTheBackupsValues();
    void ownAccountsAreNeverAddedTwice();
    void twoBackupAccountsForOneLocalAreRefused_data();
    void twoBackupAccountsForOneLocalAreRefused();
};

// Every failure while writing: the installation is as it was, and the same plan then
// restores once the obstacle is gone.
void TestBackupRestore::failuresPutEverythingBack_data()
{
    QTest::addColumn<Step>("obstruct");
    QTest::addColumn<Step>("clear");
    QTest::addColumn<bool>("clearingChangesData"); // then the plan is made again

    // Fills the workspace with the maximum number of aliases, so the backup's extra alias at
    // aliasKey(5000) pushes the merge past that limit; removing the key changes the data, which is
    // why this row sets clearingChangesData.
    QTest::newRow("workspace merge") << Step([](BackupInstallation &i) {
        WorkspaceSettings full;
        for (int n = 0; n < WorkspaceSettings::maximumAliases; ++n)
            full.counterpartyAliases.insert(aliasKey(n), QStringLiteral("Obchod"));
        QVERIFY(i.settings.setText(WorkspaceSettingsStore::key(accountA), WorkspaceSettingsStore::prepare(full)));
    }) << Step([](BackupInstallation &i) {
        QVERIFY(i.settings.remove(WorkspaceSettingsStore::key(accountA)));
    }) << true;
    // A directory sitting where the second account's new receipt file belongs makes writing that
    // file fail; the width 77 matches the receipt in the backup.
    QTest::newRow("second account's notes") << Step([](BackupInstallation &i) {
        const auto notes = accountWithReceipt(restoreAccountC, QStringLiteral("555"), 77).notes;
        const MovementDocument document = notes->records.first().documents.first();
        QVERIFY(QDir().mkpath(i.notes->accountFolder(restoreAccountC) + u'/' + document.fileName()));
    }) << Step([](BackupInstallation &i) {
        const auto notes = accountWithReceipt(restoreAccountC, QStringLiteral("555"), 77).notes;
        const MovementDocument document = notes->records.first().documents.first();
        QVERIFY(QDir(i.notes->accountFolder(restoreAccountC) + u'/' + document.fileName()).removeRecursively());
    }) << false;
    QTest::newRow("own-account list") << Step([](BackupInstallation &i) {
        // failing holds save numbers to refuse and saves counts the saves made so far, so saves +
        // 1 refuses the next one.
        i.ownAccountSaves->failing = {i.ownAccountSaves->saves + 1};
    }) << Step([](BackupInstallation &i) { i.ownAccountSaves->failing.clear(); }) << false;
    QTest::newRow("registry") << Step([](BackupInstallation &i) {
        i.registrySaves->failing = {i.registrySaves->saves + 1};
    }) << Step([](BackupInstallation &i) { i.registrySaves->failing.clear(); }) << false;
    QTest::newRow("settings") << Step([](BackupInstallation &i) { i.settings.failWrites = true; })
                              << Step([](BackupInstallation &i) { i.settings.failWrites = false; }) << false;
    // The second account's notes.json is replaced and its old receipt deleted: both come back.
    QTest::newRow("after the second account's notes") << Step([](BackupInstallation &i) {
        // notesWritten is reached once per account with notes, so n = 2 throws only after the
        // second account's notes have been written.
        i.service->setCheckpointHook(failAt(VurBackupService::RestoreCheckpoint::notesWritten, 2));
    }) << Step([](BackupInstallation &i) { i.service->setCheckpointHook({}); }) << false;
    QTest::newRow("history store's commit") << Step([](BackupInstallation &i) {
        // A commit hook that returns nonzero turns SQLite's commit into a rollback, so the history
        // store's write fails at its commit.
        sqlite3_commit_hook(historyHandle(i), [](void *) { return 1; }, nullptr);
    }) << Step([](BackupInstallation &i) { sqlite3_commit_hook(historyHandle(i), nullptr, nullptr); }) << false;
}

void TestBackupRestore::failuresPutEverythingBack()
{
    QFETCH(Step, obstruct);
    QFETCH(Step, clear);
    QFETCH(bool, clearingChangesData);

    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    local.label = QStringLiteral("Moje");
    // Two local accounts: the full one at position 0, and the third account with an older receipt
    // of width 40 at position 1.
    installation.seed(local, 0);
    installation.seed(accountWithReceipt(restoreAccountC, QStringLiteral("555"), 40), 1);
    installation.open();
    VurBackupDocument::Account a = fullAccount();
    // The backup adds one alias the local workspace lacks, so the workspace settings have
    // something to merge.
    a.preferences.workspace->counterpartyAliases.insert(aliasKey(5000), QStringLiteral("Nový"));
    const QByteArray bytes = restoreBackupOf({a, accountWithReceipt(restoreAccountC, QStringLiteral("555"), 77)}).encoded();

    obstruct(installation);
    // A failing QVERIFY inside a step returns only from that lambda, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // The plan is made after obstruct, so it fingerprints the obstructed data.
    const BackupRestorePlan plan = installation.service->preview(bytes);
    const InstallationSnapshot before = installation.snapshot();
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }), restoredSentence);
    // An empty difference means every store is back as it was, and no success notice may be left
    // behind.
    QCOMPARE(installation.snapshot().difference(before), QString());
    QVERIFY(!installation.service->notice());

    clear(installation);
    if (QTest::currentTestFailed())
        return;
    const InstallationSnapshot cleared = installation.snapshot();
    // When clearing changed the data, the old plan no longer matches it, so a new preview is
    // needed; otherwise the very same plan must restore.
    const BackupRestorePlan again = clearingChangesData ? installation.service->preview(bytes) : plan;
    QCOMPARE(sentenceOf([&] { installation.service->restore(again, Policy::useBackup); }), QString());
    // The retry must really change something, and under useBackup the first account takes the
    // backup's label.
    QVERIFY(installation.snapshot().difference(cleared) != QString());
    QCOMPARE(registryAccount(installation, accountA).label, a.label);
}

void TestBackupRestore::aFailedPutBackIsRecoveryFailed()
{
    BackupInstallation installation;
    installation.seed(plainAccount(accountA));
    installation.open();
    const BackupRestorePlan plan = installation.service->preview(restoreBackupOf({fullAccount()}).encoded());
    // The own-account list is written, the registry refuses, and the list cannot go back.
    installation.ownAccountSaves->failing = {installation.ownAccountSaves->saves + 2};
    installation.registrySaves->failing = {installation.registrySaves->saves + 1};
    // With one write not put back, the restore reports recoveryFailed instead of restoreFailed.
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::keepLocal); }), recoverySentence);
    // What could not be put back now waits for the next start.
    QVERIFY(RestoreJournal::decode(fileBytes(installation.journalPath())));
}

void TestBackupRestore::theJournalLastsOnlyWhileTheRestoreWrites()
{
    BackupInstallation installation;
    // Local and backup share accountA but differ in receipt width, so the notes change and must be
    // journaled.
    installation.seed(accountWithReceipt(accountA, QStringLiteral("123"), 40));
    installation.open();
    const BackupRestorePlan plan =
        installation.service->preview(restoreBackupOf({accountWithReceipt(accountA, QStringLiteral("123"), 60)}).encoded());
    // The state before the restore, to compare with what the journal records.
    const VurAccountRegistryDocument registryBefore = installation.registry->document();
    const QList<TransferExclusionEntry> ownAccountsBefore = installation.transfers->store()->entries();
    const MovementNotesBackup notesBefore = installation.notes->backup(accountA, true);
    const QString percentKey = TaxSetAsideSettings::percentKey(accountA);
    const SettingsValue percentBefore = installation.settings.value(percentKey);

    std::optional<RestoreJournal> seen;
    // At registryCommitted the journal must already exist, readable by its owner alone: the file
    // 0600 and its folder 0700.
    installation.service->setCheckpointHook([&](VurBackupService::RestoreCheckpoint reached) {
        if (reached != VurBackupService::RestoreCheckpoint::registryCommitted)
            return;
        QCOMPARE(unixMode(installation.journalPath()), 0600);
        QCOMPARE(unixMode(QFileInfo(installation.journalPath()).absolutePath()), 0700);
        seen = RestoreJournal::decode(fileBytes(installation.journalPath()));
    });
    installation.service->restore(plan, Policy::useBackup);

    QVERIFY(seen);
    // The journal holds the values from before the restore, not the new ones.
    QCOMPARE(seen->registry, registryBefore);
    QCOMPARE(seen->ownAccounts, std::optional<QList<TransferExclusionEntry>>(ownAccountsBefore));
    QCOMPARE(seen->notes.size(), 1);
    QCOMPARE(seen->notes[0].first, accountA);
    QVERIFY(seen->notes[0].second == std::optional<MovementNotesBackup>(notesBefore));
    QVERIFY(seen->settings.contains(percentKey));
    QCOMPARE(seen->settings.value(percentKey), percentBefore);
    // The history store records the same restore id the journal carries, which ties the history
    // write to this journal.
    QCOMPARE(installation.history->recordedRestore(), std::optional<QUuid>(seen->restoreID));
    // After success the journal's whole folder is gone, not just the file.
    QVERIFY(!QFileInfo::exists(QFileInfo(installation.journalPath()).absolutePath()));
}

void TestBackupRestore::theJournalHoldsEveryKeyTheRestoreWrites_data()
{
    QTest::addColumn<bool>("useBackup");
    QTest::newRow("useBackup") << true;
    QTest::newRow("keepLocal") << false;
}

// Whatever stage of the restore merges a value, a crash after the journal was written can
// put it back: the journal holds every key the restore changes, with its value before.
void TestBackupRestore::theJournalHoldsEveryKeyTheRestoreWrites()
{
    QFETCH(bool, useBackup);
    const Policy policy = useBackup ? Policy::useBackup : Policy::keepLocal;
    BackupInstallation installation;
    installation.seed(fullAccount());
    installation.open();
    // The backup changes the aliases, a subscription decision and the tax percent of accountA, and
    // brings a new account with an alias of its own, so several stages write settings.
    VurBackupDocument::Account a = fullAccount();
    a.preferences.workspace->counterpartyAliases.insert(aliasKey(5000), QStringLiteral("Nový"));
    a.preferences.decisions.insert(QString(64, u'e'), SubscriptionDecision::Excluded);
    a.preferences.taxPercent = 5;
    VurBackupDocument::Account c = accountWithReceipt(restoreAccountC, QStringLiteral("555"), 77);
    c.preferences.workspace->counterpartyAliases.insert(aliasKey(7000), QStringLiteral("Jiný"));
    const BackupRestorePlan plan = installation.service->preview(restoreBackupOf({a, c}).encoded());
    QMap<QString, SettingsValue> before;
    for (const QString &key : installation.settings.keys())
        before.insert(key, installation.settings.value(key));

    std::optional<RestoreJournal> journal;
    installation.service->setCheckpointHook([&](VurBackupService::RestoreCheckpoint reached) {
        // Read right after the journal is written, before any later stage writes.
        if (reached == VurBackupService::RestoreCheckpoint::journalWritten)
            journal = RestoreJournal::decode(fileBytes(installation.journalPath()));
    });
    installation.service->restore(plan, policy);
    QVERIFY(journal);

    QStringList changed;
    // Walks the union of keys present now and before, so keys the restore added are caught as well
    // as keys it changed.
    for (const QString &key : installation.settings.keys() + before.keys()) {
        if (installation.settings.value(key) != before.value(key) && !changed.contains(key))
            changed.append(key);
    }
    QVERIFY(changed.contains(WorkspaceSettingsStore::key(accountA)));
    QCOMPARE(plan.matches.size(), 2);
    QVERIFY(plan.matches[1].isNew); // a new account has an id of its own
    // The new account's workspace key is built from its target id, not its backup id, and must be
    // journaled with its value before, which is empty.
    QVERIFY(changed.contains(WorkspaceSettingsStore::key(plan.matches[1].targetID)));
    for (const QString &key : changed) {
        // The key is printed on failure, so a missing key names itself.
        QVERIFY2(journal->settings.contains(key), qPrintable(key));
        QCOMPARE(journal->settings.value(key), before.value(key));
    }
}

void TestBackupRestore::checksWriteNothing()
{
    BackupInstallation installation;
    installation.seed(fullAccount());
    installation.open();
    const BackupRestorePlan plan = installation.service->preview(validDocument().encoded());
    const InstallationSnapshot before = installation.snapshot();

    // A copy of the members whose canRestore refuses, so a separate service reports unavailable
    // without touching the installation.
    VurBackupService::Members busy = installation.members();
    busy.canRestore = [] { return false; };
    QCOMPARE(sentenceOf([&] { VurBackupService(busy).restore(plan, Policy::useBackup); }),
             BackupError(BackupError::Kind::unavailable).message());

    BackupRestorePlan changed = plan;
    // Flipping the lowest bit of the first fingerprint byte is enough to make the plan disagree
    // with the current data.
    changed.localFingerprint[0] = char(changed.localFingerprint[0] ^ 1);
    QCOMPARE(sentenceOf([&] { installation.service->restore(changed, Policy::useBackup); }),
             BackupError(BackupError::Kind::changedSincePreview).message());

    BackupRestorePlan unknown = plan;
    // A match pointing at an account id the backup does not contain makes the plan invalid for its
    // file.
    unknown.matches[0].sourceID = restoreAccountC;
    QCOMPARE(sentenceOf([&] { installation.service->restore(unknown, Policy::useBackup); }),
             BackupError(BackupError::Kind::invalidFile).message());
    // None of the three refusals wrote anything.
    QCOMPARE(installation.snapshot().difference(before), QString());

    // A success changes the data the plan was made for.
    installation.service->restore(plan, Policy::useBackup);
    // The first restore changed the local data, so the same plan is now stale.
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }),
             BackupError(BackupError::Kind::changedSincePreview).message());
}

// A crash leaves the journal behind: the next start keeps the restore when its history
// write landed, and otherwise puts back everything written beside the history.
void TestBackupRestore::startFinishesAnInterruptedRestore_data()
{
    QTest::addColumn<bool>("landed");
    QTest::newRow("the history write landed") << true;
    QTest::newRow("the history write was lost") << false;
}

void TestBackupRestore::startFinishesAnInterruptedRestore()
{
    QFETCH(bool, landed);
    BackupInstallation installation;
    // Local account with the label Moje and a receipt of width 40; the backup brings width 60, so
    // the notes change.
    VurBackupDocument::Account local = accountWithReceipt(accountA, QStringLiteral("123"), 40);
    local.label = QStringLiteral("Moje");
    installation.seed(local);
    installation.open();
    // Merged only inside the history write, the workspace must be put back as well.
    VurBackupDocument::Account restored = accountWithReceipt(accountA, QStringLiteral("123"), 60);
    restored.preferences.workspace->counterpartyAliases.insert(aliasKey(5000), QStringLiteral("Nový"));
    // The empty accountB is a new account, which the recovering start must also undo when the
    // history write was lost.
    const BackupRestorePlan plan = installation.service->preview(
        restoreBackupOf({restored, emptyAccount(accountB)}).encoded());
    const InstallationSnapshot before = installation.snapshot();

    // What a crash just before the history commit leaves: every file beside the history
    // written, the journal still there.
    CrashState crash;
    // Captured just before the history commit, when every file beside the history is written and
    // the journal is still on disk.
    installation.service->setCheckpointHook([&](VurBackupService::RestoreCheckpoint reached) {
        if (reached == VurBackupService::RestoreCheckpoint::beforeHistoryCommit)
            crash = CrashState::take(installation);
    });
    if (landed) {
        installation.service->restore(plan, Policy::useBackup);
    } else {
        // The rejected commit makes the restore fail, so its own rollback undoes the writes beside
        // the history; putBack below brings the crash state back.
        sqlite3_commit_hook(historyHandle(installation), [](void *) { return 1; }, nullptr);
        QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }), restoredSentence);
        sqlite3_commit_hook(historyHandle(installation), nullptr, nullptr);
    }
    // As a new start finds it: the history file takes in its write-ahead log on closing.
    installation.reopen();
    // The state a finished restore leaves, taken before the crash files are written back; only the
    // landed case compares with it.
    const InstallationSnapshot after = installation.snapshot();
    // The journal sits in the installation folder, so it returns with the crash files.
    crash.putBack(installation);
    QVERIFY(QFileInfo::exists(installation.journalPath()));

    // The start keeps a landed restore and reports nothing, or undoes a lost one and reports
    // restoreFailed.
    const std::optional<QString> message = installation.restart();
    QCOMPARE(message, landed ? std::nullopt : std::optional<QString>(restoredSentence));
    QCOMPARE(installation.snapshot().difference(landed ? after : before), QString());
    // A second start finds no journal and reports nothing.
    QCOMPARE(installation.restart(), std::nullopt);
}

void TestBackupRestore::aJournalThatCannotBePutBackWaits()
{
    BackupInstallation installation;
    installation.seed(accountWithReceipt(accountA, QStringLiteral("123"), 40));
    installation.open();
    const BackupRestorePlan plan =
        installation.service->preview(restoreBackupOf({accountWithReceipt(accountA, QStringLiteral("123"), 60)}).encoded());
    const InstallationSnapshot before = installation.snapshot();
    CrashState crash;
    installation.service->setCheckpointHook([&](VurBackupService::RestoreCheckpoint reached) {
        if (reached != VurBackupService::RestoreCheckpoint::beforeHistoryCommit)
            return;
        // Capture and then throw, so the restore fails and undoes itself; putBack then brings back
        // the crash state along with the journal.
        crash = CrashState::take(installation);
        throw std::runtime_error("cut short");
    });
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }), restoredSentence);
    crash.putBack(installation);

    // The accounts file refuses at the first start: the rest is put back, the journal waits.
    installation.registrySaves->failing = {installation.registrySaves->saves + 1};
    // A partial recovery reports recoveryFailed and keeps the journal for the next start.
    QCOMPARE(installation.restart(), std::optional<QString>(recoverySentence));
    QVERIFY(QFileInfo::exists(installation.journalPath()));
    // With the registry saving again, the next start puts everything back and reports
    // restoreFailed, the message for a restore that was undone.
    QCOMPARE(installation.restart(), std::optional<QString>(restoredSentence));
    QCOMPARE(installation.snapshot().difference(before), QString());

    // A journal that cannot be read is never taken for a finished restore.
    QVERIFY(ensurePrivateFolder(QFileInfo(installation.journalPath()).absolutePath()));
    // An incomplete journal that cannot be decoded.
    QVERIFY(writeFileAtomically(installation.journalPath(), "{\"restoreID\""));
    // The start reports recoveryFailed and keeps the undecodable journal rather than deleting it.
    QCOMPARE(installation.restart(), std::optional<QString>(recoverySentence));
    QVERIFY(QFileInfo::exists(installation.journalPath()));
}

// A start that cannot open the history store cannot tell whether the restore landed: it
// says that a restore waits, and a later start never puts old values back over what the
// user changed meanwhile.
void TestBackupRestore::aStartWithoutTheHistoryKeepsLaterChanges()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = accountWithReceipt(accountA, QStringLiteral("123"), 40);
    local.label = QStringLiteral("Moje");
    installation.seed(local);
    installation.open();
    VurBackupDocument::Account restored = accountWithReceipt(accountA, QStringLiteral("123"), 60);
    // A changed tax percent gives the journal a setting that a later start could put back.
    restored.preferences.taxPercent = 33;
    const BackupRestorePlan plan = installation.service->preview(restoreBackupOf({restored}).encoded());
    const InstallationSnapshot before = installation.snapshot();
    CrashState crash;
    installation.service->setCheckpointHook([&](VurBackupService::RestoreCheckpoint reached) {
        if (reached != VurBackupService::RestoreCheckpoint::beforeHistoryCommit)
            return;
        crash = CrashState::take(installation);
        throw std::runtime_error("cut short");
    });
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }), restoredSentence);
    crash.putBack(installation);

    // Twice without the history store: each start says so and the journal waits.
    QCOMPARE(installation.restartWithoutHistory(), std::optional<QString>(recoverySentence));
    QCOMPARE(installation.restartWithoutHistory(), std::optional<QString>(recoverySentence));
    QVERIFY(QFileInfo::exists(installation.journalPath()));
    // Meanwhile the user renames the account and sets another percent; the own accounts,
    // the notes and the other settings stay as the crash left them.
    installation.registry->rename(accountA, QStringLiteral("Přejmenovaný"));
    const QString percentKey = TaxSetAsideSettings::percentKey(accountA);
    // The user's percent of 7 must survive the later start, though the journal holds the value
    // from before the restore.
    QVERIFY(installation.settings.setNumber(percentKey, 7));
    const VurAccountRegistryDocument renamed = installation.registry->document();

    // With the history open the start finds the restore did not land, undoes it and removes the
    // journal.
    QCOMPARE(installation.restart(), std::optional<QString>(restoredSentence));
    QVERIFY(!QFileInfo::exists(installation.journalPath()));
    // Expected: the state before the restore, except for the user's rename and percent; file
    // contents are cleared on both sides and not compared.
    InstallationSnapshot expected = before;
    expected.registry = renamed;
    expected.settings.insert(percentKey, SettingsValue{7.0});
    InstallationSnapshot now = installation.snapshot();
    expected.files = now.files = {};
    QCOMPARE(now.difference(expected), QString());
    // The registry checked directly as well: the rename survives.
    QCOMPARE(installation.registry->document(), renamed);
}

void TestBackupRestore::restoringTheSameFileTwiceAddsNothing()
{
    BackupInstallation installation;
    installation.open();
    const QByteArray bytes =
        restoreBackupOf({fullAccount(), emptyAccount(accountB), accountWithReceipt(restoreAccountC, QStringLiteral("555"), 50)}).encoded();

    // On an empty installation all three backup accounts are new.
    installation.service->restore(installation.service->preview(bytes), Policy::keepLocal);
    // The notice counts the merged accounts: 3 here.
    QCOMPARE(installation.service->notice(),
             std::optional<QString>(QStringLiteral(
                 "Obnova dokončena. Sloučené účty: 3. Tokeny ani události v Kalendáři se neobnovovaly.")));
    QCOMPARE(installation.registry->accounts().size(), 3);
    // What the stores hold; the history store's revision counts every write.
    const auto contents = [&installation] {
        // createdAt is zeroed so that two documents made at different moments compare equal.
        VurBackupDocument document = installation.service->makeDocument(true);
        document.createdAt = Instant(0);
        return std::make_tuple(document, installation.registry->document(), installation.transfers->store()->entries());
    };
    const auto first = contents();

    const BackupRestorePlan again = installation.service->preview(bytes);
    // The second preview finds each account already present, with no new transactions and no
    // conflicts.
    for (const BackupRestorePlan::AccountMatch &match : again.matches) {
        QVERIFY(!match.isNew);
        QCOMPARE(match.newTransactions, 0);
        QCOMPARE(match.conflicts, QStringList());
    }
    installation.service->restore(again, Policy::keepLocal);
    // The second restore must leave the document, the registry and the own-account list exactly as
    // the first left them.
    QVERIFY(contents() == first);
}

void TestBackupRestore::newAccountsJoinAfterTheExistingOnes()
{
    BackupInstallation installation;
    // The only local account sits at sort order 4, and no account is active.
    installation.seed(plainAccount(restoreAccountC), 4);
    installation.registryDocument().activeAccountID.reset();
    installation.open();
    VurBackupDocument::Account a = fullAccount();
    const BackupRestorePlan plan = installation.service->preview(restoreBackupOf({a, emptyAccount(accountB)}).encoded());
    QVERIFY(plan.matches[0].isNew && plan.matches[1].isNew);

    installation.service->restore(plan, Policy::keepLocal);
    const LocalVurAccount first = registryAccount(installation, plan.matches[0].targetID);
    // New accounts follow the highest existing sort order in backup order: after 4 come 5 and 6.
    QCOMPARE(first.sortOrder, 5);
    QCOMPARE(registryAccount(installation, plan.matches[1].targetID).sortOrder, 6);
    QCOMPARE(first.label, a.label);
    QVERIFY(!first.usesDefaultLabel);
    QVERIFY(first.createdAt == a.createdAt);
    QVERIFY(first.lastSuccessAt == a.lastSuccessAt);
    // The new account remembers the backup account it came from.
    QCOMPARE(first.backupSourceID, std::optional<QUuid>(accountA));
    QCOMPARE(first.accountKey, std::optional<QString>(VurHistoryStore::accountKey(*a.bankAccount)));
    // A restored account carries no token fingerprint.
    QVERIFY(!first.tokenFingerprint);
    // With no active account before, the first new account becomes the active one.
    QCOMPARE(installation.registry->document().activeAccountID, std::optional<QUuid>(plan.matches[0].targetID));
    // Tax settings of a new account are written under either policy.
    QCOMPARE(installation.settings.value(TaxSetAsideSettings::percentKey(first.id)), SettingsValue{21.0});
    // The tax percent and basis of a new account come from the backup whatever the policy.
    QCOMPARE(installation.settings.value(TaxSetAsideSettings::basisKey(first.id)), SettingsValue{QStringLiteral("income")});
    const VurBackupDocument after = installation.service->makeDocument(true);
    // The restored account comes second in the made document, after the existing one.
    QCOMPARE(after.accounts[1].transactions.size(), a.transactions.size());
    QVERIFY(after.accounts[1].notes == a.notes);
}

void TestBackupRestore::keepLocalKeepsWhatTheLocalSideHolds()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    local.label = QStringLiteral("Moje");
    local.preferences.decisions = {{serviceA, SubscriptionDecision::Excluded}};
    local.preferences.taxPercent = 10;
    installation.seed(local);
    // Marks the seeded account as using its default label and sets its last success to 700, so the
    // policies can be told apart.
    installation.registryDocument().accounts[0].usesDefaultLabel = true;
    installation.registryDocument().accounts[0].lastSuccessAt = Instant(700);
    installation.open();

    VurBackupDocument::Account backup = fullAccount();
    // A decision known only to the backup, which keepLocal still adds.
    const QString onlyInBackup = QString(63, u'c') + u'2';
    backup.preferences.decisions.insert(onlyInBackup, SubscriptionDecision::Confirmed);
    // Known locally through a movement alone, without a value of its own.
    const QString fromMovement = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(local.transactions[0]),
                                                                 VurHistoryStore::accountKey(*local.bankAccount));
    // A service the local side knows only through its own movement; keepLocal must not store the
    // backup's decision for it.
    backup.preferences.decisions.insert(fromMovement, SubscriptionDecision::Confirmed);
    installation.service->restore(installation.service->preview(restoreBackupOf({backup}).encoded()), Policy::keepLocal);

    const LocalVurAccount after = registryAccount(installation, accountA);
    // keepLocal keeps the local label, the default-label flag and the local last success time.
    QCOMPARE(after.label, QStringLiteral("Moje"));
    QVERIFY(after.usesDefaultLabel);
    QVERIFY(after.lastSuccessAt == Instant(700));
    const VurBackupDocument::Preferences p = installation.service->makeDocument(false).accounts[0].preferences;
    QCOMPARE(p.taxPercent, 10);
    QCOMPARE(p.decisions.value(serviceA), SubscriptionDecision::Excluded);
    QCOMPARE(p.decisions.value(onlyInBackup), SubscriptionDecision::Confirmed);
    QVERIFY(!p.decisions.contains(fromMovement));
}

void TestBackupRestore::useBackupTakesTheBackupsValues()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    local.label = QStringLiteral("Moje");
    local.preferences.taxPercent = 10;
    installation.seed(local);
    installation.registryDocument().accounts[0].usesDefaultLabel = true;
    installation.registryDocument().accounts[0].lastSuccessAt = Instant(700);
    installation.open();

    VurBackupDocument::Account backup = fullAccount();
    backup.preferences.cadences.clear(); // the backup knows the service, without a cadence
    backup.lastSuccessAt = Instant(500); // older than the local one
    installation.service->restore(installation.service->preview(restoreBackupOf({backup}).encoded()), Policy::useBackup);

    const LocalVurAccount after = registryAccount(installation, accountA);
    // useBackup takes the backup's label and clears the default-label flag.
    QCOMPARE(after.label, backup.label);
    QVERIFY(!after.usesDefaultLabel);
    // useBackup takes the backup's time even though it is older than the local 700.
    QVERIFY(after.lastSuccessAt == Instant(500));
    const VurBackupDocument::Preferences p = installation.service->makeDocument(false).accounts[0].preferences;
    // The backup's percent, 21 as in the new account of newAccountsJoinAfterTheExistingOnes,
    // replaces the local 10.
    QCOMPARE(p.taxPercent, 21);
    // An empty cadence map in the backup replaces the local cadences instead of merging into them.
    QVERIFY(p.cadences.isEmpty());
}

void TestBackupRestore::ownAccountsAreNeverAddedTwice()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    // An own-account entry belonging to the third account.
    TransferExclusionEntry other = ownAccount(restoreAccountC, 700000000007);
    installation.seed(local, 0);
    VurBackupDocument::Account c = plainAccount(restoreAccountC);
    c.transferAccounts = {other};
    installation.seed(c, 1);
    installation.open();

    VurBackupDocument::Account backup = fullAccount();
    backup.transferAccounts[0].label = QStringLiteral("Nový štítek");
    // Same entry id as the third account's entry, but scoped to accountA.
    TransferExclusionEntry clash = other; // the id of another account's entry
    clash.accountScope = accountA;
    backup.transferAccounts.append(clash);
    // Fixes the id the restore generates, so the entry it creates can be recognised.
    installation.service->setIdGenerator([] { return fixedID; });
    installation.service->restore(installation.service->preview(restoreBackupOf({backup}).encoded()), Policy::useBackup);

    const QList<TransferExclusionEntry> entries = installation.transfers->store()->entries();
    // Three entries: accountA's entry relabelled, the third account's entry unchanged, and the
    // clash added under a new id instead of overwriting the other entry.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].label, QStringLiteral("Nový štítek"));
    QCOMPARE(entries[1], other);
    QCOMPARE(entries[2].id, fixedID);
    QCOMPARE(entries[2].accountScope, accountA);
    QCOMPARE(entries[2].iban, other.iban);
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"

void TestBackupRestore::twoBackupAccountsForOneLocalAreRefused_data()
{
    QTest::addColumn<bool>("useBackup");
    QTest::newRow("useBackup") << true;
    QTest::newRow("keepLocal") << false;
}

// One backup account finds the local account by its bank identity, another by the id it
// was restored from: merging the second would overwrite what the first merged.
void TestBackupRestore::twoBackupAccountsForOneLocalAreRefused()
{
    QFETCH(bool, useBackup);
    BackupInstallation installation;
    installation.seed(fullAccount());
    // The local account also records the third account as its backup source, so bySource matches
    // it through that id.
    installation.registryDocument().accounts.first().backupSourceID = restoreAccountC;
    installation.open();
    VurBackupDocument::Account byIdentity = fullAccount();
    // Each backup account brings a different alias, so merging both into one account would
    // overwrite one of them.
    byIdentity.preferences.workspace->counterpartyAliases.insert(aliasKey(1), QStringLiteral("První"));
    VurBackupDocument::Account bySource = plainAccount(restoreAccountC);
    WorkspaceSettings workspace;
    workspace.counterpartyAliases.insert(aliasKey(2), QStringLiteral("Druhý"));
    bySource.preferences.workspace = workspace;
    const BackupRestorePlan plan = installation.service->preview(restoreBackupOf({byIdentity, bySource}).encoded());
    QCOMPARE(plan.matches.size(), 2);
    QCOMPARE(plan.matches[0].targetID, accountA);
    QCOMPARE(plan.matches[1].targetID, accountA);
    // Both matches target accountA, and the plan says so.
    QVERIFY(plan.sharesATarget());

    const InstallationSnapshot before = installation.snapshot();
    // Under either policy the plan is refused before anything is written.
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, useBackup ? Policy::useBackup : Policy::keepLocal); }),
             BackupError(BackupError::Kind::sharedTarget).message());
    QCOMPARE(installation.snapshot().difference(before), QString());
    // Not even the journal is written.
    QVERIFY(!QFileInfo::exists(installation.journalPath()));

    // Each account alone goes to its own place.
    QVERIFY(!installation.service->preview(restoreBackupOf({byIdentity}).encoded()).sharesATarget());
}
