// What the automatic backup card and its setup sheet show and offer, from the model's
// state: the state table, the error line, the run readiness and the setup's save readiness.
#include "core/backup/automatic_backup_card_content.h"
#include "core/backup/automatic_backup_error.h"
#include "foundation/local_date_time_text.h"
#include "support/prague_times.h"

#include <QTest>

using namespace zorvik;
using AutomaticCardContent = AutomaticBackupCardContent;
using CardFrequency = AutomaticBackupSettings::Frequency;
using OptCardText = std::optional<QString>;
using OptInstant = std::optional<Instant>;
Q_DECLARE_METATYPE(AutomaticCardContent::Input)

namespace {

// A fixed last success: the data rows expect the next due time one day later (2026-05-05 10:00)
// for daily and seven days later (2026-05-11 10:00) for weekly.
const Instant lastSuccess = pragueAt(QStringLiteral("2026-05-04 10:00"));
// The stored error and the model's error are of different kinds, so the "model's error wins" row
// can tell which message the card picked.
const QString storedError = AutomaticBackupError(AutomaticBackupError::Kind::index).message();
const QString modelError = AutomaticBackupError(AutomaticBackupError::Kind::write).message();

// Only enabled, frequency and last success vary between rows. The identity, folder and retention
// fields are fixed so every configured row describes the same setup.
AutomaticBackupSettings settings(bool enabled, CardFrequency frequency = CardFrequency::daily,
                                 std::optional<Instant> last = std::nullopt)
{
    AutomaticBackupSettings s;
    s.installationID = QUuid(QStringLiteral("1A2B3C4D-0000-4000-8000-00000000000F"));
    s.bookmark = "b";
    s.folderName = QStringLiteral("Zálohy");
    s.frequency = frequency;
    // The retention of 10 is what configuredCardDescribesTheSettings expects back as the text
    // "10".
    s.retention = 10;
    // Documents are included exactly when the frequency is weekly, so the weekly card reads
    // "Včetně dokladů…" and the daily card reads "Bez obsahu dokladů…".
    s.includeDocuments = frequency == CardFrequency::weekly;
    s.enabled = enabled;
    s.lastSuccessAt = last;
    return s;
}

// The fields go in aggregate order: settings, running, error, ready. The defaults give an idle,
// error-free, ready state, so each row passes only what it varies.
AutomaticCardContent::Input input(std::optional<AutomaticBackupSettings> s, bool running = false, OptCardText error = {},
                     bool ready = true)
{
    return {std::move(s), running, std::move(error), ready};
}

} // namespace

class AutomaticBackupCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardFollowsTheModel_data()
    {
        // One row gives the model's state and every card field expected from it. Some fields, such
        // as configured, showsProgress and lastSuccessText, are derived from the state in the test
        // itself rather than given as columns.
        QTest::addColumn<AutomaticCardContent::Input>("state");
        QTest::addColumn<OptCardText>("errorText");
        QTest::addColumn<bool>("errorHasIdentifier");
        QTest::addColumn<QString>("setupTitle");
        QTest::addColumn<bool>("setupEnabled");
        QTest::addColumn<QString>("runTitle");
        QTest::addColumn<bool>("runEnabled");
        QTest::addColumn<OptInstant>("nextDue");
        QTest::addColumn<bool>("noBackupYet");

        const QString setUp = QStringLiteral("Nastavit zálohování…");
        const QString change = QStringLiteral("Změnit nastavení…");
        const QString now = QStringLiteral("Zálohovat teď");
        const QString day = QStringLiteral("2026-05-05 10:00");
        // Without settings, an error from the model is still shown but without an identifier, and
        // the run button has an empty title and is disabled.
        QTest::newRow("not set up, start-up error")
            << input(std::nullopt, false, AutomaticBackupError(AutomaticBackupError::Kind::folder).message())
            << OptCardText(AutomaticBackupError(AutomaticBackupError::Kind::folder).message()) << false << setUp << true
            << QString() << false << OptInstant() << false;
        QTest::newRow("not set up") << input(std::nullopt) << OptCardText() << false << setUp << true << QString() << false
                                    << OptInstant() << false;
        // A switched-off schedule keeps the "now" title but disables running. The no-backup-yet
        // hint depends only on there being no last success, whether the schedule is on or off.
        QTest::newRow("off, never backed up") << input(settings(false)) << OptCardText() << false << change << true << now
                                              << false << OptInstant() << true;
        QTest::newRow("off after a success") << input(settings(false, CardFrequency::daily, lastSuccess)) << OptCardText()
                                             << false << change << true << now << false << OptInstant() << false;
        // Even when enabled, no next due line appears without a last success to count from.
        QTest::newRow("on, never backed up") << input(settings(true)) << OptCardText() << false << change << true << now
                                             << true << OptInstant() << true;
        QTest::newRow("on, daily") << input(settings(true, CardFrequency::daily, lastSuccess)) << OptCardText() << false
                                   << change << true << now << true << OptInstant(pragueAt(day)) << false;
        QTest::newRow("on, weekly") << input(settings(true, CardFrequency::weekly, lastSuccess)) << OptCardText() << false
                                    << change << true << now << true
                                    << OptInstant(pragueAt(QStringLiteral("2026-05-11 10:00"))) << false;
        // Not being ready only disables the run button; the next due line stays.
        QTest::newRow("on, not ready") << input(settings(true, CardFrequency::daily, lastSuccess), false, {}, false)
                                       << OptCardText() << false << change << true << now << false
                                       << OptInstant(pragueAt(day)) << false;
        // While running, both buttons are disabled and the run title switches to the in-progress
        // text.
        QTest::newRow("running") << input(settings(true, CardFrequency::daily, lastSuccess), true) << OptCardText() << false
                                 << change << false << QStringLiteral("Zálohuji…") << false
                                 << OptInstant(pragueAt(day)) << false;
        // The error is stored in the settings themselves, which is how it survives a restart. In
        // these rows, errors on a configured card carry an identifier while the unconfigured one
        // does not.
        auto failed = settings(true, CardFrequency::daily, lastSuccess);
        failed.lastError = storedError;
        QTest::newRow("stored error after a restart")
            << input(failed) << OptCardText(storedError) << true << change << true << now << true
            << OptInstant(pragueAt(day)) << false;
        // The stored error is still present here, yet the model's current error is the one shown.
        QTest::newRow("model's error wins") << input(failed, false, modelError) << OptCardText(modelError) << true << change
                                            << true << now << true << OptInstant(pragueAt(day)) << false;
    }

    void cardFollowsTheModel()
    {
        QFETCH(AutomaticCardContent::Input, state);
        QFETCH(OptCardText, errorText);
        QFETCH(bool, errorHasIdentifier);
        QFETCH(QString, setupTitle);
        QFETCH(bool, setupEnabled);
        QFETCH(QString, runTitle);
        QFETCH(bool, runEnabled);
        QFETCH(OptInstant, nextDue);
        QFETCH(bool, noBackupYet);
        // Each expectation is taken from this single make() result; the remaining checks compare
        // it against values derived from the same state.
        const AutomaticCardContent content = AutomaticCardContent::make(state);
        QCOMPARE(content.configured, state.settings.has_value());
        QCOMPARE(content.errorText, errorText);
        QCOMPARE(content.errorHasIdentifier, errorHasIdentifier);
        QCOMPARE(content.setupTitle, setupTitle);
        QCOMPARE(content.setupEnabled, setupEnabled);
        QCOMPARE(content.runTitle, runTitle);
        QCOMPARE(content.runEnabled, runEnabled);
        // Ties the run button to canRunNow so the two answers cannot drift apart.
        QCOMPARE(content.runEnabled, AutomaticCardContent::canRunNow(state));
        QCOMPARE(content.showsProgress, state.isRunning);
        // The next due line is the Czech prefix followed by the local date text of the instant, or
        // absent when no due time is expected.
        QCOMPARE(content.nextDueLine,
                 nextDue ? OptCardText(QStringLiteral("Další nejdříve: ") + localDateTimeText(*nextDue)) : OptCardText());
        QCOMPARE(content.showsNoBackupYet, noBackupYet);
        // The last success text is the local date text of the settings' last success, or absent
        // when there are no settings or no success yet.
        const auto last = state.settings ? state.settings->lastSuccessAt : std::nullopt;
        QCOMPARE(content.lastSuccessText, last ? OptCardText(localDateTimeText(*last)) : OptCardText());
    }

    void configuredCardDescribesTheSettings()
    {
        // Both cards come from enabled settings with no last success; only the frequency differs,
        // and the documents flag follows it.
        const AutomaticCardContent weekly = AutomaticCardContent::make(input(settings(true, CardFrequency::weekly)));
        QCOMPARE(weekly.frequencyText, QStringLiteral("Týdně"));
        QCOMPARE(weekly.retentionText, QStringLiteral("10"));
        QCOMPARE(weekly.documentsText, QStringLiteral("Včetně dokladů u pohybů."));
        const AutomaticCardContent daily = AutomaticCardContent::make(input(settings(true, CardFrequency::daily)));
        QCOMPARE(daily.frequencyText, QStringLiteral("Denně"));
        QCOMPARE(daily.documentsText, QStringLiteral("Bez obsahu dokladů, včetně poznámek a štítků."));
    }

    void setupSaveReadiness_data()
    {
        QTest::addColumn<OptCardText>("folder");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("canSave");
        const OptCardText folder(QStringLiteral("/media/disk/Zálohy"));
        const QString twelve = QStringLiteral("abcdefghijkl");
        // Twelve characters is the minimum: the same password repeated at 12 characters passes,
        // while at 11 characters it fails.
        QTest::newRow("12 characters twice") << folder << twelve << twelve << true;
        QTest::newRow("11 characters twice") << folder << twelve.left(11) << twelve.left(11) << false;
        QTest::newRow("no folder") << OptCardText() << twelve << twelve << false;
        QTest::newRow("two different valid passwords") << folder << twelve << QStringLiteral("abcdefghijkm") << false;
        // Both strings read "kávové heslo" plus é, first precomposed (13 characters) and then as e
        // with a combining accent (14). They must count as equal, so the comparison cannot be a
        // plain code-unit match.
        QTest::newRow("composed and decomposed é")
            << folder << QStringLiteral("kávové heslo\u00e9") << QStringLiteral("kávové hesloe\u0301") << true;
        // Empty passwords fail even with a folder chosen and matching entries.
        QTest::newRow("empty") << folder << QString() << QString() << false;
    }

    void setupSaveReadiness()
    {
        QFETCH(OptCardText, folder);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, canSave);
        QCOMPARE(AutomaticBackupSetupContent::canSave(folder, password, confirmation), canSave);
    }

    void setupFolderLine()
    {
        // The line shows only the folder's last path component, and a trailing slash does not
        // leave it empty.
        QCOMPARE(AutomaticBackupSetupContent::folderLine(std::nullopt), QStringLiteral("Složka záloh: Nevybraná"));
        QCOMPARE(AutomaticBackupSetupContent::folderLine(QStringLiteral("/media/disk/Zálohy/")),
                 QStringLiteral("Složka záloh: Zálohy"));
    }
};

// Runs without a GUI, since only content values are tested and no widgets are created.
QTEST_GUILESS_MAIN(AutomaticBackupCardTest)
#include "tst_automatic_backup_card.moc"
