// The backup and restore card without widgets: what it offers in each state, the name it
// proposes, the sentences of its failures, and reading a picked file up to the unlock
// sheet or the preview, over a real installation that no opening may change.
#include "backup_test_data.h"
#include "core/backup/automatic_backup_error.h"
#include "core/backup/backup_error.h"
#include "core/backup/backup_settings_card_content.h"
#include "core/backup/encrypted_backup_codec.h"
#include "foundation/local_date_time_text.h"
#include "support/backup/backup_installation.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>

using namespace zorvik;
using namespace zorvik::backuptest;
using SettingsCardContent = BackupSettingsCardContent;

namespace {

// Lays out the file a test picks at the given path.
using MakeFile = std::function<bool(const QString &path)>;

// The sentences are built once from the error kinds and compared whole against what the card
// returns.
const QString invalidFileSentence = BackupError(BackupError::Kind::invalidFile).message();
const QString tooLargeSentence = BackupError(BackupError::Kind::tooLarge).message();

// A file of `size` bytes: the envelope's format object, then spaces up to the size.
bool writeSpacedEnvelope(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The head is 34 bytes, so the loop below adds size − 34 spaces.
    const QByteArray head = R"({"format":"ZorvikEncryptedBackup"})";
    if (file.write(head) != head.size())
        return false;
    const QByteArray spaces(1 << 20, ' ');
    // Spaces are written in 1 MiB chunks, and min trims the last one so the file ends at exactly
    // `size`. For example, with size = 3 MiB the writes are 1 MiB, 1 MiB and 1 MiB − 34. If size
    // is at most the head's length, only the head is written.
    for (qint64 left = size - head.size(); left > 0; left -= spaces.size()) {
        if (file.write(spaces.constData(), std::min<qint64>(left, spaces.size())) < 0)
            return false;
    }
    return true;
}

// A file of `size` bytes that takes no room on the disk.
bool writeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    // Resizing extends the file with zero bytes. The rows using this expect the too-large
    // sentence, so opening must reject the file by its size; reading 4 GiB of zeros would not be
    // acceptable.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

// Registered so that a std::function can travel through a QTest data column.
Q_DECLARE_METATYPE(MakeFile)

class BackupCardContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offersByReadiness_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<bool>("syncing");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("syncLine");
        // The rows show what each offer needs. Save needs stores, an account and no sync; open
        // needs stores and no sync; the sync line follows syncing alone.
        QTest::newRow("ready with an account") << true << true << false << true << true << false;
        // A restore into an empty installation is allowed.
        QTest::newRow("no local account") << true << false << false << false << true << false;
        QTest::newRow("synchronising") << true << true << true << false << false << true;
        QTest::newRow("stores missing") << false << true << false << false << false << false;
        QTest::newRow("stores missing while synchronising") << false << false << true << false << false << true;
    }
    void offersByReadiness()
    {
        QFETCH(bool, ready);
        QFETCH(bool, hasAccount);
        QFETCH(bool, syncing);
        // No last save time is given, so no last-save line may appear in any readiness state.
        const SettingsCardContent content = SettingsCardContent::make({ready, hasAccount, syncing, std::nullopt});
        QTEST(content.saveEnabled, "save");
        QTEST(content.openEnabled, "open");
        QTEST(content.showsSyncLine, "syncLine");
        QVERIFY(!content.lastSaveLine);
    }

    void lastSaveLineShowsTheStoredTime()
    {
        // A fixed Unix time, rendered through the same local date text the card uses.
        const Instant saved = Instant::fromUnixSeconds(1'741'303'800);
        const SettingsCardContent content = SettingsCardContent::make({true, true, false, saved});
        QCOMPARE(content.lastSaveLine, QStringLiteral("Poslední uložení zálohy: ") + localDateTimeText(saved));
        // Shown in every state once there is a time.
        QVERIFY(SettingsCardContent::make({false, false, true, saved}).lastSaveLine);
    }

    // This test runs in Los Angeles: the name carries Prague's day all the same.
    void fileNameCarriesThePragueDay_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("name");
        // Prague is UTC+1 in winter, so 23:30Z becomes 00:30 on 1 March. In summer it is UTC+2, so
        // 22:30Z is 00:30 on 1 July. And 22:59:59Z on 31 December is still 23:59:59 that day.
        QTest::newRow("00:30 on 1 March in Prague") << "2025-02-28T23:30:00Z" << "Zorvik-zaloha-2025-03-01.json";
        QTest::newRow("summer time") << "2025-06-30T22:30:00Z" << "Zorvik-zaloha-2025-07-01.json";
        QTest::newRow("late on the last day of the year") << "2025-12-31T22:59:59Z" << "Zorvik-zaloha-2025-12-31.json";
        QTest::newRow("a morning") << "2025-03-07T08:00:00Z" << "Zorvik-zaloha-2025-03-07.json";
    }
    void fileNameCarriesThePragueDay()
    {
        QFETCH(QString, utc);
        const QDateTime moment = QDateTime::fromString(utc, Qt::ISODate);
        QVERIFY(moment.isValid());
        QTEST(SettingsCardContent::fileName(Instant::fromDateTime(moment)), "name");
    }

    void failureSentences_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("too large")
            << std::make_exception_ptr(BackupError(BackupError::Kind::tooLarge)) << tooLargeSentence;
        QTest::newRow("unavailable") << std::make_exception_ptr(BackupError(BackupError::Kind::unavailable))
                                     << BackupError(BackupError::Kind::unavailable).message();
        QTest::newRow("a store's error")
            << std::make_exception_ptr(std::runtime_error("disk")) << SettingsCardContent::dataUnavailable;
        QTest::newRow("an envelope's error")
            << std::make_exception_ptr(AutomaticBackupError(AutomaticBackupError::Kind::write)) << SettingsCardContent::dataUnavailable;
    }
    void failureSentences()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(SettingsCardContent::saveFailureSentence(error), "sentence");
    }

    void openingLeadsToTheSheetOrTheSentence_data()
    {
        using Make = MakeFile;
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("outcome"); // "plan", "encrypted" or the sentence

        // Captures the bytes by value, so each row's maker still owns its contents after the data
        // function returns.
        const auto contents = [](QByteArray bytes) {
            return Make([bytes](const QString &path) { return writePlainFile(path, bytes); });
        };
        QTest::newRow("plain backup") << contents(validDocument().encoded()) << "plan";
        // A symbolic link is followed to its target and previewed like the file itself.
        QTest::newRow("link to a plain backup") << Make([](const QString &path) {
            return writePlainFile(path + QStringLiteral(".target"), validDocument().encoded())
                   && QFile::link(path + QStringLiteral(".target"), path);
        }) << "plan";
        QTest::newRow("envelope") << contents(R"({"format":"ZorvikEncryptedBackup","version":1})") << "encrypted";
        // Decided by the format alone: a broken envelope still asks for the password.
        QTest::newRow("envelope with damaged fields")
            << contents(R"({"rounds":"many","format":"ZorvikEncryptedBackup","sealed":"***"})") << "encrypted";
        // Bytes that are not a backup document give the invalid-file sentence, not a crash or an
        // empty result.
        QTest::newRow("image") << contents(QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="))
                               << invalidFileSentence;
        QTest::newRow("empty file") << contents({}) << invalidFileSentence;
        // Dropping the last byte makes the JSON incomplete, which is treated as an invalid file.
        QByteArray cut = validDocument().encoded();
        cut.chop(1);
        QTest::newRow("plain backup cut short") << contents(cut) << invalidFileSentence;
        QByteArray otherFormat = validDocument().encoded();
        // The document still parses but its format marker no longer matches, which yields the
        // unsupported-version sentence rather than invalid file.
        otherFormat.replace("ZorvikBackup", "ZorvikBackuq");
        QTest::newRow("plain backup of another format")
            << contents(otherFormat) << BackupError(BackupError::Kind::unsupportedVersion).message();
        // The maker creates nothing, so the picked path does not exist.
        QTest::newRow("missing file") << Make([](const QString &) { return true; }) << SettingsCardContent::openFailed;
        QTest::newRow("dangling link") << Make([](const QString &path) {
            return QFile::link(path + QStringLiteral(".gone"), path);
        }) << SettingsCardContent::openFailed;
        // A folder at the path must fail to open rather than be read as a file.
        QTest::newRow("folder") << Make([](const QString &path) { return QDir().mkdir(path); }) << SettingsCardContent::openFailed;
        // Nobody writes into it: reading would wait for ever.
        QTest::newRow("FIFO") << Make([](const QString &path) {
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        }) << SettingsCardContent::openFailed;
        // Endless: reading would fill the memory.
        QTest::newRow("link to /dev/zero") << Make([](const QString &path) {
            return QFile::link(QStringLiteral("/dev/zero"), path);
        }) << SettingsCardContent::openFailed;
        // One byte over the maximum gives the too-large sentence. Together with
        // largestFileIsReadWhole accepting exactly maximumFile bytes, this pins the limit as
        // inclusive.
        QTest::newRow("one byte over the limit") << Make([](const QString &path) {
            return writeSparseFile(path, SettingsCardContent::maximumFile + 1);
        }) << tooLargeSentence;
        QTest::newRow("far over the limit") << Make([](const QString &path) {
            return writeSparseFile(path, qint64(4) << 30);
        }) << tooLargeSentence;
    }
    void openingLeadsToTheSheetOrTheSentence()
    {
        QFETCH(MakeFile, make);
        QFETCH(QString, outcome);
        // An installation seeded with an account, snapshotted before and after opening, so every
        // row also proves that opening writes nothing.
        BackupInstallation installation;
        installation.seed(plainAccount(accountA));
        installation.open();
        TempFolder files;
        const QString path = files.at(QStringLiteral("zaloha.json"));
        QVERIFY(make(path));
        const InstallationSnapshot before = installation.snapshot();

        const BackupFileOpening opening = BackupFileOpening::open(path, *installation.service);

        QCOMPARE(installation.snapshot().difference(before), QString());
        // Exactly one of plan, encrypted or error message is set, whatever the file.
        QCOMPARE(int(opening.plan.has_value()) + int(opening.encrypted.has_value())
                     + int(opening.errorMessage.has_value()),
                 1);
        if (outcome == QLatin1String("plan")) {
            QVERIFY(opening.plan);
            QCOMPARE(opening.plan->document, VurBackupDocument::decode(validDocument().encoded()));
            // The preview must decode the same document that was written and find the expected
            // matches against the seeded installation.
            QCOMPARE(opening.plan->matches.size(), 2);
        } else if (outcome == QLatin1String("encrypted")) {
            QVERIFY(opening.encrypted);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The encrypted result carries the file's bytes exactly as read, with nothing decoded
            // or trimmed.
            QCOMPARE(opening.encrypted->data, file.readAll());
            QVERIFY(!opening.encrypted->id.isNull());
        } else {
            QCOMPARE(opening.errorMessage.value_or(QString()), outcome);
        }
    }

    void largestFileIsReadWhole()
    {
        BackupInstallation installation;
        installation.open();
        TempFolder files;
        const QString path = files.at(QStringLiteral("zaloha.json"));
        // A file of exactly maximumFile bytes, mostly spaces after the envelope head, must be
        // accepted and read in full.
        QVERIFY(writeSpacedEnvelope(path, SettingsCardContent::maximumFile));
        const BackupFileOpening opening = BackupFileOpening::open(path, *installation.service);
        QVERIFY(opening.encrypted);
        QCOMPARE(opening.encrypted->data.size(), SettingsCardContent::maximumFile);
    }

    void everyOpeningGetsItsOwnId()
    {
        BackupInstallation installation;
        installation.open();
        TempFolder files;
        const QString path = files.at(QStringLiteral("zaloha.zorvikbackup"));
        QVERIFY(writePlainFile(path, R"({"format":"ZorvikEncryptedBackup"})"));
        // Opening the same file twice gives equal data but distinct ids, so the id tells openings
        // apart rather than file contents.
        const BackupFileOpening first = BackupFileOpening::open(path, *installation.service);
        const BackupFileOpening second = BackupFileOpening::open(path, *installation.service);
        QVERIFY(first.encrypted && second.encrypted);
        QCOMPARE(first.encrypted->data, second.encrypted->data);
        QVERIFY(first.encrypted->id != second.encrypted->id);
    }

    void previewWithoutRegistryGivesItsSentence()
    {
        BackupInstallation installation;
        installation.open();
        VurBackupService::Members members = installation.members();
        // Without a registry, previewing a valid plain backup has to fail with the unavailable
        // sentence instead of producing a plan.
        members.registry = nullptr;
        const VurBackupService service(members);
        TempFolder files;
        const QString path = files.at(QStringLiteral("zaloha.json"));
        QVERIFY(writePlainFile(path, validDocument().encoded()));
        QCOMPARE(BackupFileOpening::open(path, service).errorMessage.value_or(QString()),
                 BackupError(BackupError::Kind::unavailable).message());
    }
};

// Runs without a GUI; the test needs only files and the backup service.
QTEST_GUILESS_MAIN(BackupCardContentTest)
#include "tst_backup_card_content.moc"
