// The automatic backup settings (their checks, stored text and date rule) and the model
// that owns them: loading, setup, switching, one run with every way it can fail, the due
// rule, the 60-second schedule, and runs that overlap a waiting one.
#include "backup_test_data.h"

#include "core/backup/automatic_backup_error.h"
#include "core/backup/automatic_backup_model.h"
#include "core/backup/automatic_backup_settings.h"
#include "core/backup/backup_error.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/encrypted_backup_folder.h"
#include "core/backup/keychain_backup_password_storage.h"
#include "core/backup/local_folder_backup_destination.h"
#include "platform/clock.h"
#include "platform/memory_secret_store.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"
#include "support/backup/fake_backup_destination.h"
#include "support/caught.h"
#include "support/prague_times.h"
#include "support/settings_rows.h"
#include "support/task_driver.h"
#include "support/temp_folder.h"
#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

using namespace zorvik;
using Settings = AutomaticBackupSettings;
using SettingsFrequency = AutomaticBackupSettings::Frequency;
using AutomaticKind = AutomaticBackupError::Kind;
using OptAutomaticKind = std::optional<AutomaticKind>;
using SettingsChange = std::function<void(Settings &)>;
// Registered so that data columns can carry a settings change as a std::function, and carry the
// frequency enum.
Q_DECLARE_METATYPE(SettingsChange)
Q_DECLARE_METATYPE(SettingsFrequency)

namespace {

// Both passwords pass the checks configure makes; the rows that break those checks build their own
// passwords.
const QString automaticBackupPassword = QStringLiteral("dlouhé heslo záloh");
const QString otherPassword = QStringLiteral("jiné dlouhé heslo");
const QString configuredNotice =
    QStringLiteral("Zálohování je nastavené. Heslo si uschovej pro obnovu na jiném počítači.");
const QString savedNotice = QStringLiteral("Šifrovaná záloha je uložená a ověřená.");
const QString leftoversNotice = QStringLiteral(
    "Šifrovaná záloha je uložená. Některé starší nebo změněné soubory jsme ponechali; zkontroluj složku.");
// Base wall time of the harness clock and of most runs; the other instants in the tests are
// offsets from it.
const Instant start = pragueAt(QStringLiteral("2026-05-04 10:00"));

// Takes the text from the error type itself, so the expectations follow any change of wording.
QString sentence(AutomaticKind kind)
{
    return AutomaticBackupError(kind).message();
}

// Passes validate(), and each validation row changes one field of it. Its three bookmark bytes
// encode in Base64 as "AQID", which is the value in the expected stored text.
Settings validSettings()
{
    Settings settings;
    settings.installationID = QUuid(QStringLiteral("1A2B3C4D-0000-4000-8000-00000000000F"));
    settings.bookmark = QByteArray("\x01\x02\x03", 3);
    settings.folderName = QStringLiteral("Zálohy");
    settings.frequency = SettingsFrequency::weekly;
    settings.retention = 5;
    settings.includeDocuments = false;
    settings.enabled = true;
    return settings;
}

// Runs the task to its end, turning the event loop (workers hand their results back
// through it). False when it has not ended within a minute.
bool finish(QCoro::Task<> task)
{
    // launchTask hands back a shared flag that the task sets when it ends. The loop turns events
    // in 20 ms slices until then, or until 60 s have passed.
    const auto done = launchTask(std::move(task));
    const QDeadlineTimer bound(60'000);
    while (!*done && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *done;
}

// Unlike finish, it starts nothing. It returns the condition's last value, so a condition that
// becomes true just as the deadline passes still counts.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer bound(60'000);
    while (!condition() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// What the sealing worker does, set by the test before a run.
struct SealControl {
    // Seal calls block here while holding is set; release hands out the permits that free them.
    QSemaphore permits;
    std::atomic<bool> holding = false;
    // When set, the seal really encrypts, so the file can be decrypted again; otherwise it writes
    // a short marker text that cannot be opened.
    std::atomic<bool> real = false;
    // When set, every seal throws this kind instead of returning a sealed text.
    std::optional<AutomaticKind> failure;
};

// One model over memory stores, a fake folder access and a real folder.
struct Harness {
    TempFolder root;
    MemorySettingsStore defaults;
    MemorySecretStore secrets;
    // Wall clock of the model: runs started by the schedule take their time from it.
    ManualClock clock{start};
    // Pacing clock of the 60-second schedule. Tests move it by hand with advance() and count its
    // pending sleeps.
    ManualClock continuous;
    // Shared with the model, so tests can flip its failure switches and read its granted, stopped
    // and bookmark counters after a run.
    std::shared_ptr<FakeBackupDestination> destination = std::make_shared<FakeBackupDestination>();
    std::shared_ptr<BackupDestinationAccess> realAccess; // used instead of the fake when set
    SettingsStore *otherDefaults = nullptr;              // used instead of `defaults` when set
    // The seal closure holds its own shared pointer, so a worker still sealing after the model or
    // harness is gone keeps this control alive.
    std::shared_ptr<SealControl> seal = std::make_shared<SealControl>();
    bool canRun = true;
    // Counts each call of canRun, for the tests that check whether a run, a check or the schedule
    // asked.
    int canRunAsked = 0;
    QList<bool> documentsMade; // the include-documents flag of each
    // When set, it is called before the document is returned, so whatever it throws reaches the
    // model as a failure to make the document.
    std::function<void()> documentFailure;
    std::unique_ptr<AutomaticBackupModel> model;
    std::unique_ptr<QSignalSpy> runs;

    Harness() { QDir().mkpath(folder()); }
    ~Harness()
    {
        // A held run ends before the model goes, so that no waiting frame is left behind.
        release();
        // Waits for the released run to end, and only then drops the model; the workers are waited
        // for last.
        if (model)
            waitUntil([this] { return !model->isRunning(); });
        model.reset();
        waitForWorkers();
    }

    QString folder() const { return root.at(QStringLiteral("Zálohy")); }

    // Every call replaces the model and the spy on isRunningChanged. Both closures capture the
    // harness, which must outlive the model.
    AutomaticBackupModel &make()
    {
        AutomaticBackupModel::Members members;
        // The substitute store and access are picked here, so a test sets them before calling
        // make.
        members.defaults = otherDefaults ? otherDefaults : &defaults;
        members.passwordStorage = std::make_unique<KeychainBackupPasswordStorage>(secrets);
        members.destination = realAccess ? realAccess : destination;
        members.clock = &clock;
        members.continuousClock = &continuous;
        members.makeDocument = [this](bool includeDocuments) {
            documentsMade.append(includeDocuments);
            if (documentFailure)
                documentFailure();
            return backuptest::validDocument();
        };
        members.canRun = [this] {
            ++canRunAsked;
            return canRun;
        };
        members.seal = [control = seal](const VurBackupDocument &document, const QString &key) {
            if (control->holding)
                control->permits.acquire();
            if (control->failure)
                throw AutomaticBackupError(*control->failure);
            // The real key derivation only where a test opens the file again.
            return control->real ? EncryptedBackupCodec::encrypt(document.encoded(), key)
                                 : "sealed:" + document.encoded().left(64);
        };
        model = std::make_unique<AutomaticBackupModel>(std::move(members));
        runs = std::make_unique<QSignalSpy>(model.get(), &AutomaticBackupModel::isRunningChanged);
        return *model;
    }

    // Configured into the real folder, daily, keeping 5.
    AutomaticBackupModel &configured(SettingsFrequency frequency = SettingsFrequency::daily)
    {
        // Keeps a model made earlier, so a test can arrange things with make() before configuring.
        // A failed setup aborts the whole test run through qFatal.
        if (!model)
            make();
        if (!model->configure(folder(), automaticBackupPassword, frequency, 5, true))
            qFatal("setup failed");
        return *model;
    }

    void hold() { seal->holding = true; }
    void release()
    {
        seal->holding = false;
        // holding is cleared first, so new seals skip the semaphore; the 100 permits free seals
        // that are already blocked.
        seal->permits.release(100);
    }

    // Runs started so far (each sets and clears isRunning).
    int runCount() const { return int((runs->size() + 1) / 2); }

    std::optional<QString> storedText() const
    {
        // Reads `defaults` even when otherDefaults is set; a missing key or a failed read gives
        // nullopt.
        const auto text = defaults.text(Settings::key);
        return text.ok() ? std::optional<QString>(text.value) : std::nullopt;
    }
    std::optional<Settings> stored() const
    {
        const auto text = storedText();
        // Absent, unreadable and unparsable text all give nullopt.
        return text ? Settings::fromJson(text->toUtf8()) : std::nullopt;
    }
    std::optional<QString> storedPassword() { return KeychainBackupPasswordStorage(secrets).load(); }
    QStringList backupFiles() const
    {
        // Counts only files named with the automatic-backup pattern in the real folder.
        return QDir(folder()).entryList({QStringLiteral("Zorvik-auto-*.zorvikbackup")}, QDir::Files);
    }
    QString indexPath() const
    {
        // Needs a configured model, since the folder object is built from its installation id.
        const EncryptedBackupFolder backups(folder(), model->settings()->installationID);
        return QDir(folder()).filePath(backups.indexFileName());
    }
};

using Breakage = std::function<void(Harness &)>;

} // namespace

// Lets rows carry a function that damages or conditions a harness before the step under test.
Q_DECLARE_METATYPE(Breakage)

class AutomaticBackupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the settings record

    void validateChecksEachRule_data()
    {
        // Each row changes one field of the valid settings and says whether validate() accepts the
        // result.
        QTest::addColumn<SettingsChange>("change");
        QTest::addColumn<bool>("valid");
        const auto retention = [](int n) { return SettingsChange([n](Settings &s) { s.retention = n; }); };
        // Retention takes only the listed values: 4 and 6 fail although they lie between accepted
        // ones.
        for (const int n : {3, 5, 10})
            QTest::addRow("retention %d", n) << retention(n) << true;
        for (const int n : {0, 4, 6, 11})
            QTest::addRow("retention %d", n) << retention(n) << false;
        const auto bookmark = [](qsizetype n) { return SettingsChange([n](Settings &s) { s.bookmark = QByteArray(n, 'b'); }); };
        // The bookmark may be 262144 bytes (256 KiB) but no more, and it may not be empty.
        QTest::newRow("bookmark of 262144 bytes") << bookmark(262'144) << true;
        QTest::newRow("bookmark of 262145 bytes") << bookmark(262'145) << false;
        QTest::newRow("empty bookmark") << bookmark(0) << false;
        const auto folderName = [](const QString &unit, int n) {
            return SettingsChange([unit, n](Settings &s) { s.folderName = unit.repeated(n); });
        };
        QTest::newRow("1024 letters with a háček") << folderName(QStringLiteral("ř"), 1024) << true;
        // Each family emoji is eight UTF-16 units, yet 1024 of them pass while 1025 plain letters
        // fail, so the limit counts whole characters.
        QTest::newRow("1024 emoji") << folderName(QStringLiteral("👨‍👩‍👧"), 1024) << true;
        QTest::newRow("1025 letters") << folderName(QStringLiteral("a"), 1025) << false;
        // An empty folder name passes, unlike an empty bookmark.
        QTest::newRow("empty folder name") << folderName(QString(), 0) << true;
        const auto lastSuccess = [](double unixSeconds) {
            return SettingsChange([unixSeconds](Settings &s) { s.lastSuccessAt = Instant::fromUnixSeconds(unixSeconds); });
        };
        // Both ends of the allowed success range are inclusive to the second; one second beyond
        // either end fails, and so does an infinite instant.
        QTest::newRow("success at 1900-01-01") << lastSuccess(-2'208'988'800.0) << true;
        QTest::newRow("success at 2200-01-01") << lastSuccess(7'258'118'400.0) << true;
        QTest::newRow("a second before 1900") << lastSuccess(-2'208'988'801.0) << false;
        QTest::newRow("a second after 2200") << lastSuccess(7'258'118'401.0) << false;
        QTest::newRow("infinite success")
            << SettingsChange([](Settings &s) { s.lastSuccessAt = Instant(std::numeric_limits<double>::infinity()); })
            << false;
        QTest::newRow("no success") << SettingsChange([](Settings &s) { s.lastSuccessAt.reset(); }) << true;
        // Each é is one character: 1000 of them pass, and 1001 fail.
        const auto lastError = [](int n) { return SettingsChange([n](Settings &s) { s.lastError = QStringLiteral("é").repeated(n); }); };
        QTest::newRow("error of 1000 characters") << lastError(1000) << true;
        QTest::newRow("error of 1001 characters") << lastError(1001) << false;
    }

    void validateChecksEachRule()
    {
        QFETCH(SettingsChange, change);
        QFETCH(bool, valid);
        Settings settings = validSettings();
        change(settings);
        const Settings before = settings;
        // Every broken rule throws the folder kind, and the check leaves the record exactly as it
        // was, whether it passes or fails.
        QCOMPARE(caughtKind<AutomaticBackupError>([&] { settings.validate(); }),
                 valid ? OptAutomaticKind() : OptAutomaticKind(AutomaticKind::folder));
        QCOMPARE(settings, before);
    }

    void storedTextIsCompactWithSortedKeys()
    {
        Settings settings = validSettings();
        // Keys in alphabetical order, no spaces, the bookmark in Base64, and the unset optional
        // keys left out entirely.
        const QByteArray plain = "{\"bookmark\":\"AQID\",\"enabled\":true,\"folderName\":\"Zálohy\",\"frequency\":\"weekly\","
                                 "\"includeDocuments\":false,\"installationID\":\"1A2B3C4D-0000-4000-8000-00000000000F\","
                                 "\"retention\":5}";
        QCOMPARE(settings.toJson(), plain);

        settings.lastSuccessAt = Instant(800'000'000.25);
        settings.lastError = QStringLiteral("Chyba / \"jiná\"");
        const QByteArray full = settings.toJson();
        // The success instant is written as a plain number with its fraction. The inner quotes are
        // escaped and the slash is not, and reading the text back gives an equal record.
        QVERIFY(full.contains("\"lastError\":\"Chyba / \\\"jiná\\\"\",\"lastSuccessAt\":800000000.25,\"retention\":5}"));
        QCOMPARE(Settings::fromJson(full), settings);
    }

    void readingTheStoredText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("hasSuccess");
        // The stored text without its closing brace, so each row can append keys before closing
        // it.
        const QByteArray base = validSettings().toJson().chopped(1);
        QTest::newRow("no optional keys") << base + "}" << true << false;
        QTest::newRow("optional keys null") << base + ",\"lastError\":null,\"lastSuccessAt\":null}" << true << false;
        QTest::newRow("success as a number") << base + ",\"lastSuccessAt\":800000000}" << true << true;
        // Unknown keys are ignored and null optional keys read as absent. A missing required key,
        // an unknown frequency or a value of the wrong type rejects the whole record.
        QTest::newRow("extra key ignored") << base + ",\"version\":2}" << true << false;
        // A lower-case UUID reads to the same id as the upper-case one.
        QTest::newRow("lower-case UUID") << QByteArray(base + "}").replace("1A2B3C4D", "1a2b3c4d") << true << false;
        QTest::newRow("no enabled") << QByteArray(base + "}").replace("\"enabled\":true,", "") << false << false;
        QTest::newRow("no folder name")
            << QByteArray(base + "}").replace("\"folderName\":\"Zálohy\",", "") << false << false;
        QTest::newRow("monthly") << QByteArray(base + "}").replace("weekly", "monthly") << false << false;
        QTest::newRow("UUID that does not parse")
            << QByteArray(base + "}").replace("1A2B3C4D-", "1A2B3C4X-") << false << false;
        QTest::newRow("Base64 that does not decode") << QByteArray(base + "}").replace("AQID", "AQ!D") << false << false;
        QTest::newRow("retention as text") << QByteArray(base + "}").replace("\"retention\":5", "\"retention\":\"5\"")
                                           << false << false;
        QTest::newRow("error as a number") << base + ",\"lastError\":5}" << false << false;
        QTest::newRow("success as text") << base + ",\"lastSuccessAt\":\"včera\"}" << false << false;
        QTest::newRow("not JSON") << QByteArray("zorvik") << false << false;
        QTest::newRow("an array") << QByteArray("[]") << false << false;
    }

    void readingTheStoredText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(bool, hasSuccess);
        const auto settings = Settings::fromJson(text);
        QCOMPARE(settings.has_value(), readable);
        if (!settings)
            return;
        QCOMPARE(settings->installationID, validSettings().installationID);
        QCOMPARE(settings->bookmark, validSettings().bookmark);
        QCOMPARE(settings->lastSuccessAt.has_value(), hasSuccess);
        // lastError is absent in every readable row, a null one included.
        QVERIFY(!settings->lastError);
    }

    void nextKeepsThePragueWallTime_data()
    {
        QTest::addColumn<SettingsFrequency>("frequency");
        QTest::addColumn<Instant>("after");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("day");
        // The next time keeps the Prague clock reading. A day across the change to summer time
        // lasts 23 hours (82800 s), and a week across the change to winter time lasts 7 days and
        // an hour.
        QTest::newRow("daily into summer time") << SettingsFrequency::daily << pragueAt(QStringLiteral("2026-03-28 12:00"))
                                                << 23 * 3600.0 << QStringLiteral("2026-03-29");
        QTest::newRow("weekly into winter time") << SettingsFrequency::weekly << pragueAt(QStringLiteral("2026-10-20 09:00"))
                                                 << 7 * 86400.0 + 3600 << QStringLiteral("2026-10-27");
        QTest::newRow("daily into a new year") << SettingsFrequency::daily << pragueAt(QStringLiteral("2026-12-31 23:30"))
                                               << 86400.0 << QStringLiteral("2027-01-01");
        QTest::newRow("weekly in June") << SettingsFrequency::weekly << pragueAt(QStringLiteral("2026-06-01 07:15"))
                                        << 7 * 86400.0 << QStringLiteral("2026-06-08");
    }

    void nextKeepsThePragueWallTime()
    {
        QFETCH(SettingsFrequency, frequency);
        QFETCH(Instant, after);
        QFETCH(double, seconds);
        QFETCH(QString, day);
        const Instant result = next(frequency, after);
        QCOMPARE(result.secondsSince(after), seconds);
        QCOMPARE(PragueCalendar::dayKey(result), day);
    }

    // ---- loading

    void loadingLeavesTheStoredValueAlone_data()
    {
        QTest::addColumn<SettingsValue>("value");
        QTest::addColumn<bool>("hasSettings");
        QTest::addColumn<bool>("showsFolderSentence");
        Settings failed = validSettings();
        failed.lastError = sentence(AutomaticKind::write);
        QTest::newRow("nothing stored") << SettingsValue() << false << false;
        QTest::newRow("a valid record") << SettingsValue{QString::fromUtf8(validSettings().toJson())} << true << false;
        // A last error kept in the record is not shown as the model's error on load.
        QTest::newRow("a record with its last error")
            << SettingsValue{QString::fromUtf8(failed.toJson())} << true << false;
        QTest::newRow("text that is not JSON") << SettingsValue{QStringLiteral("{zorvik")} << false << true;
        Settings invalid = validSettings();
        invalid.retention = 4;
        QTest::newRow("a record that breaks a rule")
            << SettingsValue{QString::fromUtf8(invalid.toJson())} << false << true;
        // Only text counts: a number, or the same JSON stored as bytes, is unreadable and shows
        // the folder sentence.
        QTest::newRow("a number") << SettingsValue{42.0} << false << true;
        QTest::newRow("bytes") << SettingsValue{validSettings().toJson()} << false << true;
    }

    void loadingLeavesTheStoredValueAlone()
    {
        QFETCH(SettingsValue, value);
        QFETCH(bool, hasSettings);
        QFETCH(bool, showsFolderSentence);
        Harness h;
        QVERIFY(h.defaults.setValue(Settings::key, value));
        AutomaticBackupModel &model = h.make();
        QCOMPARE(model.settings().has_value(), hasSettings);
        if (hasSettings)
            QCOMPARE(QString::fromUtf8(model.settings()->toJson()), std::get<QString>(value.data));
        QCOMPARE(model.errorMessage(), showsFolderSentence ? std::optional(sentence(AutomaticKind::folder)) : std::nullopt);
        // The stored value stays as it was, even when it could not be read.
        QCOMPARE(h.defaults.value(Settings::key), value);
        QVERIFY(!model.notice());
        QVERIFY(!model.isRunning());
    }

    // ---- setup

    void configureStoresSettingsAndPassword()
    {
        Harness h;
        AutomaticBackupModel &model = h.make();
        QSignalSpy settingsSpy(&model, &AutomaticBackupModel::settingsChanged);
        // The path is handed on with a trailing slash. The bookmark is made for the path as given,
        // yet the folder name is still taken without the slash.
        QVERIFY(model.configure(h.folder() + u'/', automaticBackupPassword, SettingsFrequency::weekly, 10, true));
        const Settings settings = *model.settings();
        QVERIFY(!settings.installationID.isNull());
        QCOMPARE(settings.bookmark, FakeBackupDestination::bookmarkFor(h.folder() + u'/', 1));
        QCOMPARE(settings.folderName, QStringLiteral("Zálohy"));
        QCOMPARE(settings.frequency, SettingsFrequency::weekly);
        QCOMPARE(settings.retention, 10);
        QVERIFY(settings.includeDocuments);
        QVERIFY(settings.enabled);
        // A fresh setup starts with neither a success nor an error.
        QVERIFY(!settings.lastSuccessAt && !settings.lastError);
        QCOMPARE(h.storedText(), QString::fromUtf8(settings.toJson()));
        QCOMPARE(h.storedPassword(), automaticBackupPassword);
        QCOMPARE(model.notice(), configuredNotice);
        QVERIFY(!model.errorMessage());
        QCOMPARE(settingsSpy.size(), 1);
        // Setup opened the folder once, and the fake reports its accesses balanced afterwards.
        QCOMPARE(h.destination->granted, 1);
        QVERIFY(h.destination->balanced());
        // Never backed up: the first check backs up at once.
        QVERIFY(finish(model.runIfDue(start)));
        // The run asked for a document with attachments, as the setup chose.
        QCOMPARE(h.documentsMade, QList<bool>{true});
    }

    // A settings file that cannot be read is not a fresh start: the backups set up in it
    // stop, and the card says so.
    void unreadableSettingsAreNotNotSetUp_data()
    {
        // Each row damages the settings database in one way. Only the untouched store, with no
        // file yet, stays readable.
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<bool>("readable");
        QTest::newRow("no file yet") << QString() << true;
        QTest::newRow("cut short") << QStringLiteral("truncated") << false;
        QTest::newRow("random bytes") << QStringLiteral("random") << false;
        QTest::newRow("a folder") << QStringLiteral("folder") << false;
        QTest::newRow("a link") << QStringLiteral("link") << false;
        // The file reads, but not the row of the settings.
        QTest::newRow("a type of a newer program") << QStringLiteral("unknown type") << false;
        QTest::newRow("a text over the limit") << QStringLiteral("over the limit") << false;
    }

    void unreadableSettingsAreNotNotSetUp()
    {
        QFETCH(QString, breakage);
        QFETCH(bool, readable);
        Harness h;
        const QString path = h.root.at(QStringLiteral("config/settings.sqlite"));
        if (!breakage.isEmpty()) {
            {
                // The block closes the store before its file is damaged.
                SqliteSettingsStore configured(path);
                QVERIFY(configured.setText(Settings::key, QString::fromUtf8(validSettings().toJson())));
                // Filler rows give the file many pages before it is damaged.
                for (int n = 0; n < 200; ++n)
                    QVERIFY(configured.setText(QStringLiteral("filler.%1").arg(n), QString(100, u'x')));
            }
            QFile file(path);
            if (breakage == u"unknown type") {
                insertSettingsRow(path, Settings::key, QStringLiteral("jsonText"), validSettings().toJson());
            } else if (breakage == u"over the limit") {
                // One byte over maxSettingsValueBytes, padded with spaces.
                insertSettingsRow(path, Settings::key, QStringLiteral("text"),
                                  QString::fromUtf8(validSettings().toJson()).leftJustified(maxSettingsValueBytes + 1));
            } else if (breakage == u"truncated") {
                QVERIFY(file.resize(file.size() / 2));
            } else if (breakage == u"random") {
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // A fixed seed gives the same noise on every run.
                QRandomGenerator noiseSource(99);
                QByteArray noise(8192, '\0');
                for (char &c : noise)
                    c = char(noiseSource.bounded(256));
                file.write(noise);
                file.close();
            } else {
                // The database is moved aside, and its path is taken by a folder or by a link to
                // the moved file; the link case counts as unreadable too.
                const QString moved = path + QStringLiteral(".moved");
                QVERIFY(file.rename(moved));
                if (breakage == u"folder")
                    QVERIFY(QDir().mkdir(path));
                else
                    QVERIFY(QFile::link(moved, path));
            }
        }
        SqliteSettingsStore store(path);
        QCOMPARE(settingsReadable(store, Settings::key), readable);
        h.otherDefaults = &store;
        AutomaticBackupModel &model = h.make();
        // No case yields settings. Only the unreadable ones also show the folder sentence, so a
        // damaged file is not taken for a fresh start.
        QVERIFY(!model.settings());
        QCOMPARE(model.errorMessage(), readable ? std::nullopt : std::optional<QString>(sentence(AutomaticKind::folder)));
    }

    // The chooser hands on a folder reached through a link as the user picked it.
    void aFolderPickedThroughALinkIsSetUp()
    {
        Harness h;
        // The real local destination, so the backup is written to disk through the link rather
        // than through the fake.
        h.realAccess = std::make_shared<LocalFolderBackupDestination>();
        const QString link = h.root.at(QStringLiteral("Odkaz"));
        QVERIFY(QFile::link(h.folder(), link));
        AutomaticBackupModel &model = h.make();
        QVERIFY(model.configure(link, automaticBackupPassword, SettingsFrequency::daily, 5, false));
        QVERIFY(!model.errorMessage());
        QCOMPARE(model.notice(), configuredNotice);
        QVERIFY(finish(model.runIfDue(start)));
        QVERIFY(!model.errorMessage());
        // The one backup file lands in the linked folder.
        QCOMPARE(h.backupFiles().size(), 1);
    }

    void reconfiguringKeepsTheInstallationAndStartsAfresh()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        const QUuid installation = model.settings()->installationID;
        // One success, then a refused run a minute later, then the switch off: the record now
        // holds a success, an error and enabled false.
        QVERIFY(finish(model.run(start)));
        h.destination->refuseAccess = true;
        QVERIFY(finish(model.run(start.addingSeconds(60))));
        h.destination->refuseAccess = false;
        model.setEnabled(false);
        QVERIFY(model.settings()->lastSuccessAt && model.settings()->lastError);

        // Setup keeps the installation id, but writes a new password, frequency and retention,
        // switches on again and clears the history.
        QVERIFY(model.configure(h.folder(), otherPassword, SettingsFrequency::weekly, 3, false));
        QCOMPARE(model.settings()->installationID, installation);
        QVERIFY(model.settings()->enabled);
        QVERIFY(!model.settings()->lastSuccessAt && !model.settings()->lastError);
        QCOMPARE(h.stored(), model.settings());
        QCOMPARE(h.storedPassword(), otherPassword);
        QCOMPARE(model.notice(), configuredNotice);
        QVERIFY(!model.errorMessage());
        // The success a minute ago and the retry time no longer hold the next check back.
        QVERIFY(finish(model.runIfDue(start.addingSeconds(120))));
        // The refused run made no document, so two means the first run and this one.
        QCOMPARE(h.documentsMade.size(), 2);
    }

    void failedConfigureKeepsEverything_data()
    {
        QTest::addColumn<Breakage>("breakage");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<int>("retention");
        QTest::addColumn<QString>("expected");
        // Rows with 0 fail before the folder is opened; rows with 1 open it and stop the access
        // again before failing.
        QTest::addColumn<int>("accessesGranted");
        const Breakage none = [](Harness &) {};
        // hold makes the launched run wait in sealing, so setup meets a run in progress.
        QTest::newRow("a run in progress") << Breakage([](Harness &h) {
            h.hold();
            launchTask(h.model->run(start));
        }) << otherPassword << 5 << sentence(AutomaticKind::unavailable) << 0;
        QTest::newRow("11-character password") << none << QStringLiteral("krátké heslo").left(11) << 5
                                               << sentence(AutomaticKind::password) << 0;
        QTest::newRow("password with a control character")
            << none << QStringLiteral("dlouhé heslo\tzáloh") << 5 << sentence(AutomaticKind::password) << 0;
        QTest::newRow("folder access refused") << Breakage([](Harness &h) { h.destination->refuseAccess = true; })
                                               << otherPassword << 5 << sentence(AutomaticKind::folder) << 0;
        QTest::newRow("bookmark cannot be made") << Breakage([](Harness &h) { h.destination->failBookmark = true; })
                                                 << otherPassword << 5 << sentence(AutomaticKind::folder) << 1;
        QTest::newRow("retention 4") << none << otherPassword << 4 << sentence(AutomaticKind::folder) << 1;
        QTest::newRow("keychain refuses") << Breakage([](Harness &h) {
            // Both the update and the add of the keychain item fail, with the same status.
            h.secrets.failUpdate = -25308;
            h.secrets.failAdd = -25308;
        }) << otherPassword << 5 << sentence(AutomaticKind::keychain) << 1;
        QTest::newRow("settings cannot be stored") << Breakage([](Harness &h) { h.defaults.failWrites = true; })
                                                   << otherPassword << 5 << sentence(AutomaticKind::folder) << 1;
    }

    void failedConfigureKeepsEverything()
    {
        QFETCH(Breakage, breakage);
        QFETCH(QString, newPassword);
        QFETCH(int, retention);
        QFETCH(QString, expected);
        QFETCH(int, accessesGranted);
        Harness h;
        AutomaticBackupModel &model = h.configured();
        const Settings before = *model.settings();
        const auto text = h.storedText();
        breakage(h);
        // A run in progress has already taken the notice away.
        const auto notice = model.notice();
        // Counters are taken after the breakage, so the access of a held run is not counted.
        const int granted = h.destination->granted;
        const int stopped = h.destination->stopped;

        QVERIFY(!model.configure(h.folder(), newPassword, SettingsFrequency::weekly, retention, false));
        QCOMPARE(model.errorMessage(), expected);
        // Nothing of the earlier setup is lost: the record in memory, the stored text, the notice
        // and the old password all remain.
        QCOMPARE(model.settings(), before);
        QCOMPARE(h.storedText(), text);
        QCOMPARE(model.notice(), notice);
        // The keychain failures are lifted so the password can be read back.
        h.secrets.failUpdate.reset();
        h.secrets.failAdd.reset();
        QCOMPARE(h.storedPassword(), automaticBackupPassword);
        QCOMPARE(h.destination->granted - granted, accessesGranted);
        QCOMPARE(h.destination->stopped - stopped, accessesGranted);
    }

    // Its earlier password is read only to put it back, so one that cannot be read must
    // not block a new setup.
    void setupReplacesAnUnreadablePassword()
    {
        Harness h;
        AutomaticBackupModel &model = h.make();
        // Puts in place an item that holds two raw bytes rather than a password text.
        QVERIFY(h.secrets.add(KeychainBackupPasswordStorage::service, KeychainBackupPasswordStorage::account,
                              KeychainBackupPasswordStorage::label, QByteArray("\xff\xfe", 2))
                    .ok());
        QVERIFY(model.configure(h.folder(), automaticBackupPassword, SettingsFrequency::daily, 5, false));
        // Setup overwrote the item rather than failing on it.
        QCOMPARE(h.storedPassword(), automaticBackupPassword);
    }

    // ---- switching

    void switchingChangesOnlyTheSwitch()
    {
        Harness h;
        AutomaticBackupModel &unconfigured = h.make();
        QSignalSpy settingsSpy(&unconfigured, &AutomaticBackupModel::settingsChanged);
        // On a model without settings the switch does nothing, stores nothing and emits nothing.
        unconfigured.setEnabled(true);
        QVERIFY(!unconfigured.settings() && !h.storedText() && settingsSpy.isEmpty());

        AutomaticBackupModel &model = h.configured();
        h.destination->refuseAccess = true;
        QVERIFY(finish(model.run(start)));
        h.destination->refuseAccess = false;
        const Settings failed = *model.settings();

        // Switching off keeps the failed record's last error but clears the shown error; the
        // password stays in the keychain.
        model.setEnabled(false);
        Settings off = failed;
        off.enabled = false;
        QCOMPARE(model.settings(), off);
        QCOMPARE(h.stored(), off);
        QVERIFY(!model.errorMessage());
        QCOMPARE(h.storedPassword(), automaticBackupPassword);
        // Switched off, a run makes no document at all.
        QVERIFY(finish(model.run(start.addingSeconds(60))));
        QVERIFY(h.documentsMade.isEmpty());

        // Switching on again clears the retry time: the next check tries at once.
        model.setEnabled(true);
        // The record returns to exactly the failed one, its last error included, yet the next
        // check runs: the retry time is not held in the stored record.
        QCOMPARE(h.stored(), failed);
        QVERIFY(finish(model.runIfDue(start.addingSeconds(120))));
        QCOMPARE(h.documentsMade.size(), 1);
    }

    void switchingThatCannotBeStoredKeepsEverything()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        h.destination->refuseAccess = true;
        QVERIFY(finish(model.run(start)));
        h.destination->refuseAccess = false;
        const Settings before = *model.settings();
        h.defaults.failWrites = true;

        // A switch that cannot be stored changes nothing in memory and shows the folder sentence.
        model.setEnabled(false);
        QCOMPARE(model.settings(), before);
        QCOMPARE(model.errorMessage(), sentence(AutomaticKind::folder));
        h.defaults.failWrites = false;
        QCOMPARE(h.stored(), before);
        // The retry time still holds.
        QVERIFY(finish(model.runIfDue(start.addingSeconds(60))));
        QVERIFY(h.documentsMade.isEmpty());
    }

    // ---- one run

    void runStoresAVerifiedBackup()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        // Real sealing, so the file can be opened with the password and compared with the exact
        // encoding of the document.
        h.seal->real = true;
        QVERIFY(finish(model.run(start)));
        QVERIFY(!model.isRunning());
        QCOMPARE(h.runCount(), 1);
        QCOMPARE(model.notice(), savedNotice);
        QVERIFY(!model.errorMessage());
        QCOMPARE(model.settings()->lastSuccessAt, start);
        QCOMPARE(h.stored(), model.settings());
        // Every folder access the run opened was stopped again, by the fake's count.
        QVERIFY(h.destination->balanced());
        const QStringList files = h.backupFiles();
        QCOMPARE(files.size(), 1);
        QFile file(QDir(h.folder()).filePath(files[0]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(EncryptedBackupCodec::decrypt(file.readAll(), automaticBackupPassword), backuptest::validDocument().encoded());
    }

    void runReportsLeftoversOfTheCleanup()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        // Set up again to keep 3, so the fourth daily run would delete the oldest file.
        QVERIFY(model.configure(h.folder(), automaticBackupPassword, SettingsFrequency::daily, 3, false));
        for (int day = 0; day < 3; ++day)
            QVERIFY(finish(model.run(start.addingSeconds(day * 86400.0))));
        QCOMPARE(model.notice(), savedNotice);
        // The oldest file, due for deletion next, was changed by someone.
        const EncryptedBackupFolder backups(h.folder(), model.settings()->installationID);
        QFile index(h.indexPath());
        QVERIFY(index.open(QIODevice::ReadOnly));
        const auto entries = EncryptedBackupFolder::Index::decode(index.readAll(), model.settings()->installationID);
        QVERIFY(entries && entries->entries.size() == 3);
        const QString changed = QDir(h.folder()).filePath(backups.backupFileName(entries->entries[0].id));
        QFile victim(changed);
        // One appended byte changes the file after it was written.
        QVERIFY(victim.open(QIODevice::Append));
        victim.write("!");
        victim.close();

        QVERIFY(finish(model.run(start.addingSeconds(3 * 86400.0))));
        QCOMPARE(model.notice(), leftoversNotice);
        QVERIFY(!model.errorMessage());
        QVERIFY(QFile::exists(changed));
        // The changed file is kept instead of deleted, so four files remain. The notice says so,
        // and there is no error.
        QCOMPARE(h.backupFiles().size(), 4);
    }

    void failedRunRecordsItsSentence_data()
    {
        QTest::addColumn<Breakage>("breakage");
        // Each row breaks one thing between a successful run and a failing one; expected is the
        // sentence shown after the failure.
        QTest::addColumn<QString>("expected");
                QTest::newRow("password item deleted")
            << Breakage([](Harness &h) { KeychainBackupPasswordStorage(h.secrets).remove(); })
            << sentence(AutomaticKind::keychain);
        QTest::newRow("stored password breaks the rule")
            << Breakage([](Harness &h) { KeychainBackupPasswordStorage(h.secrets).save(QStringLiteral("krátké")); })
            << sentence(AutomaticKind::keychain);
        QTest::newRow("keychain refuses to read") << Breakage([](Harness &h) { h.secrets.failLoad = -25308; })
                                                  << sentence(AutomaticKind::keychain);
        // A bookmark that cannot be resolved, or a stale one that cannot be renewed, gives the
        // write sentence rather than the folder one.
        QTest::newRow("bookmark cannot be resolved") << Breakage([](Harness &h) { h.destination->failResolve = true; })
                                                     << sentence(AutomaticKind::write);
        QTest::newRow("folder access refused") << Breakage([](Harness &h) { h.destination->refuseAccess = true; })
                                               << sentence(AutomaticKind::folder);
        QTest::newRow("stale bookmark cannot be renewed") << Breakage([](Harness &h) {
            h.destination->stale = true;
            h.destination->failBookmark = true;
        }) << sentence(AutomaticKind::write);
        // A backup error from the document maker keeps its own message; any other exception from
        // it shows the write sentence.
        QTest::newRow("local data unavailable") << Breakage([](Harness &h) {
            h.documentFailure = [] { throw BackupError(BackupError::Kind::unavailable); };
        }) << BackupError(BackupError::Kind::unavailable).message();
        QTest::newRow("a store fails its own way") << Breakage([](Harness &h) {
            h.documentFailure = [] { throw std::runtime_error("disk"); };
        }) << sentence(AutomaticKind::write);
        // The kind that the seal throws is passed through as the shown sentence.
        QTest::newRow("sealing fails") << Breakage([](Harness &h) { h.seal->failure = AutomaticKind::encryption; })
                                       << sentence(AutomaticKind::encryption);
        QTest::newRow("index damaged")
            << Breakage([](Harness &h) { QVERIFY(writePlainFile(h.indexPath(), "zorvik")); }) << sentence(AutomaticKind::index);
        QTest::newRow("folder gone") << Breakage([](Harness &h) { QVERIFY(QDir(h.folder()).removeRecursively()); })
                                     << sentence(AutomaticKind::folder);
    }

    void failedRunRecordsItsSentence()
    {
        QFETCH(Breakage, breakage);
        QFETCH(QString, expected);
        Harness h;
        AutomaticBackupModel &model = h.configured();
        QVERIFY(finish(model.run(start)));
        // The first run succeeded, so the expected record keeps its success and only gains the
        // error.
        Settings expectedSettings = *model.settings();
        expectedSettings.lastError = expected;
        breakage(h);
        const int files = h.backupFiles().size();

        const Instant failedAt = start.addingSeconds(86400);
        QVERIFY(finish(model.run(failedAt)));
        QCOMPARE(model.errorMessage(), expected);
        QVERIFY(!model.notice());
        QVERIFY(!model.isRunning());
        QCOMPARE(model.settings(), expectedSettings);
        QCOMPARE(h.stored(), expectedSettings);
        QVERIFY(h.destination->balanced());
        // The failed run added no file.
        QCOMPARE(h.backupFiles().size(), files);

        // Tried again after an hour, not before.
        const int runs = h.runCount();
        // The daily backup is already due, yet a failure holds checks back for an hour: 3599 s
        // later nothing runs, and 3600 s later one run starts.
        QVERIFY(finish(model.runIfDue(failedAt.addingSeconds(3599))));
        QCOMPARE(h.runCount(), runs);
        QVERIFY(finish(model.runIfDue(failedAt.addingSeconds(3600))));
        QCOMPARE(h.runCount(), runs + 1);
    }

    void runWhoseSettingsCannotBeStoredFails()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        const Settings before = *model.settings();
        // Writes to the settings fail for this run.
        h.defaults.failWrites = true;
        QVERIFY(finish(model.run(start)));
        QCOMPARE(model.errorMessage(), sentence(AutomaticKind::write));
        QVERIFY(!model.notice());
        // The success is not taken into memory either.
        QCOMPARE(model.settings(), before);
        h.defaults.failWrites = false;
        QCOMPARE(h.stored(), before);
        // The verified file stays.
        QCOMPARE(h.backupFiles().size(), 1);
        QVERIFY(h.destination->balanced());
        // The model was never backed up, yet the check a minute on does not run: the failure still
        // set a retry time.
        QVERIFY(finish(model.runIfDue(start.addingSeconds(60))));
        QCOMPARE(h.runCount(), 1);
    }

    void renewedBookmarkIsKeptOnlyBySuccess()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        const QByteArray first = model.settings()->bookmark;
        h.destination->stale = true;
        // Renewed, then the index turns out damaged: the old bookmark stays.
        QVERIFY(writePlainFile(h.indexPath(), "zorvik"));
        QVERIFY(finish(model.run(start)));
        QCOMPARE(model.errorMessage(), sentence(AutomaticKind::index));
        // bookmarksMade counts the setup's bookmark plus the renewal made by this run.
        QCOMPARE(h.destination->bookmarksMade, 2);
        // The renewed bookmark of a failed run is dropped, both in memory and in the store.
        QCOMPARE(model.settings()->bookmark, first);
        QCOMPARE(h.stored()->bookmark, first);

        QVERIFY(QFile::remove(h.indexPath()));
        QVERIFY(finish(model.run(start.addingSeconds(60))));
        QCOMPARE(model.notice(), savedNotice);
        // The third bookmark made, renewed by the second run, is kept together with that run's
        // success.
        const QByteArray renewed = FakeBackupDestination::bookmarkFor(h.folder(), 3);
        QCOMPARE(model.settings()->bookmark, renewed);
        QCOMPARE(h.stored()->bookmark, renewed);
        QCOMPARE(h.stored()->lastSuccessAt, start.addingSeconds(60));
    }

    void runReturnsAtOnce_data()
    {
        // Each row sets a condition under which run must return before doing anything, and a lift
        // that removes it again.
        QTest::addColumn<Breakage>("condition");
        QTest::addColumn<Breakage>("lift");
        QTest::addColumn<int>("canRunAsked");
        QTest::newRow("not configured") << Breakage([](Harness &h) { h.make(); }) << Breakage([](Harness &h) { h.configured(); })
                                        << 1;
        QTest::newRow("switched off") << Breakage([](Harness &h) { h.configured().setEnabled(false); })
                                      << Breakage([](Harness &h) { h.model->setEnabled(true); }) << 1;
        QTest::newRow("backups cannot run") << Breakage([](Harness &h) {
            h.configured();
            h.canRun = false;
        }) << Breakage([](Harness &h) { h.canRun = true; }) << 1;
        // The waiting run's own canRun question is the one counted in this row; the second run
        // asks none.
        QTest::newRow("a run already waits") << Breakage([](Harness &h) {
            h.configured();
            h.hold();
            launchTask(h.model->run(start));
            h.runs->clear();
        }) << Breakage([](Harness &h) {
            h.release();
            QVERIFY(waitUntil([&] { return !h.model->isRunning(); }));
            h.runs->clear();
            // A success moves the next due backup a day on; a hand-started run ignores it.
        }) << 1;
    }

    void runReturnsAtOnce()
    {
        QFETCH(Breakage, condition);
        QFETCH(Breakage, lift);
        QFETCH(int, canRunAsked);
        Harness h;
        condition(h);
        AutomaticBackupModel &model = *h.model;
        const auto settings = model.settings();
        const auto text = h.storedText();
        const bool running = model.isRunning();
        QSignalSpy errors(&model, &AutomaticBackupModel::errorMessageChanged);
        QSignalSpy notices(&model, &AutomaticBackupModel::noticeChanged);
        QSignalSpy settingsSpy(&model, &AutomaticBackupModel::settingsChanged);
        const int documents = h.documentsMade.size();

        // The flag is already set, so run ended without turning the event loop.
        const auto done = launchTask(model.run(start.addingSeconds(10)));
        QVERIFY(*done);
        // In the other rows, run asks canRun once even when it has no settings or is switched off.
        QCOMPARE(h.canRunAsked, canRunAsked);
        QCOMPARE(model.isRunning(), running);
        // isRunning never flipped, and no signal, setting, stored text or document changed.
        QVERIFY(h.runs->isEmpty());
        QVERIFY(errors.isEmpty() && notices.isEmpty() && settingsSpy.isEmpty());
        QCOMPARE(model.settings(), settings);
        QCOMPARE(h.storedText(), text);
        QCOMPARE(h.documentsMade.size(), documents);

        // No retry time was set: once the condition is gone a check backs up at once.
        lift(h);
        QVERIFY(finish(h.model->run(start.addingSeconds(20))));
        QCOMPARE(h.runCount(), 1);
        QVERIFY(!h.model->errorMessage());
    }

    // ---- the due rule

    void dueRule_data()
    {
        QTest::addColumn<SettingsFrequency>("frequency");
        QTest::addColumn<Instant>("earlierRun");
        QTest::addColumn<bool>("earlierFailed");
        QTest::addColumn<Instant>("check");
        QTest::addColumn<bool>("runs");
        // yesterday is one day before start, so daily runs fall due exactly at start.
        const Instant yesterday = pragueAt(QStringLiteral("2026-05-03 10:00"));
        QTest::newRow("half a minute before a day") << SettingsFrequency::daily << yesterday << false
                                                     << start.addingSeconds(-30) << false;
        QTest::newRow("a day to the second") << SettingsFrequency::daily << yesterday << false << start << true;
        // Checks at start plus 5 and 6 days lie 6 and 7 days after yesterday.
        QTest::newRow("six days of a week") << SettingsFrequency::weekly << yesterday << false
                                            << start.addingSeconds(5 * 86400.0) << false;
        QTest::newRow("a week") << SettingsFrequency::weekly << yesterday << false << start.addingSeconds(6 * 86400.0)
                                << true;
        // In the retry rows the earlier run fails at start, which holds checks back for an hour.
        QTest::newRow("a second before the retry") << SettingsFrequency::daily << start << true << start.addingSeconds(3599)
                                                   << false;
        QTest::newRow("the retry time") << SettingsFrequency::daily << start << true << start.addingSeconds(3600) << true;
        // A clock that was once set ahead must not stop the backups until that date.
        const Instant ahead = pragueAt(QStringLiteral("2027-01-15 10:00"));
        // A success or failure dated later than the check does not hold that check back.
        QTest::newRow("last success in the future") << SettingsFrequency::daily << ahead << false << start << true;
        QTest::newRow("retry time far ahead") << SettingsFrequency::daily << ahead << true << start << true;
    }

    void dueRule()
    {
        QFETCH(SettingsFrequency, frequency);
        QFETCH(Instant, earlierRun);
        QFETCH(bool, earlierFailed);
        QFETCH(Instant, check);
        QFETCH(bool, runs);
        Harness h;
        AutomaticBackupModel &model = h.configured(frequency);
        // The earlier run fails when folder access is refused and succeeds otherwise.
        h.destination->refuseAccess = earlierFailed;
        QVERIFY(finish(model.run(earlierRun)));
        QCOMPARE(bool(model.errorMessage()), earlierFailed);
        h.destination->refuseAccess = false;

        QVERIFY(finish(model.runIfDue(check)));
        // One run for the earlier one, plus one if the check ran.
        QCOMPARE(h.runCount(), runs ? 2 : 1);
        if (runs)
            QCOMPARE(model.settings()->lastSuccessAt, check);
    }

    // ---- runs that overlap

    void switchOffDuringARunSurvivesIt()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        h.hold();
        // The run waits in sealing while the switch is turned off.
        const auto done = launchTask(model.run(start));
        QVERIFY(model.isRunning());
        model.setEnabled(false);
        QVERIFY(!*done);
        h.release();
        QVERIFY(waitUntil([&] { return *done; }));
        QCOMPARE(model.notice(), savedNotice);
        QCOMPARE(model.settings()->lastSuccessAt, start);
        // The stored record carries both the run's success and the switch made during it.
        QVERIFY(!model.settings()->enabled);
        QCOMPARE(h.stored(), model.settings());
    }

    void handStartedRunWhileAScheduledOneSealsChangesNothing()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        h.hold();
        // start checks at once, and that check begins a run that waits in sealing.
        model.start();
        QVERIFY(model.isRunning());
        QCOMPARE(h.canRunAsked, 1);

        QSignalSpy notices(&model, &AutomaticBackupModel::noticeChanged);
        QSignalSpy errors(&model, &AutomaticBackupModel::errorMessageChanged);
        // Both return at once, without asking canRun or making a document, and they change no
        // notice or error.
        QVERIFY(*launchTask(model.run(start)));
        QVERIFY(*launchTask(model.runIfDue(start)));
        QCOMPARE(h.canRunAsked, 1);
        QCOMPARE(h.documentsMade.size(), 1);
        QVERIFY(notices.isEmpty() && errors.isEmpty());

        h.release();
        QVERIFY(waitUntil([&] { return !model.isRunning(); }));
        QCOMPARE(h.runCount(), 1);
        // Only the scheduled run wrote a file.
        QCOMPARE(h.backupFiles().size(), 1);
        QCOMPARE(model.notice(), savedNotice);
    }

    void modelDestroyedWhileItsRunWaits()
    {
        Harness h;
        h.configured();
        const auto text = h.storedText();
        h.hold();
        const auto done = launchTask(h.model->run(start));
        // The model goes while its run is still blocked in the seal.
        h.model.reset();
        h.release();
        QVERIFY(waitUntil([&] { return *done; }));
        waitForWorkers();
        QCoreApplication::processEvents();
        // The run that outlived its model stored no settings and left no file, and the fake
        // reports its accesses balanced.
        QCOMPARE(h.storedText(), text);
        QVERIFY(h.backupFiles().isEmpty());
        QVERIFY(h.destination->balanced());
    }

    // ---- the schedule

    void scheduleChecksAtOnceThenEveryMinute()
    {
        Harness h;
        AutomaticBackupModel &model = h.configured();
        // With canRun false, each check returns without a run, so only the questions are counted.
        h.canRun = false;
        model.start();
        QCOMPARE(h.canRunAsked, 1);
        // A second start adds no check and no second sleep.
        model.start();
        QCOMPARE(h.continuous.pendingSleepCount(), 1);
        QCOMPARE(h.canRunAsked, 1);
        // 59 s pass without a check; the 60th second brings one.
        h.continuous.advance(59);
        QCOMPARE(h.canRunAsked, 1);
        h.continuous.advance(1);
        QCOMPARE(h.canRunAsked, 2);

        // The time of a check is the wall clock's, whatever the pacing clock says.
        h.canRun = true;
        // The wall clock jumps 5000 s while the pacing clock moves only 60 s.
        h.clock.setNow(start.addingSeconds(5000));
        h.continuous.advance(60);
        QVERIFY(waitUntil([&] { return !model.isRunning(); }));
        QCOMPARE(model.settings()->lastSuccessAt, start.addingSeconds(5000));
        // A minute later the daily backup is not due, so there is no second run, and one sleep
        // stays pending.
        h.continuous.advance(60);
        QCOMPARE(h.runCount(), 1);
        QCOMPARE(h.continuous.pendingSleepCount(), 1);

        h.model.reset();
        // Destroying the model cancels its pending sleep.
        QCOMPARE(h.continuous.pendingSleepCount(), 0);
    }
};

// Runs with a core application, whose event loop finish and waitUntil turn.
QTEST_GUILESS_MAIN(AutomaticBackupTest)
#include "tst_automatic_backup.moc"
