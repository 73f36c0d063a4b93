/*
 * Tests EncryptedBackupFolder, which writes backups into a folder that several installations can
 * share, keyed by an owner UUID. Each write stages the bytes, moves them into place, updates a
 * per-owner index and drops entries beyond the retention count, all under a per-owner lock file.
 * Hooks set on the folder (setBeforeIndexWrite, setBeforeStagingMove, setBeforeIndexMove) let
 * tests swap links or files in at each step. The same executable also serves as a child writer:
 * main runs runChild when given childFlag, so killedWriterLeavesAUsableFolder can kill a real
 * process mid-write. The last two tests check LocalFolderBackupDestination's bookmarks and access
 * checks.
 */
#include "core/backup/automatic_backup_error.h"
#include "core/backup/encrypted_backup_folder.h"
#include "core/backup/local_folder_backup_destination.h"
#include "foundation/text_rules.h"
#include "support/caught.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik;
using Folder = EncryptedBackupFolder;
using FolderErrorKind = AutomaticBackupError::Kind;
using OptFolderErrorKind = std::optional<FolderErrorKind>;
using FolderSetup = std::function<void(const QString &folder, const Folder &backups)>;
// Registers the callback type with Qt's metatype system so it can be a QTest data column read back
// with QFETCH.
Q_DECLARE_METATYPE(FolderSetup)

namespace {

// Two fixed ids let one folder hold two installations whose index and lock names differ.
const QUuid owner{QStringLiteral("0A0A0A0A-0000-4000-8000-000000000001")};
const QUuid otherOwner{QStringLiteral("0A0A0A0A-0000-4000-8000-000000000002")};
// main looks for this argument to run the child writer instead of the tests.
const char *const childFlag = "--backup-writer-child";

QByteArray backupBytes(int n)
{
    // A small JSON object whose number makes each backup's bytes, and so its digest, distinct.
    return QByteArray("{\"format\":\"ZorvikEncryptedBackup\",\"n\":") + QByteArray::number(n) + "}";
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Failing to open, truncate or fully write the file aborts the whole run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a never-written index compares equal to an
    // empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the folder holds besides the lock files, which stay once made.
QStringList listing(const QString &folder)
{
    // Hidden and system entries are included, so staging names starting with a dot are seen;
    // sorting by name lets two listings compare as lists.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".lock")); });
    return names;
}

// A missing index comes back as an empty one for who; an index that exists but does not decode for
// who aborts the run.
Folder::Index storedIndex(const QString &folder, const QUuid &who = owner)
{
    const Folder backups(folder, who);
    const QString path = QDir(folder).filePath(backups.indexFileName());
    if (!QFile::exists(path)) {
        Folder::Index empty;
        empty.owner = who;
        return empty;
    }
    const auto index = Folder::Index::decode(readFile(path), who);
    if (!index)
        qFatal("no index");
    return *index;
}

// Writes an index of `entries` for `owner` and a correct file for each entry.
Folder::Entry planted(const QString &folder, double createdAt, int n, const QUuid &id = QUuid::createUuid())
{
    // Writes the bytes under the name the folder gives id and returns an entry whose size and
    // SHA-256 hex digest match them, so the folder sees the file as intact.
    const QByteArray bytes = backupBytes(n);
    writeFile(QDir(folder).filePath(Folder(folder, owner).backupFileName(id)), bytes);
    return Folder::Entry{id, Instant(createdAt), bytes.size(), sha256Hex(bytes)};
}

void writeIndex(const QString &folder, const QList<Folder::Entry> &entries, const QUuid &who = owner)
{
    // Writes only the index; whether the entries' backup files exist is up to the caller.
    Folder::Index index;
    index.owner = who;
    index.entries = entries;
    writeFile(QDir(folder).filePath(Folder(folder, who).indexFileName()), index.encoded());
}

// A valid empty index padded with white space to `n` bytes.
QByteArray indexOfSize(qsizetype n)
{
    Folder::Index index;
    index.owner = owner;
    QByteArray text = index.encoded();
    // n must be at least the encoded length; the trailing spaces keep the JSON valid while
    // bringing it to exactly n bytes.
    return text + QByteArray(n - text.size(), ' ');
}

QStringList stagingFiles(const QString &folder)
{
    // A substring match, so a name without the leading dot is not counted.
    return listing(folder).filter(QStringLiteral(".Zorvik-stage-"));
}

QString stagingName()
{
    // Upper-case UUID text after the prefix is the spelling the folder removes when stale;
    // staleStagingFilesOfOursGo shows a lower-case one is kept.
    return QStringLiteral(".Zorvik-stage-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

OptFolderErrorKind writeError(const Folder &backups, const QByteArray &bytes, int retention = 3)
{
    // Gives the kind of AutomaticBackupError the write threw, or an empty optional when it stored
    // the backup; the result is discarded.
    return caughtKind<AutomaticBackupError>([&] { (void)backups.write(bytes, retention, Instant(1000)); });
}

// Writes n backups one second apart, from `start` on.
void writeBackups(const Folder &backups, int n, double start = 100)
{
    // Retention 10 drops nothing while n is 10 or less, and the one-second steps make each backup
    // newer than the one before.
    for (int i = 0; i < n; ++i)
        (void)backups.write(backupBytes(i), 10, Instant(start + i));
}

// Writes round after round into the folder and reports each stored one on stdout, until killed.
int runChild(const QString &folder)
{
    // Each round writes 2000 copies of backupBytes(round), so every write is large enough for a
    // kill to land inside it.
    const Folder backups(folder, owner);
    for (int round = 0;; ++round) {
        try {
            (void)backups.write(backupBytes(round).repeated(2000), 3, Instant(double(round)));
            // Printed only after write returned, so once the parent reads a line at least one
            // backup is fully stored; fflush sends it through the pipe at once.
            std::printf("%d\n", round);
            std::fflush(stdout);
        } catch (const AutomaticBackupError &) {
            // An error ends the child with status 1; the parent waits for it but never reads the
            // status.
            return 1;
        }
    }
}

} // namespace

// Private slots are the tests; each _data slot fills the rows that its namesake runs.
class BackupFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void retention_data();
    void retention();
    void argumentsRefusedBeforeAnything_data();
    void argumentsRefusedBeforeAnything();
    void olderFilesLeftInPlace_data();
    void olderFilesLeftInPlace();
    void sameDateNewerByIdText();
    void otherInstallationsUntouched();
    void missingIndexNeverDeletes();
    void refusedLeavesFolderAsItWas_data();
    void refusedLeavesFolderAsItWas();
    void lockHeldFailsAtOnce();
    void newFileIsPrivate();
    void aLinkSwappedInAtTheIndexIsReplaced_data();
    void aLinkSwappedInAtTheIndexIsReplaced();
    void aLinkSwappedInAtTheStagingFileIsNeverFollowed_data();
    void aLinkSwappedInAtTheStagingFileIsNeverFollowed();
    void somethingSwappedInAtTheIndexStagingIsRefused_data();
    void somethingSwappedInAtTheIndexStagingIsRefused();
    void staleStagingFilesOfOursGo();
    void aKilledBackupsStagingFileMakesRoom();
    void killedWriterLeavesAUsableFolder();
    void startAccess_data();
    void startAccess();
    void bookmarks();
};

void BackupFolderTest::retention_data()
{
    QTest::addColumn<int>("retention");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("remaining");
    // Columns are retention, backups written first, and entries expected after one more write: 5
    // over 2 keeps both plus the new one, and 3 over none leaves just the new one.
    QTest::newRow("3 over 5") << 3 << 5 << 3;
    QTest::newRow("5 over 2") << 5 << 2 << 3;
    QTest::newRow("10 over 12") << 10 << 12 << 10;
    QTest::newRow("3 over none") << 3 << 0 << 1;
}

void BackupFolderTest::retention()
{
    QFETCH(int, retention);
    QFETCH(int, earlier);
    QFETCH(int, remaining);
    QTemporaryDir dir;
    const Folder backups(dir.path(), owner);
    writeBackups(backups, earlier);
    // The earlier entries in index order, which writeBackups made oldest first.
    const QList<Folder::Entry> before = storedIndex(dir.path()).entries;

    // Instant 500 is newer than all earlier backups (100 onward), so the new entry ends up last.
    const Folder::Result result = backups.write(backupBytes(99), retention, Instant(500));
    QVERIFY(!result.cleanupWarning);
    const Folder::Index index = storedIndex(dir.path());
    QCOMPARE(index.entries.size(), remaining);
    QCOMPARE(backups.backupFileName(index.entries.last().id), result.filename);
    QCOMPARE(readFile(QDir(dir.path()).filePath(result.filename)), backupBytes(99));
    // The newest earlier ones stay, in their order; the files of the others are gone.
    const QList<Folder::Entry> kept = before.mid(before.size() - (remaining - 1));
    QCOMPARE(index.entries.first(remaining - 1), kept);
    for (const Folder::Entry &entry : before)
        QCOMPARE(QFile::exists(QDir(dir.path()).filePath(backups.backupFileName(entry.id))), kept.contains(entry));
    // No staging file is left once a write succeeds.
    QVERIFY(!listing(dir.path()).join(u' ').contains(QStringLiteral("Zorvik-stage")));
}

void BackupFolderTest::argumentsRefusedBeforeAnything_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("retention");
    // Retention 4 and 0 are refused, while 3, 5 and 10 pass in other tests; an empty backup and
    // one byte over maximumBackupBytes are refused too.
    QTest::newRow("retention 4") << backupBytes(1) << 4;
    QTest::newRow("retention 0") << backupBytes(1) << 0;
    QTest::newRow("empty") << QByteArray() << 3;
    QTest::newRow("a byte over 160 MiB") << QByteArray(Folder::maximumBackupBytes + 1, 'x') << 3;
}

void BackupFolderTest::argumentsRefusedBeforeAnything()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, retention);
    QTemporaryDir dir;
    QCOMPARE(writeError(Folder(dir.path(), owner), bytes, retention), OptFolderErrorKind(FolderErrorKind::write));
    // The folder stays empty, with no lock file either, so arguments are checked before the lock
    // is taken.
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

void BackupFolderTest::olderFilesLeftInPlace_data()
{
    QTest::addColumn<FolderSetup>("tamper");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("entryStays");
    // Path of the first listed entry, the oldest, which retention 3 makes due on the next write.
    const auto oldest = [](const QString &folder, const Folder &backups) {
        return QDir(folder).filePath(backups.backupFileName(storedIndex(folder).entries.first().id));
    };
    // Each of these tampers leaves something at the oldest entry's name that differs from its
    // recorded size and digest, or is not a regular file; the folder must leave it, keep the entry
    // and warn.
    QTest::newRow("other bytes of the same size") << FolderSetup([=](const QString &f, const Folder &b) {
        QByteArray bytes = readFile(oldest(f, b));
        bytes[2] = 'X';
        writeFile(oldest(f, b), bytes);
    }) << true << true;
    QTest::newRow("truncated") << FolderSetup([=](const QString &f, const Folder &b) {
        writeFile(oldest(f, b), readFile(oldest(f, b)).chopped(1));
    }) << true << true;
    QTest::newRow("link to a valid backup") << FolderSetup([=](const QString &f, const Folder &b) {
        const QString path = oldest(f, b);
        QFile::rename(path, path + QStringLiteral(".moved"));
        QVERIFY(QFile::link(path + QStringLiteral(".moved"), path));
    }) << true << true;
    QTest::newRow("dangling link") << FolderSetup([=](const QString &f, const Folder &b) {
        const QString path = oldest(f, b);
        QFile::remove(path);
        QVERIFY(QFile::link(QStringLiteral("nowhere"), path));
    }) << true << true;
    QTest::newRow("folder in its place") << FolderSetup([=](const QString &f, const Folder &b) {
        const QString path = oldest(f, b);
        QFile::remove(path);
        QVERIFY(QDir().mkdir(path));
    }) << true << true;
    // A file already gone only loses its entry, with no warning.
    QTest::newRow("already deleted") << FolderSetup([=](const QString &f, const Folder &b) { QFile::remove(oldest(f, b)); })
                                     << false << false;
    QTest::newRow("untouched") << FolderSetup([](const QString &, const Folder &) {}) << false << false;
}

void BackupFolderTest::olderFilesLeftInPlace()
{
    QFETCH(FolderSetup, tamper);
    QFETCH(bool, warning);
    QFETCH(bool, entryStays);
    QTemporaryDir dir;
    const Folder backups(dir.path(), owner);
    writeBackups(backups, 3);
    // Captured before tampering, as the entry the next write tries to remove.
    const Folder::Entry oldest = storedIndex(dir.path()).entries.first();
    const QString path = QDir(dir.path()).filePath(backups.backupFileName(oldest.id));
    tamper(dir.path(), backups);
    const QStringList before = listing(dir.path());

    // Three backups under retention 3 make the oldest due, so a kept entry means 4 entries and a
    // removed one means 3.
    QCOMPARE(backups.write(backupBytes(9), 3, Instant(500)).cleanupWarning, warning);
    const Folder::Index index = storedIndex(dir.path());
    QCOMPARE(index.entries.contains(oldest), entryStays);
    QCOMPARE(index.entries.size(), entryStays ? 4 : 3);
    // What was left in place is exactly as it was.
    QCOMPARE(listing(dir.path()).contains(QFileInfo(path).fileName()), entryStays);
    for (const QString &name : before) {
        if (name != QFileInfo(path).fileName())
            QVERIFY2(listing(dir.path()).contains(name), qPrintable(name));
    }
}

void BackupFolderTest::sameDateNewerByIdText()
{
    QTemporaryDir dir;
    // Two ids whose text starts with 1 and with F, for two entries with the same date.
    const QUuid low(QStringLiteral("10000000-0000-4000-8000-000000000000"));
    const QUuid high(QStringLiteral("F0000000-0000-4000-8000-000000000000"));
    const Folder::Entry newest = planted(dir.path(), 300, 1);
    const Folder::Entry tieLow = planted(dir.path(), 200, 2, low);
    const Folder::Entry tieHigh = planted(dir.path(), 200, 3, high);
    // The index is written out of date order, so the outcome cannot come from stored order.
    writeIndex(dir.path(), {tieHigh, newest, tieLow});
    // The new backup is older than every other and still stays.
    const Folder::Result result = Folder(dir.path(), owner).write(backupBytes(4), 3, Instant(10));
    QVERIFY(!result.cleanupWarning);
    const QList<Folder::Entry> entries = storedIndex(dir.path()).entries;
    QCOMPARE(entries.size(), 3);
    // Of the two entries at 200, the one with the higher id text is dropped and the lower one
    // stays, along with the one at 300; the new backup at 10 stays though it is the oldest.
    QVERIFY(entries.contains(newest) && entries.contains(tieLow) && !entries.contains(tieHigh));
    QVERIFY(QFile::exists(QDir(dir.path()).filePath(result.filename)));
}

void BackupFolderTest::otherInstallationsUntouched()
{
    QTemporaryDir dir;
    const Folder mine(dir.path(), owner);
    const Folder theirs(dir.path(), otherOwner);
    // Their four backups and a file under a name neither index lists are snapshotted with their
    // bytes before we write.
    writeBackups(theirs, 4);
    writeFile(dir.filePath(QStringLiteral("Zorvik-zaloha-2026-01-01.json")), "{}");
    const QStringList before = listing(dir.path());
    QMap<QString, QByteArray> contents;
    for (const QString &name : before)
        contents.insert(name, readFile(dir.filePath(name)));
    // Their writer holds its lock meanwhile: ours is another file.
    const int theirLock = ::open(QFile::encodeName(dir.filePath(theirs.lockFileName())).constData(), O_RDWR);
    QVERIFY(theirLock >= 0 && ::flock(theirLock, LOCK_EX | LOCK_NB) == 0);

    // Five writes of ours run while their lock is held, so ours does not wait on theirs.
    writeBackups(mine, 5);
    for (const QString &name : before)
        QCOMPARE(readFile(dir.filePath(name)), contents.value(name));
    QCOMPARE(storedIndex(dir.path(), otherOwner).entries.size(), 4);
    QCOMPARE(storedIndex(dir.path()).entries.size(), 5);
    ::close(theirLock);
}

void BackupFolderTest::missingIndexNeverDeletes()
{
    QTemporaryDir dir;
    const Folder backups(dir.path(), owner);
    writeBackups(backups, 4);
    // Removing the index leaves four backup files that no index lists.
    QVERIFY(QFile::remove(dir.filePath(backups.indexFileName())));
    const QStringList before = listing(dir.path());

    // With retention 3, the fresh index holds only the new entry; none of the four unlisted files
    // is removed, and no warning is raised.
    const Folder::Result result = backups.write(backupBytes(9), 3, Instant(500));
    QVERIFY(!result.cleanupWarning);
    QCOMPARE(storedIndex(dir.path()).entries.size(), 1);
    for (const QString &name : before)
        QVERIFY(listing(dir.path()).contains(name));
}

void BackupFolderTest::refusedLeavesFolderAsItWas_data()
{
    QTest::addColumn<FolderSetup>("setup");
    QTest::addColumn<OptFolderErrorKind>("error");
    // Entries with new ids and a digest of 64 'a', with no backup files behind them.
    const auto entries = [](int n) {
        return FolderSetup([n](const QString &f, const Folder &) {
            QList<Folder::Entry> list;
            for (int i = 0; i < n; ++i)
                list.append(Folder::Entry{QUuid::createUuid(), Instant(i), 10, QString(64, u'a')});
            writeIndex(f, list);
        });
    };
    const auto oneEntry = [](Folder::Entry entry) {
        return FolderSetup([entry](const QString &f, const Folder &) { writeIndex(f, {entry}); });
    };
    const auto indexText = [](const QByteArray &text) {
        return FolderSetup([text](const QString &f, const Folder &b) { writeFile(QDir(f).filePath(b.indexFileName()), text); });
    };
    // Well formed on its own: size 10 and a lower-case digest of 64 hex digits.
    const Folder::Entry valid{QUuid::createUuid(), Instant(100), 10, QString(64, u'a')};
    // The latest createdAt the index accepts; one second later is refused.
    const Instant latest = Instant::fromUnixSeconds(7'258'118'400);
    const OptFolderErrorKind ok;
    const OptFolderErrorKind index(FolderErrorKind::index);
    // 999 entries pass and 1000 are refused; exactly 1 MiB (1'048'576 bytes) passes and one byte
    // more is refused.
    QTest::newRow("999 entries") << entries(999) << ok;
    QTest::newRow("1000 entries") << entries(1000) << index;
    QTest::newRow("1 MiB and a byte") << indexText(indexOfSize(1'048'577)) << index;
    QTest::newRow("1 MiB") << indexText(indexOfSize(1'048'576)) << ok;
    // Refused as index: a repeated id, another owner's index at our name, a wrong format,
    // truncated JSON, an empty file, an upper-case digest, size 0, and size 167'772'161, which is
    // 160 × 1'048'576 + 1.
    QTest::newRow("same id twice") << FolderSetup([=](const QString &f, const Folder &) { writeIndex(f, {valid, valid}); }) << index;
    QTest::newRow("other owner") << FolderSetup([=](const QString &f, const Folder &b) {
        Folder::Index other;
        other.owner = otherOwner;
        other.entries = {valid};
        writeFile(QDir(f).filePath(b.indexFileName()), other.encoded());
    }) << index;
    QTest::newRow("other format") << indexText(QByteArray("{\"entries\":[],\"format\":\"Index\",\"owner\":\"")
                                               + owner.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\"}")
                                  << index;
    // An owner spelled in lower case is still accepted, so owner text is matched without regard to
    // case.
    QTest::newRow("lower-case owner") << indexText(QByteArray("{\"entries\":[],\"format\":\"ZorvikAutomaticBackupIndex\",\"owner\":\"")
                                                   + owner.toString(QUuid::WithoutBraces).toLatin1() + "\"}")
                                      << ok;
    QTest::newRow("not JSON") << indexText("{\"entries\":") << index;
    QTest::newRow("empty file") << indexText(QByteArray()) << index;
    QTest::newRow("digest in capitals") << oneEntry({valid.id, valid.createdAt, 10, QString(64, u'A')}) << index;
    QTest::newRow("size 0") << oneEntry({valid.id, valid.createdAt, 0, valid.digest}) << index;
    QTest::newRow("size over 160 MiB") << oneEntry({valid.id, valid.createdAt, 167'772'161, valid.digest}) << index;
    QTest::newRow("dated 2200") << oneEntry({valid.id, latest, 10, valid.digest}) << ok;
    QTest::newRow("dated a second after 2200") << oneEntry({valid.id, latest.addingSeconds(1), 10, valid.digest}) << index;
    // An index that is a link, even to a valid index, or a dangling link, or a folder is refused
    // as index.
    QTest::newRow("index is a link") << FolderSetup([=](const QString &f, const Folder &b) {
        writeIndex(f, {valid});
        QFile::rename(QDir(f).filePath(b.indexFileName()), QDir(f).filePath(QStringLiteral("real.json")));
        QVERIFY(QFile::link(QStringLiteral("real.json"), QDir(f).filePath(b.indexFileName())));
    }) << index;
    QTest::newRow("index is a dangling link") << FolderSetup([=](const QString &f, const Folder &b) {
        QVERIFY(QFile::link(QStringLiteral("nowhere.json"), QDir(f).filePath(b.indexFileName())));
    }) << index;
    QTest::newRow("index is a folder") << FolderSetup([=](const QString &f, const Folder &b) {
        QVERIFY(QDir(f).mkdir(b.indexFileName()));
    }) << index;
    // Anything but a file at the lock's name is refused with the folder kind instead.
    QTest::newRow("folder at the lock's name") << FolderSetup([](const QString &f, const Folder &b) {
        QVERIFY(QDir(f).mkdir(b.lockFileName()));
    }) << OptFolderErrorKind(FolderErrorKind::folder);
    QTest::newRow("link at the lock's name") << FolderSetup([](const QString &f, const Folder &b) {
        QVERIFY(QFile::link(QStringLiteral("elsewhere.lock"), QDir(f).filePath(b.lockFileName())));
    }) << OptFolderErrorKind(FolderErrorKind::folder);
}

void BackupFolderTest::refusedLeavesFolderAsItWas()
{
    QFETCH(FolderSetup, setup);
    QFETCH(OptFolderErrorKind, error);
    QTemporaryDir dir;
    const Folder backups(dir.path(), owner);
    setup(dir.path(), backups);
    const QStringList before = listing(dir.path());
    // Read before the write; empty when there is no index file.
    const QByteArray indexBefore = readFile(dir.filePath(backups.indexFileName()));
    QCOMPARE(writeError(backups, backupBytes(1), 10), error);
    // Passing rows only need no error; refused rows must leave the names and the index bytes as
    // they were.
    if (error) {
        // Nothing new, nothing gone, the index as it was.
        QCOMPARE(listing(dir.path()), before);
        QCOMPARE(readFile(dir.filePath(backups.indexFileName())), indexBefore);
    }
}

void BackupFolderTest::lockHeldFailsAtOnce()
{
    QTemporaryDir dir;
    const Folder backups(dir.path(), owner);
    // A QLockFile in this process holds the lock file; tryLock(0) takes it without waiting.
    QLockFile other(dir.filePath(backups.lockFileName()));
    QVERIFY(other.tryLock(0));
    const QStringList before = listing(dir.path());
    // The write fails with write at once rather than waiting, and adds nothing to the folder.
    QCOMPARE(writeError(backups, backupBytes(1)), OptFolderErrorKind(FolderErrorKind::write));
    QCOMPARE(listing(dir.path()), before);
    other.unlock();
    // Once unlocked, the same write succeeds.
    QCOMPARE(writeError(backups, backupBytes(1)), OptFolderErrorKind());
}

void BackupFolderTest::newFileIsPrivate()
{
    QTemporaryDir dir;
    const Folder backups(dir.path(), owner);
    const Folder::Result result = backups.write(backupBytes(1), 3, Instant(1));
    const QFile::Permissions owned = QFile::ReadOwner | QFile::WriteOwner;
    // QFile::permissions adds the User bits for the current user, who owns these files here; after
    // masking them, backup, index and lock show exactly owner read and write.
    QCOMPARE(QFile::permissions(dir.filePath(result.filename)) & ~(QFile::ReadUser | QFile::WriteUser), owned);
    QCOMPARE(QFile::permissions(dir.filePath(backups.indexFileName())) & ~(QFile::ReadUser | QFile::WriteUser), owned);
    QCOMPARE(QFile::permissions(dir.filePath(backups.lockFileName())) & ~(QFile::ReadUser | QFile::WriteUser), owned);
    // A missing or non-folder place refuses at the lock.
    QCOMPARE(writeError(Folder(dir.filePath(QStringLiteral("nothing")), owner), backupBytes(1)), OptFolderErrorKind(FolderErrorKind::folder));
    // A path that is an existing regular file is refused the same way.
    QCOMPARE(writeError(Folder(dir.filePath(result.filename), owner), backupBytes(1)), OptFolderErrorKind(FolderErrorKind::folder));
}

void BackupFolderTest::aLinkSwappedInAtTheIndexIsReplaced_data()
{
    QTest::addColumn<bool>("indexBefore");
    // Without an earlier backup the link stands where no index was; with one, it replaces an
    // existing index.
    QTest::newRow("first backup") << false;
    QTest::newRow("an index there") << true;
}

// Someone else who writes into the folder puts a link at the index's name while a backup
// runs: the link is replaced, never the file it points at.
void BackupFolderTest::aLinkSwappedInAtTheIndexIsReplaced()
{
    QFETCH(bool, indexBefore);
    QTemporaryDir dir;
    // Backups go in a subfolder, so the victim file lies outside it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
    const QString folder = dir.filePath(QStringLiteral("backups"));
    const QString victim = dir.filePath(QStringLiteral("theirs.txt"));
    writeFile(victim, "not yours");
    Folder backups(folder, owner);
    if (indexBefore)
        writeBackups(backups, 1);
    const QString indexPath = QDir(folder).filePath(backups.indexFileName());
    // Runs just before the folder writes its index and puts a link to the victim at the index's
    // name.
    backups.setBeforeIndexWrite([&] {
        QFile::remove(indexPath);
        QVERIFY(QFile::link(victim, indexPath));
    });
    const Folder::Result result = backups.write(backupBytes(7), 3, Instant(500));
    // The victim keeps its bytes, and the index name holds a regular file that decodes as ours
    // with one more entry.
    QCOMPARE(readFile(victim), QByteArray("not yours"));
    QVERIFY(!QFileInfo(indexPath).isSymLink());
    const auto index = Folder::Index::decode(readFile(indexPath), owner);
    QVERIFY(index);
    QCOMPARE(index->entries.size(), indexBefore ? 2 : 1);
    QVERIFY(QFile::exists(QDir(folder).filePath(result.filename)));
    QCOMPARE(listing(folder).filter(QStringLiteral(".Zorvik-stage-")), QStringList());
}

void BackupFolderTest::aLinkSwappedInAtTheStagingFileIsNeverFollowed_data()
{
    QTest::addColumn<bool>("toFolder");
    QTest::newRow("a link to someone's file") << false;
    QTest::newRow("a link to someone's folder") << true;
}

// Someone else who writes into the folder swaps a link in at the staging name just
// before the move: what it points at keeps its mode and bytes, whatever becomes of
// this backup.
void BackupFolderTest::aLinkSwappedInAtTheStagingFileIsNeverFollowed()
{
    QFETCH(bool, toFolder);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
    const QString folder = dir.filePath(QStringLiteral("backups"));
    // The victim lies outside the backup folder, with a known mode so any change made through the
    // link would show.
    const QString victim = dir.filePath(QStringLiteral("theirs"));
    if (toFolder)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("theirs")));
    else
        writeFile(victim, "not yours");
    QVERIFY(::chmod(QFile::encodeName(victim).constData(), toFolder ? 0755 : 0644) == 0);
    const int victimMode = fileMode(victim);
    Folder backups(folder, owner);
    // The hook gets the staging file's name and replaces the staged file with a link just before
    // the move into place.
    backups.setBeforeStagingMove([&](const QString &name) {
        const QString staging = QDir(folder).filePath(name);
        QVERIFY(QFile::remove(staging));
        QVERIFY(QFile::link(victim, staging));
    });
    std::optional<Folder::Result> result;
    const OptFolderErrorKind error =
        caughtKind<AutomaticBackupError>([&] { result = backups.write(backupBytes(7), 3, Instant(500)); });

    // Whatever the outcome, the victim keeps its mode and, when it is a file, its bytes, and no
    // staging file remains.
    QCOMPARE(fileMode(victim), victimMode);
    if (!toFolder)
        QCOMPARE(readFile(victim), QByteArray("not yours"));
    QCOMPARE(stagingFiles(folder), QStringList());
    // A refusal must be the write kind and leave no backup, index or staging file; lock files are
    // not listed.
    if (error) {
        QCOMPARE(error, OptFolderErrorKind(FolderErrorKind::write));
        QCOMPARE(listing(folder), QStringList());
    } else {
        // Stored, then as a file of its own with the bytes given.
        const QString stored = QDir(folder).filePath(result->filename);
        // On success, the stored name must be a regular file with the given bytes, not the link.
        QVERIFY(!QFileInfo(stored).isSymLink());
        QCOMPARE(readFile(stored), backupBytes(7));
    }
}

void BackupFolderTest::somethingSwappedInAtTheIndexStagingIsRefused_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("atMove");
    // link picks a link or a copy of the victim; earlier is how many backups come first; atMove is
    // which call of the index-move hook tampers. With 3 earlier and retention 3, the first move
    // carries the new entry and the second the index after clean-up.
    QTest::newRow("a link, with the new entry") << true << 3 << 1;
    QTest::newRow("someone's index, with the new entry") << false << 3 << 1;
    QTest::newRow("a link, with the first entry") << true << 0 << 1;
    QTest::newRow("a link, after the clean-up") << true << 3 << 2;
}

// Someone else who writes into the folder swaps a link or a file of theirs in at the
// index's staging name just before the move: the index stays the last one this
// installation wrote, and what was swapped in is neither followed nor listed.
void BackupFolderTest::somethingSwappedInAtTheIndexStagingIsRefused()
{
    QFETCH(bool, link);
    QFETCH(int, earlier);
    QFETCH(int, atMove);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
    const QString folder = dir.filePath(QStringLiteral("backups"));
    // Valid as an index of ours, but listing nothing.
    const QString victim = dir.filePath(QStringLiteral("theirs.json"));
    // The victim is a valid empty index of ours, so only its bytes, not a decode failure, would
    // show it had been written through.
    Folder::Index empty;
    empty.owner = owner;
    writeFile(victim, empty.encoded());
    Folder backups(folder, owner);
    writeBackups(backups, earlier);
    const QString indexPath = QDir(folder).filePath(backups.indexFileName());
    const QByteArray indexBefore = readFile(indexPath);
    const QStringList before = listing(folder);
    // Counts the hook's calls, so the test can check how many moves happened.
    int moves = 0;
    backups.setBeforeIndexMove([&](const QString &name) {
        if (++moves != atMove)
            return;
        const QString staging = QDir(folder).filePath(name);
        QVERIFY(QFile::remove(staging));
        QVERIFY(link ? QFile::link(victim, staging) : QFile::copy(victim, staging));
    });
    std::optional<Folder::Result> result;
    const OptFolderErrorKind error =
        caughtKind<AutomaticBackupError>([&] { result = backups.write(backupBytes(7), 3, Instant(500)); });

    // The victim is never written, and the index name is never left as a link.
    QCOMPARE(readFile(victim), empty.encoded());
    QVERIFY(!QFileInfo(indexPath).isSymLink());
    QCOMPARE(stagingFiles(folder), QStringList());
    if (atMove == 1) {
        // Refused: the new backup is gone and the old index is as it was.
        QCOMPARE(error, OptFolderErrorKind(FolderErrorKind::write));
        QCOMPARE(readFile(indexPath), indexBefore);
        QCOMPARE(listing(folder), before);
    } else {
        // Stored, with the index as written with the new entry: the oldest is still
        // listed though its file went, and the next clean-up drops it.
        QCOMPARE(error, OptFolderErrorKind());
        QVERIFY(result->cleanupWarning);
        const QList<Folder::Entry> entries = storedIndex(folder).entries;
        // earlier + 1 entries, 4 here: the index from the first move stayed in place.
        QCOMPARE(entries.size(), earlier + 1);
        QCOMPARE(backups.backupFileName(entries.last().id), result->filename);
        QVERIFY(QFile::exists(QDir(folder).filePath(result->filename)));
    }
    // After a refusal at the first move, no second move is made; with atMove 2 there are exactly
    // two.
    QCOMPARE(moves, atMove);
}

// A killed or refused backup leaves its staging file; the next one removes this user's
// own that no writer holds, and nothing else.
void BackupFolderTest::staleStagingFilesOfOursGo()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
    const QString folder = dir.filePath(QStringLiteral("backups"));
    // Builds a path inside the backup folder.
    const auto at = [&](const QString &name) { return QDir(folder).filePath(name); };
    const QString victim = dir.filePath(QStringLiteral("theirs.txt"));
    writeFile(victim, "not yours");
    QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0644) == 0);

    // Two stale staging files of ours that nobody holds, one large and one empty; both must go.
    const QString killed = stagingName();
    const QString refused = stagingName();
    writeFile(at(killed), backupBytes(1).repeated(1000));
    writeFile(at(refused), QByteArray());
    QStringList kept;
    const QString link = stagingName();
    // These must stay: a link, a folder, a FIFO, a lower-case UUID, a name that is no UUID, and
    // one without the leading dot.
    QVERIFY(QFile::link(victim, at(link)));
    const QString folderThere = stagingName();
    QVERIFY(QDir(folder).mkdir(folderThere));
    const QString fifo = stagingName();
    QVERIFY(::mkfifo(QFile::encodeName(at(fifo)).constData(), 0600) == 0);
    const QString lowerCase = QStringLiteral(".Zorvik-stage-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    kept << link << folderThere << fifo << lowerCase << QStringLiteral(".Zorvik-stage-notes.txt")
         << QStringLiteral("Zorvik-stage-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // mid(3) skips the link, folder and FIFO and gives the three remaining names regular files.
    for (const QString &name : kept.mid(3))
        writeFile(at(name), "keep me");
    // Another writer is still at work on this one.
    const QString inUse = stagingName();
    writeFile(at(inUse), "half");
    // Locked with flock on an open descriptor until after the write, as a writer still at work
    // would hold it.
    const int held = ::open(QFile::encodeName(at(inUse)).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX | LOCK_NB) == 0);
    kept << inUse;
    // Another user's, where this test may give a file away.
    const QString othersFile = stagingName();
    writeFile(at(othersFile), "theirs");
    // Giving the file to another user succeeds only with enough privilege; when it fails, the file
    // is removed and that case is skipped.
    if (::chown(QFile::encodeName(at(othersFile)).constData(), 65534, 65534) == 0)
        kept << othersFile;
    else
        QFile::remove(at(othersFile));

    const Folder backups(folder, owner);
    const Folder::Result result = backups.write(backupBytes(2), 3, Instant(10));
    ::close(held);

    QVERIFY(!result.cleanupWarning);
    QStringList left = stagingFiles(folder);
    // Only names with the dotted prefix are compared, so the name without the dot is left out here
    // and checked by the loop below.
    QStringList expected = kept.filter(QStringLiteral(".Zorvik-stage-"));
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    for (const QString &name : kept)
        QVERIFY2(QFileInfo(at(name)).isSymLink() || QFileInfo::exists(at(name)), qPrintable(name));
    QVERIFY(QFileInfo(at(link)).isSymLink());
    QCOMPARE(readFile(victim), QByteArray("not yours"));
    // The victim keeps its bytes and mode 0644.
    QCOMPARE(fileMode(victim), 0644);
    QCOMPARE(readFile(at(inUse)), QByteArray("half"));
    QVERIFY(QFile::exists(at(result.filename)));
}

// A backup killed while staging leaves its staging file, which may hold the room the
// next one needs: it goes before the next one stages, not only after one was stored.
void BackupFolderTest::aKilledBackupsStagingFileMakesRoom()
{
    QTemporaryDir dir;
    Folder backups(dir.path(), owner);
    writeBackups(backups, 1);
    const QString killed = stagingName();
    // A large leftover staging file of ours that nobody holds.
    writeFile(dir.filePath(killed), backupBytes(2).repeated(1000));
    // A full disk: the new staging file cannot be written while the old one is there.
    backups.setBeforeStagingMove([&](const QString &name) {
        // While the killed file still exists at move time, the new staging file is deleted, so the
        // move fails.
        if (QFile::exists(dir.filePath(killed)))
            QVERIFY(QFile::remove(dir.filePath(name)));
    });

    // Success shows the leftover was removed before the new one was staged.
    QCOMPARE(writeError(backups, backupBytes(3)), OptFolderErrorKind());
    QCOMPARE(storedIndex(dir.path()).entries.size(), 2);
    QCOMPARE(stagingFiles(dir.path()), QStringList());
}

void BackupFolderTest::killedWriterLeavesAUsableFolder()
{
    QTemporaryDir dir;
    // The seed is logged so a failing run's kill timings can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u", seed);
    const Folder backups(dir.path(), owner);
    for (int kill = 0; kill < 20; ++kill) {
        QProcess child;
        // Starts this same executable in child mode on the same folder.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childFlag), dir.path()});
        QVERIFY(child.waitForStarted());
        // Waits up to 60 s for the first line, which means one backup is stored.
        QVERIFY2(child.waitForReadyRead(60000), "the writer never stored a backup");
        // Then waits 0 to 59 ms at random before the kill, so kills land at varying points of
        // later writes.
        QTest::qWait(int(random.bounded(0, 60)));
        child.kill();
        QVERIFY(child.waitForFinished());

        // The index always loads, and every file it lists that exists is whole.
        const QByteArray indexText = readFile(dir.filePath(backups.indexFileName()));
        const auto index = Folder::Index::decode(indexText, owner);
        QVERIFY2(index, indexText.left(200).constData());
        QVERIFY(!index->entries.isEmpty());
        for (const Folder::Entry &entry : index->entries) {
            const QString path = dir.filePath(backups.backupFileName(entry.id));
            // Missing files are allowed; only a file that exists must match its entry's size and
            // digest.
            if (!QFile::exists(path))
                continue;
            const QByteArray bytes = readFile(path);
            QCOMPARE(bytes.size(), entry.size);
            QCOMPARE(sha256Hex(bytes), entry.digest);
        }
        // The lock of the killed writer is taken over, and what it was staging goes.
        QVERIFY(!backups.write(backupBytes(1000 + kill), 3, Instant(1e6 + kill)).filename.isEmpty());
        QCOMPARE(stagingFiles(dir.path()), QStringList());
    }
}

void BackupFolderTest::startAccess_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("granted");
    QTest::newRow("the folder") << QStringLiteral("backups") << true;
    // Only the real folder is granted; a link to it, a file and a missing name are refused.
    QTest::newRow("a link to it") << QStringLiteral("link") << false;
    QTest::newRow("a file") << QStringLiteral("file") << false;
    QTest::newRow("nothing") << QStringLiteral("nothing") << false;
}

void BackupFolderTest::startAccess()
{
    QFETCH(QString, place);
    QFETCH(bool, granted);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("backups")), dir.filePath(QStringLiteral("link"))));
    writeFile(dir.filePath(QStringLiteral("file")), "x");
    LocalFolderBackupDestination access;
    // A bookmark of the real folder resolves to a location that is not stale.
    const auto resolved = access.resolve(access.makeBookmark(dir.filePath(QStringLiteral("backups"))));
    QVERIFY(!resolved.stale);
    BackupLocation location = resolved.location;
    // Keeps the rest of the resolved location but points its path at the row's sibling name.
    location.path = QFileInfo(location.path).dir().filePath(place);
    QCOMPARE(access.startAccess(location), granted);
    // Just picked, the same checks without a filesystem to compare.
    QCOMPARE(access.startAccess({location.path, QString()}), granted);
}

void BackupFolderTest::bookmarks()
{
    QTemporaryDir dir;
    LocalFolderBackupDestination access;
    QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("link"))));
    // The bookmark keeps where the folder really is.
    const auto resolved = access.resolve(access.makeBookmark(dir.filePath(QStringLiteral("link"))));
    // A bookmark made through a link resolves to the canonical path of the real folder.
    QCOMPARE(resolved.location.path, QFileInfo(dir.path()).canonicalFilePath());
    QVERIFY(access.startAccess(resolved.location));
    // Another filesystem root: the drive it was on is not mounted there now.
    QVERIFY(!access.startAccess({resolved.location.path, QStringLiteral("/media/zorvik-usb")}));
    // A missing folder cannot be bookmarked, and data whose path is not a string, or empty data,
    // cannot be resolved; each gives the folder kind.
    QCOMPARE(caughtKind<AutomaticBackupError>([&] { access.makeBookmark(dir.filePath(QStringLiteral("nothing"))); }),
             OptFolderErrorKind(FolderErrorKind::folder));
    QCOMPARE(caughtKind<AutomaticBackupError>([&] { access.resolve("{\"path\":1}"); }), OptFolderErrorKind(FolderErrorKind::folder));
    QCOMPARE(caughtKind<AutomaticBackupError>([&] { access.resolve(QByteArray()); }), OptFolderErrorKind(FolderErrorKind::folder));
}

int main(int argc, char **argv)
{
    // Child mode needs exactly the flag and a folder; any other arguments run the tests.
    if (argc == 3 && qstrcmp(argv[1], childFlag) == 0) {
        // An application object exists in either mode before any other Qt work.
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    BackupFolderTest test;
    // qExec gets all arguments, so test selection and options work as usual.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup_folder.moc"
