/*
 * Runs a real backup restore in a child copy of this test program, kills it with SIGKILL at a
 * named restore checkpoint or at a random moment, then starts the installation again and checks
 * that its state equals either the snapshot taken before the restore or the one taken after it.
 * initTestCase builds a prepared installation from localDocument, writes restoredDocument as the
 * backup file, and snapshots the state before and after one uninterrupted restore, timing it. Each
 * test run copies the prepared folder to the work folder, launches the child through startChild,
 * waits for its "ready" line, and judges the outcome in startAgain. main sends the process either
 * to runChild or to the Qt test runner, depending on its first argument.
 */
#include "core/backup/backup_test_data.h"

#include "app/vur_app_services.h"
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/backup/backup_error.h"
#include "core/backup/restore_journal.h"
#include "core/backup/vur_backup_service.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/workspace/workspace_settings_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "platform/app_folders.h"
#include "platform/sqlite_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/backup/installation_snapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace zorvik;
using namespace zorvik::backuptest;

namespace {

using Checkpoint = VurBackupService::RestoreCheckpoint;

// main compares argv[1] with this flag. startChild passes it first, then the work folder and the
// backup path, and, when a checkpoint is named, its number and the occurrence.
const char *const childFlag = "--restore-child";
// Sets how many movements the backup adds to the local account, and so how long the restore runs
// and what m_restoreMs measures.
constexpr int restoredMovements = 20000;

// Used as the key of per-account notes in snapshots and as the account's folder name below the
// notes folder.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString dataFolder(const QString &root)
{
    return root + QStringLiteral("/data");
}

QString settingsFile(const QString &root)
{
    return root + QStringLiteral("/config/settings.sqlite");
}

// Ids a restore makes (new accounts, entries, the restore's own) come in the same order
// in every process, so two restores of one plan end in the same data.
std::function<QUuid()> countingIDs(const QString &prefix)
{
    auto next = std::make_shared<int>(0);
    // The counter sits in a shared_ptr, so copies of the returned function keep counting together.
    // With prefix "0A0A0A0A" the first call gives 0A0A0A0A-0000-4000-8000-000000000001, the second
    // ends in 000000000002 (the number is zero-padded to 12 digits).
    return [next, prefix] { return QUuid(prefix + QStringLiteral("-0000-4000-8000-%1").arg(++*next, 12, 10, QLatin1Char('0'))); };
}

MovementNotesBackup notesWithReceipt(const QString &movementID, int width, const QString &text)
{
    MovementNotesBackup notes;
    // The width changes the PNG bytes and so the digest, which lets the backup carry a receipt
    // different from the local one.
    const QByteArray receipt = notestest::pngHeader(width, 30);
    MovementDocument document = MovementDocument::inspect(receipt, QStringLiteral("paragon.png"));
    // A name-based UUID from the movement id and width, so the document id is the same in every
    // process and in every run.
    document.id = QUuid::createUuidV5(QUuid(), movementID + QString::number(width));
    document.createdAt = Instant(786'000'300);
    notes.records.insert(movementID, MovementNote{text, {}, {document}});
    notes.documents.insert(document.digest, receipt);
    notes.includesDocuments = true;
    return notes;
}

// What the installation holds before the restore: one account with notes, a receipt, an
// own account and settings of every kind.
VurBackupDocument localDocument()
{
    VurBackupDocument document;
    document.createdAt = Instant(786'100'000);
    VurBackupDocument::Account a = fullAccount();
    a.label = QStringLiteral("Moje");
    a.preferences.taxPercent = 10;
    document.accounts = {a};
    return document;
}

// The backup: the same account with 20 000 more movements, another receipt in place of the
// local one, another own account and other settings; and a new account.
VurBackupDocument restoredDocument()
{
    VurBackupDocument document;
    document.createdAt = Instant(786'200'000);
    VurBackupDocument::Account a = fullAccount();
    // Odd i gives -120.50 and even i gives 990. Dates are 1000 apart from 760'000'000, and
    // counterparts cycle through 40 names.
    for (int i = 0; i < restoredMovements; ++i) {
        VurTransaction t = movement(QStringLiteral("m%1").arg(i), i % 2 ? u"-120.50" : u"990");
        t.date = Instant(760'000'000 + 1000.0 * i);
        t.counterpart = QStringLiteral("Obchod %1").arg(i % 40);
        a.transactions.append(t);
    }
    a.notes = notesWithReceipt(QStringLiteral("1001"), 60, QStringLiteral("Nová smlouva"));
    a.notes->records.insert(QStringLiteral("m7"), MovementNote{QStringLiteral("Oběd"), {QStringLiteral("práce")}, {}});
    a.transferAccounts.append(ownAccount(accountA, 555000000555));
    a.preferences.decisions = {{serviceA, SubscriptionDecision::Excluded}};
    a.preferences.taxPercent = 15;
    a.preferences.taxBasis = SetAsideBasis::netFlow;
    // Merged only inside the history write: a crash before its commit must put it back too.
    a.preferences.workspace->counterpartyAliases.insert(QString(64, u'c'), QStringLiteral("Pekárna"));

    // This account is absent from the local installation, so the restore adds it with an id from
    // the id generator.
    VurBackupDocument::Account b = emptyAccount(accountB);
    b.bankAccount = VurAccount{QStringLiteral("2200999999"), QStringLiteral("2010"), QStringLiteral("CZK"),
                               dec(u"100"), Instant(786'000'000)};
    b.lastSuccessAt = Instant(786'000'100);
    for (int i = 0; i < 50; ++i)
        b.transactions.append(movement(QStringLiteral("b%1").arg(i), u"-10"));
    b.notes = notesWithReceipt(QStringLiteral("b3"), 70, QStringLiteral("Školné"));
    b.transferAccounts = {ownAccount(accountB, 777000000777)};
    b.preferences.decisions = {{QString(64, u'd'), SubscriptionDecision::Confirmed}};
    b.preferences.taxPercent = 30;
    WorkspaceSettings workspace;
    workspace.counterpartyAliases = {{QString(64, u'd'), QStringLiteral("Škola")}};
    b.preferences.workspace = workspace;
    document.accounts = {a, b};
    return document;
}

// The container over an installation folder, as the application starts it.
class Started {
public:
    // m_settings is declared before app, so it is built before app.settingsOverride points at it
    // and destroyed after app. The data root must be overridden before start().
    explicit Started(const QString &root) : m_settings(settingsFile(root))
    {
        app.settingsOverride = &m_settings;
        AppFolders::setDataRootOverride(dataFolder(root));
        app.start();
    }

    VurBackupService &backup() { return *app.services().backup(); }

    InstallationSnapshot snapshot()
    {
        InstallationSnapshot::Sources sources;
        sources.history = &backup().history();
        sources.registry = app.services().accounts()->registry();
        sources.ownAccounts = backup().transfers()->store();
        sources.notes = &*backup().notes();
        sources.settings = &m_settings;
        sources.folder = AppFolders::dataRoot();
        // Limits the file comparison to these folders below the data root.
        sources.onlyBelow = {QStringLiteral("ZorvikAccounts"), QStringLiteral("ZorvikTransfers"),
                             MovementNotesStore::folderName, QStringLiteral("ZorvikRestore")};
        sources.withoutRevisions = true;
        return InstallationSnapshot::take(sources);
    }

    SqliteSettingsStore m_settings;
    TestAppContainer app;
};

// Previews the backup and restores it; killed at the given checkpoint when one is named.
int runChild(const QString &root, const QString &backupPath, int checkpoint, int occurrence)
{
    // With no checkpoint named, main passes -1 and occurrence 0. Since ++seen is at least 1, the
    // hook then never kills.
    Started started(root);
    VurBackupService &backup = started.backup();
    backup.setIdGenerator(countingIDs(QStringLiteral("0A0A0A0A")));
    QFile file(backupPath);
    if (!file.open(QIODevice::ReadOnly))
        return 3;
    const BackupRestorePlan plan = backup.preview(file.readAll());
    int seen = 0;
    backup.setCheckpointHook([&](Checkpoint reached) {
        // seen counts only matching checkpoints. Example: notesWritten with occurrence 2 lets the
        // first account's notes pass and kills at the second's.
        if (int(reached) == checkpoint && ++seen == occurrence)
            ::kill(::getpid(), SIGKILL);
    });
    // Printed after the preview is made and the hook is set, so the parent's timing and random
    // waits start at the restore itself. The flush is needed because stdout into a pipe is
    // buffered.
    std::printf("ready\n");
    std::fflush(stdout);
    backup.restore(plan, BackupRestorePlan::ConflictPolicy::useBackup);
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

QString restoreFailedSentence()
{
    return BackupError(BackupError::Kind::restoreFailed).message();
}

// Replaces any existing target and copies hidden entries and each entry's permissions. It returns
// false at the first failure, which can leave a partial copy.
bool copyFolder(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) && !QDir(to).removeRecursively())
        return false;
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, QFileInfo(from).permissions()))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
        if (!QFile::setPermissions(target, it.fileInfo().permissions()))
            return false;
    }
    return true;
}

} // namespace

// Lets Checkpoint be used as a QTest data column and with QFETCH.
Q_DECLARE_METATYPE(Checkpoint)

class BackupRestoreCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedAtACheckpoint_data();
    void killedAtACheckpoint();
    void killedAtRandomMoments();

private:
    // Starts the child over a fresh copy of the prepared installation.
    void startChild(QProcess &child, std::optional<Checkpoint> checkpoint = std::nullopt, int occurrence = 1);
    // Starts the installation again: its state is the one before the restore or the one
    // after it, never a mix; `landed` tells which, `message` what the start said.
    void startAgain(const QString &where, bool &landed, std::optional<QString> &message);

    // Holds the prepared and work installations, the backup file and the children's temporary
    // folder.
    QTemporaryDir m_dir;
    // m_prepared is written only in initTestCase. m_work is overwritten from it before every
    // child.
    QString m_prepared, m_work, m_backupPath;
    InstallationSnapshot m_before, m_after;
    qint64 m_restoreMs = 0;
};

void BackupRestoreCrashTest::initTestCase()
{
    // Sends Qt's standard locations to test paths; the child does the same in main.
    QStandardPaths::setTestModeEnabled(true);
    m_prepared = m_dir.filePath(QStringLiteral("prepared"));
    m_work = m_dir.filePath(QStringLiteral("work"));
    m_backupPath = m_dir.filePath(QStringLiteral("backup.json"));
    // Creates the config folder the SQLite settings file lives in.
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile(m_prepared)).absolutePath()));
    {
        Started started(m_prepared);
        VurBackupService &backup = started.backup();
        backup.setIdGenerator(countingIDs(QStringLiteral("01010101")));
        // The prepared installation's state comes from restoring localDocument into an empty one,
        // using ids with their own prefix.
        backup.restore(backup.preview(localDocument().encoded()), BackupRestorePlan::ConflictPolicy::useBackup);
    }
    QFile backupFile(m_backupPath);
    QVERIFY(backupFile.open(QIODevice::WriteOnly));
    backupFile.write(restoredDocument().encoded());
    backupFile.close();

    // The before snapshot is taken on a fresh work copy, the same way startAgain takes its
    // snapshots later.
    QVERIFY(copyFolder(m_prepared, m_work));
    {
        Started started(m_work);
        m_before = started.snapshot();
    }

    QProcess child;
    startChild(child);
    if (QTest::currentTestFailed())
        return;
    // How long a restore takes here, so that the random kills fall inside it.
    QElapsedTimer restoring;
    restoring.start();
    QByteArray output;
    // Output can arrive in pieces, so it is accumulated until "done" shows up.
    while (!output.contains("done")) {
        QVERIFY2(child.waitForReadyRead(120000), "the restore never finished");
        output += child.readAllStandardOutput();
    }
    m_restoreMs = restoring.elapsed();
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    {
        Started started(m_work);
        m_after = started.snapshot();
        QVERIFY(!started.backup().interruptedRestoreMessage());
    }
    // The restore changes every store it writes, so a part left behind shows as a mix.
    QCOMPARE(m_after.registry->accounts.size(), 2);
    QVERIFY(m_before.current != m_after.current);
    QVERIFY(m_before.histories.value(m_before.histories.firstKey()).transactions
            != m_after.histories.value(m_before.histories.firstKey()).transactions);
    QVERIFY(m_before.registry->accounts.first() != m_after.registry->accounts.first());
    QVERIFY(m_before.ownAccounts != m_after.ownAccounts);
    // Both accounts have ids of this installation's own.
    const QUuid local = m_before.registry->accounts.first().id;
    const QUuid added = m_after.registry->accounts.last().id;
    QVERIFY(added != local);
    for (const QUuid &id : {local, added})
        QVERIFY2(m_before.notes.value(idText(id)) != m_after.notes.value(idText(id)), qPrintable(idText(id)));
    const auto changedFiles = [this](const QString &below) {
        QStringList paths = m_before.files.keys() + m_after.files.keys();
        return std::any_of(paths.begin(), paths.end(), [&](const QString &path) {
            return path.startsWith(below) && m_before.files.value(path) != m_after.files.value(path);
        });
    };
    // The local account's notes files change because the backup's receipt differs.
    QVERIFY(changedFiles(MovementNotesStore::folderName + u'/' + idText(local)));
    for (const QUuid &id : {local, added}) {
        for (const QString &key : {WorkspaceSettingsStore::key(id), TaxSetAsideSettings::percentKey(id),
                                   SubscriptionDecisionStore::decisionsPrefix + accountScope(id)})
            QVERIFY2(m_before.settings.value(key) != m_after.settings.value(key), qPrintable(key));
    }
    QVERIFY(m_before.settings.value(TaxSetAsideSettings::basisKey(local))
            != m_after.settings.value(TaxSetAsideSettings::basisKey(local)));
}

void BackupRestoreCrashTest::startChild(QProcess &child, std::optional<Checkpoint> checkpoint, int occurrence)
{
    // Every child starts from the same prepared state that m_before describes.
    QVERIFY(copyFolder(m_prepared, m_work));
    QStringList arguments{QString::fromLatin1(childFlag), m_work, m_backupPath};
    if (checkpoint)
        arguments << QString::number(int(*checkpoint)) << QString::number(occurrence);
    // The container's own temporary folder stays below ours when the child is killed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
    // Files the child creates in its temporary folder land inside m_dir, which is removed when the
    // test ends.
    environment.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(child.waitForStarted());
    // Until the preview is made and the restore about to begin.
    QByteArray output;
    while (!output.contains("ready")) {
        QVERIFY2(child.waitForReadyRead(120000), "the child never got ready");
        output += child.readAllStandardOutput();
    }
}

void BackupRestoreCrashTest::startAgain(const QString &where, bool &landed, std::optional<QString> &message)
{
    Started started(m_work);
    const InstallationSnapshot now = started.snapshot();
    // difference returns an empty string when the two snapshots agree.
    const QString fromBefore = now.difference(m_before);
    const QString fromAfter = now.difference(m_after);
    // Both differences cannot be empty at once, because initTestCase checked that before and after
    // differ.
    QVERIFY2(fromBefore.isEmpty() || fromAfter.isEmpty(),
             qPrintable(QStringLiteral("%1: a mix (against before: %2; against after: %3)").arg(where, fromBefore, fromAfter)));
    landed = fromAfter.isEmpty();
    message = started.backup().interruptedRestoreMessage();
    // After a start, no restore journal may be left, whether the restore was rolled back or not.
    QVERIFY2(!QFileInfo::exists(RestoreJournal::defaultPath()), qPrintable(where));
}

void BackupRestoreCrashTest::killedAtACheckpoint_data()
{
    QTest::addColumn<Checkpoint>("checkpoint");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<bool>("landed");
    // Every kill up to and including beforeHistoryCommit must end in the before state, with the
    // restore-failed message at the next start. Only a kill after the history commit ends in the
    // after state.
    QTest::newRow("journal written") << Checkpoint::journalWritten << 1 << false;
    QTest::newRow("first account's notes") << Checkpoint::notesWritten << 1 << false;
    QTest::newRow("second account's notes") << Checkpoint::notesWritten << 2 << false;
    QTest::newRow("own accounts") << Checkpoint::ownAccountsWritten << 1 << false;
    QTest::newRow("registry") << Checkpoint::registryCommitted << 1 << false;
    QTest::newRow("settings") << Checkpoint::settingsWritten << 1 << false;
    QTest::newRow("just before the history commit") << Checkpoint::beforeHistoryCommit << 1 << false;
    QTest::newRow("just after the history commit") << Checkpoint::afterHistoryCommit << 1 << true;
}

void BackupRestoreCrashTest::killedAtACheckpoint()
{
    QFETCH(Checkpoint, checkpoint);
    QFETCH(int, occurrence);
    QFETCH(bool, landed);
    QProcess child;
    startChild(child, checkpoint, occurrence);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(child.waitForFinished(120000));
    // SIGKILL ends the child as a crash, never a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    bool stateLanded = false;
    std::optional<QString> message;
    startAgain(QString::fromLatin1(QTest::currentDataTag()), stateLanded, message);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stateLanded, landed);
    // An installation that landed reports no interrupted restore; one that was put back reports
    // the restore-failed sentence.
    QCOMPARE(message, landed ? std::nullopt : std::optional<QString>(restoreFailedSentence()));
}

void BackupRestoreCrashTest::killedAtRandomMoments()
{
    // A fixed seed: a failure comes back at the same moments when run again.
    QRandomGenerator random(20261213);
    int landedCount = 0, putBackCount = 0;
    for (int kill = 0; kill < 20; ++kill) {
        QProcess child;
        startChild(child);
        if (QTest::currentTestFailed())
            return;
        // Anywhere from the start of the restore to a little after its usual end.
        QTest::qWait(int(random.bounded(qint64(m_restoreMs + m_restoreMs / 5 + 1))));
        // The child may already have finished the restore and exited, in which case it is not
        // killed.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            QVERIFY(child.waitForFinished(120000));
        }
        bool landed = false;
        std::optional<QString> message;
        startAgain(QStringLiteral("kill %1").arg(kill), landed, message);
        if (QTest::currentTestFailed())
            return;
        // Killed before the journal was written, nothing is said.
        if (landed || message)
            QCOMPARE(message, landed ? std::nullopt : std::optional<QString>(restoreFailedSentence()));
        landedCount += landed;
        putBackCount += bool(message);
    }
    qInfo("%d of 20 restores landed; %d were put back at start", landedCount, putBackCount);
}

int main(int argc, char **argv)
{
    // A child needs at least the program, the flag, the root and the backup path; six or more
    // arguments add the checkpoint and occurrence.
    if (argc >= 4 && qstrcmp(argv[1], childFlag) == 0) {
        QCoreApplication app(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
        const int checkpoint = argc >= 6 ? QByteArray(argv[4]).toInt() : -1;
        const int occurrence = argc >= 6 ? QByteArray(argv[5]).toInt() : 0;
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), checkpoint, occurrence);
    }
    // Any other command line runs the test slots.
    QCoreApplication app(argc, argv);
    BackupRestoreCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup_restore_crash.moc"
