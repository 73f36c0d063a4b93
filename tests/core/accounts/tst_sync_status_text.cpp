/*
 * Checks the pure text functions that turn a SyncStatusSnapshot and a fixed "now" into Czech
 * user-facing strings: the status sentence, the sync and history-import buttons, the compact
 * status line with its tone and icon, date texts in two locales, and the stored-period sentence.
 * Each table test builds its snapshots with the chainable Sync helper and converts them to
 * SyncStatusSnapshot for the data row. The paired slot then compares one function's output. All
 * times are offsets from statusNow, so countdowns come out the same on every run, and init puts
 * the ICU default locale back to Czech before each slot.
 */
#include "core/accounts/sync_control_texts.h"
#include "core/accounts/sync_status_text.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QTest>
#include <unicode/locid.h>

using namespace zorvik;

// These registrations let the snapshot and the two enums serve as QTest data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(zorvik::SyncStatusSnapshot)
Q_DECLARE_METATYPE(zorvik::SyncStatusLineTexts::Tone)
Q_DECLARE_METATYPE(zorvik::SyncStatusLineTexts::Icon)

namespace {

// Every countdown and date expectation below is measured from this instant, which is also passed
// as "now" to each function under test.
const Instant statusNow = pragueAt(QStringLiteral("2026-06-14 10:00"));
// The failed state carries this text, and the expected outputs reuse the same string, which shows
// that the failure message is passed through unchanged.
const QString failure = QStringLiteral("Vur odmítl token. Zkontroluj ho v Nastavení.");

// A snapshot built fluently: a token, a store, idle, nothing stored, unless told otherwise.
struct Sync {
    // The snapshot being filled in; fields not set by the constructor or a setter keep
    // SyncStatusSnapshot's own defaults.
    SyncStatusSnapshot s;
    Sync() { s.hasToken = true; s.localStoreAvailable = true; s.isOffline = false; }
    Sync &noToken() { s.hasToken = false; return *this; }
    Sync &noStore() { s.localStoreAvailable = false; return *this; }
    Sync &state(const VurSyncState &value) { s.state = value; return *this; }
    // The throttle ends the given number of seconds after statusNow, so a negative value gives a
    // wait that is already over and 0 gives one that ends exactly now.
    Sync &throttledFor(double seconds) { return state(VurSyncState::throttled(statusNow.addingSeconds(seconds))); }
    // Sets both the running flag and the syncing state, so a row needs only one call; importing
    // selects the history import instead of a plain sync.
    Sync &running(bool importing = false)
    {
        s.isSyncRunning = true;
        s.importingHistory = importing;
        return state(VurSyncState::syncing());
    }
    Sync &account() { s.hasAccount = true; return *this; }
    Sync &offline() { s.isOffline = true; return *this; }
    Sync &lastSuccess(Instant at) { s.lastSuccess = at; return *this; }
    Sync &nextRequestIn(double seconds) { s.nextRequestAt = statusNow.addingSeconds(seconds); return *this; }
    // Lets a chain such as Sync().noToken().running() stand where a snapshot is expected, as in
    // the data rows and the showsOfflineNote calls.
    operator SyncStatusSnapshot() const { return s; }
};

// Replaces ICU's process-wide default locale, which the date formatting under test reads; a failed
// QVERIFY here returns from this helper and records the failure against the running slot.
void setLocale(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    QVERIFY(U_SUCCESS(status));
}

} // namespace

// Runs with TZ in New York: the short dates follow the user's zone, the day texts Prague's.
class SyncStatusTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // dateTextsFollowTheirLocale switches to en_US, so each slot starts back on Czech and the
    // other expectations do not depend on slot order.
    void init() { setLocale("cs_CZ"); }

    // The countdown rounds up: 12.2 s shows 13, 0.2 s still shows 1 and exactly 0 stays 0. For a
    // past instant, ceil(-3.7) gives -3, and 61.5 s gives 62 rather than switching to minutes.
    void countdownIsTheCeilingOfTheRemainingSeconds_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<int>("seconds");
        QTest::newRow("12.2 s") << 12.2 << 13;
        QTest::newRow("0.4 s") << 0.4 << 1;
        QTest::newRow("0.2 s") << 0.2 << 1;
        QTest::newRow("exactly now") << 0.0 << 0;
        QTest::newRow("past") << -3.7 << -3;
        QTest::newRow("a minute stays seconds") << 61.5 << 62;
    }
    void countdownIsTheCeilingOfTheRemainingSeconds()
    {
        QFETCH(double, remaining);
        QFETCH(int, seconds);
        QCOMPARE(syncWaitCountdown(statusNow.addingSeconds(remaining), statusNow), seconds);
        // Without a target instant the countdown is 0, whatever "now" is.
        QCOMPARE(syncWaitCountdown(std::optional<Instant>(), statusNow), 0);
    }

    // Rows pair snapshots with the one sentence that message picks, and together they show its
    // precedence. A failure beats the missing-token hint, and the missing token beats any
    // countdown and any running or finished sync. hasAccount, set by account(), chooses between
    // the empty and the stored-history wording.
    void statusSentenceTakesTheFirstMatchingRow_data()
    {
        QTest::addColumn<SyncStatusSnapshot>("sync");
        QTest::addColumn<QString>("sentence");
        const QString noTokenEmpty = QStringLiteral("Pro skutečná data si v Nastavení ulož token s právem Sledování "
                                                    "účtu. Nový token funguje přibližně za 5 minut.");
        const QString noTokenStored =
            QStringLiteral("Prohlížíš si uloženou historii. Pro nový Sync si přidej token v Nastavení.");
        const QString ready = QStringLiteral("Můžeš znovu spustit synchronizaci.");

        // throttledFor(0.2) rounds up to a visible "1 s" rather than 0.
        QTest::newRow("wait of 0.2 s shows 1") << SyncStatusSnapshot(Sync().throttledFor(0.2))
                                               << QStringLiteral("Vur vyžaduje odstup mezi dotazy. Zkus za 1 s.");
        QTest::newRow("wait of 61.5 s in seconds")
            << SyncStatusSnapshot(Sync().throttledFor(61.5))
            << QStringLiteral("Vur vyžaduje odstup mezi dotazy. Zkus za 62 s.");
        // A throttle whose countdown is 0 or below yields the ready sentence, not a countdown and
        // not the idle first-download sentence.
        QTest::newRow("wait ending now") << SyncStatusSnapshot(Sync().throttledFor(0)) << ready;
        QTest::newRow("wait over") << SyncStatusSnapshot(Sync().throttledFor(-4)) << ready;
        QTest::newRow("failed") << SyncStatusSnapshot(Sync().state(VurSyncState::failed(failure)).account())
                                << failure;
        QTest::newRow("idle, nothing stored")
            << SyncStatusSnapshot(Sync())
            << QStringLiteral("Token je připravený. Stiskni Synchronizovat a načti posledních 30 dní.");
        QTest::newRow("idle, stored")
            << SyncStatusSnapshot(Sync().account())
            << QStringLiteral("Prohlížíš si uloženou historii. Nová data načteš tlačítkem Synchronizovat.");
        QTest::newRow("importing") << SyncStatusSnapshot(Sync().running(true))
                                   << QStringLiteral("Načítám zvolené období z Vur. Pokud je pohybů hodně, období "
                                                     "rozdělím a mezi dotazy počkám.");
        // The expected text ends in U+2026, a single ellipsis character, so three full stops would
        // not compare equal.
        QTest::newRow("plain sync ends in one ellipsis character")
            << SyncStatusSnapshot(Sync().running()) << QStringLiteral("Načítám zůstatek a pohyby z Vur\u2026");
        // A failed state with no token still shows the failure text, so the failure check comes
        // before the token check.
        QTest::newRow("no token, failed: the failure, not the hint")
            << SyncStatusSnapshot(Sync().noToken().state(VurSyncState::failed(failure))) << failure;
        // Without a token, a 30 s throttle gives the token hint with no number in it; adding
        // account() changes only the wording of the hint.
        QTest::newRow("no token, waiting: no countdown")
            << SyncStatusSnapshot(Sync().noToken().throttledFor(30)) << noTokenEmpty;
        QTest::newRow("no token, waiting, stored") << SyncStatusSnapshot(Sync().noToken().throttledFor(30).account())
                                                   << noTokenStored;
        // A success state without a token falls back to the stored-history hint because account()
        // is set.
        QTest::newRow("no token, succeeded")
            << SyncStatusSnapshot(Sync().noToken().state(VurSyncState::success(statusNow)).account()) << noTokenStored;
        QTest::newRow("no token, syncing") << SyncStatusSnapshot(Sync().noToken().running()) << noTokenEmpty;
        QTest::newRow("no token, idle") << SyncStatusSnapshot(Sync().noToken()) << noTokenEmpty;
    }
    void statusSentenceTakesTheFirstMatchingRow()
    {
        QFETCH(SyncStatusSnapshot, sync);
        QFETCH(QString, sentence);
        QCOMPARE(SyncStatusText::message(sync, statusNow), sentence);
    }

    // The success sentence and the popover's last download speak the user's locale; the
    // compact status line is always Czech. Both in the user's zone (New York, six hours
    // behind Prague in June).
    void dateTextsFollowTheirLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("lastSuccessLine");
        QTest::addColumn<QString>("compact");
        // Both rows share this label because the compact line ignores the user's locale; 10:00
        // Prague time appears as 4:00 in New York.
        const QString czechCompact = QStringLiteral("Aktualizováno · 14. 6. 4:00");
        QTest::newRow("Czech user")
            << QByteArray("cs_CZ")
            << QStringLiteral("Načteno z Vur 14. 6. 2026 4:00. Historie je uložená jen na tvém počítači.")
            << QStringLiteral("Poslední úspěšné načtení: 14. 6. 2026 4:00.") << czechCompact;
        QTest::newRow("English user")
            << QByteArray("en_US")
            << QStringLiteral("Načteno z Vur 6/14/2026, 4:00\u202FAM. Historie je uložená jen na tvém počítači.")
            << QStringLiteral("Poslední úspěšné načtení: 6/14/2026, 4:00\u202FAM.") << czechCompact;
    }
    void dateTextsFollowTheirLocale()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, sentence);
        QFETCH(QString, lastSuccessLine);
        QFETCH(QString, compact);
        // Overrides the Czech locale set by init for this row only; the next slot's init restores
        // it.
        setLocale(locale.constData());
        // The success state and lastSuccess both sit at statusNow, so all three texts show the
        // same moment.
        const SyncStatusSnapshot sync = Sync().state(VurSyncState::success(statusNow)).lastSuccess(statusNow);
        QCOMPARE(SyncStatusText::message(sync, statusNow), sentence);
        // lastSuccessLine returns an optional, filled here because lastSuccess is set;
        // offlineNoteNeedsStoredData checks the empty case.
        QCOMPARE(SyncStatusLineTexts::lastSuccessLine(sync), std::optional<QString>(lastSuccessLine));
        QCOMPARE(SyncStatusLineTexts::compactLabel(sync, statusNow), compact);
    }

    void storedPeriodSentence_data()
    {
        QTest::addColumn<std::optional<VurDateRange>>("coverage");
        QTest::addColumn<QList<VurTransaction>>("transactions");
        QTest::addColumn<QString>("sentence");
        // Makes a movement dated on the given Prague day and also hands the day string to
        // TransactionBuilder, so each row's list can be written as plain day strings.
        const auto on = [](const char *day) {
            return VurTransaction(TransactionBuilder(QString::fromLatin1(day)).date(pragueDay(QLatin1String(day))));
        };
        const VurDateRange coverage(pragueDay(QStringLiteral("2025-12-14")), pragueDay(QStringLiteral("2026-06-14")));
        // When a coverage range is given, it is the period shown, and the older stored movement is
        // ignored.
        QTest::newRow("coverage wins over movements")
            << std::optional(coverage) << QList{on("2024-01-02")}
            << QStringLiteral("Načtené období: 14. prosince 2025 – 14. června 2026.");
        // With no coverage, a single movement gives the same day at both ends, followed by the
        // sentence saying that completeness is not verified.
        QTest::newRow("one movement on both sides")
            << std::optional<VurDateRange>() << QList{on("2026-03-01")}
            << QStringLiteral("Uložené platby: 1. března 2026 – 1. března 2026. Úplnost období zatím není ověřená.");
        // The list is out of order, and the period runs from the earliest to the latest date found
        // anywhere in it, not from its first and last elements.
        QTest::newRow("earliest and latest, not the ends of the list")
            << std::optional<VurDateRange>() << QList{on("2026-02-10"), on("2025-11-03"), on("2026-05-31"),
                                                     on("2026-01-01")}
            << QStringLiteral("Uložené platby: 3. listopadu 2025 – 31. května 2026. Úplnost období zatím není "
                              "ověřená.");
        // An empty list without coverage gets its own sentence instead of a period.
        QTest::newRow("nothing stored") << std::optional<VurDateRange>() << QList<VurTransaction>()
                                        << QStringLiteral("Zatím nemáš uložené pohyby.");
    }
    void storedPeriodSentence()
    {
        QFETCH(std::optional<VurDateRange>, coverage);
        QFETCH(QList<VurTransaction>, transactions);
        QFETCH(QString, sentence);
        QCOMPARE(SyncStatusPresentation::historyDescription(coverage, transactions), sentence);
    }

    // These rows set the label and the enabled flag of the sync button, and the label is worked
    // out regardless of token or store. 5.3 s ahead shows "6 s", a request allowed right now shows
    // the ready label, and a running sync shows the busy label over any countdown. A missing token
    // or store only disables the button.
    void syncControlLabelAndEnabledState_data()
    {
        QTest::addColumn<SyncStatusSnapshot>("sync");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ready") << SyncStatusSnapshot(Sync()) << QStringLiteral("Synchronizovat") << true;
        QTest::newRow("5.3 s to wait") << SyncStatusSnapshot(Sync().nextRequestIn(5.3)) << QStringLiteral("Zkus za 6 s")
                                       << false;
        QTest::newRow("wait just over") << SyncStatusSnapshot(Sync().nextRequestIn(0)) << QStringLiteral("Synchronizovat")
                                        << true;
        QTest::newRow("running wins over the countdown")
            << SyncStatusSnapshot(Sync().running().nextRequestIn(8)) << QStringLiteral("Načítám…") << false;
        QTest::newRow("no token: label as usual, disabled")
            << SyncStatusSnapshot(Sync().noToken().nextRequestIn(3)) << QStringLiteral("Zkus za 3 s") << false;
        QTest::newRow("no token, ready label") << SyncStatusSnapshot(Sync().noToken()) << QStringLiteral("Synchronizovat")
                                               << false;
        QTest::newRow("no store") << SyncStatusSnapshot(Sync().noStore()) << QStringLiteral("Synchronizovat") << false;
    }
    void syncControlLabelAndEnabledState()
    {
        QFETCH(SyncStatusSnapshot, sync);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        // The braced SyncButtonState is wrapped in parentheses because its comma would otherwise
        // split the QCOMPARE macro arguments.
        QCOMPARE(SyncControlTexts::control(sync, statusNow), (SyncButtonState{label, enabled}));
    }

    // The help text takes only a bool, so nothing else in a snapshot can change it.
    void controlHelpDependsOnTheTokenAlone()
    {
        QCOMPARE(SyncControlTexts::controlHelp(true), QStringLiteral("Načti pohyby a zůstatek z Vur"));
        QCOMPARE(SyncControlTexts::controlHelp(false), QStringLiteral("Nejprve si ulož token v Nastavení"));
    }

    void compactStatusLine_data()
    {
        using Tone = SyncStatusLineTexts::Tone;
        using Icon = SyncStatusLineTexts::Icon;
        QTest::addColumn<SyncStatusSnapshot>("sync");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<Icon>("icon");
        const Instant earlier = pragueAt(QStringLiteral("2026-06-12 18:30"));
        // 3.4 s rounds up to "4 s" in the waiting label.
        QTest::newRow("wait of 3.4 s") << SyncStatusSnapshot(Sync().throttledFor(3.4))
                                       << QStringLiteral("Čekám na další dotaz · 4 s") << Tone::Warning << Icon::Info;
        // Tone is computed from the state alone, so a throttle that has already ended still gives
        // Warning. The label falls back to the last success time, and 18:30 in Prague is 12:30 in
        // New York.
        QTest::newRow("expired wait keeps warning")
            << SyncStatusSnapshot(Sync().throttledFor(-1).lastSuccess(earlier))
            << QStringLiteral("Aktualizováno · 12. 6. 12:30") << Tone::Warning << Icon::Info;
        // The wait takes the label, but the icon still reports the running import as Busy.
        QTest::newRow("wait wins over a running import")
            << SyncStatusSnapshot(Sync().running(true).throttledFor(10))
            << QStringLiteral("Čekám na další dotaz · 10 s") << Tone::Warning << Icon::Busy;
        QTest::newRow("running import") << SyncStatusSnapshot(Sync().running(true))
                                        << QStringLiteral("Načítám starší historii…") << Tone::Secondary << Icon::Busy;
        QTest::newRow("running sync") << SyncStatusSnapshot(Sync().running()) << QStringLiteral("Synchronizuji…")
                                      << Tone::Secondary << Icon::Busy;
        // A failed state gives the Expense tone and a fixed failure label, even though an earlier
        // success time is known.
        QTest::newRow("failure before the last success")
            << SyncStatusSnapshot(Sync().state(VurSyncState::failed(failure)).lastSuccess(earlier).offline())
            << QStringLiteral("Synchronizace se nepovedla") << Tone::Expense << Icon::Clock;
        // With no failure and no run, an offline snapshot that has a last success shows the
        // stored-data label with that time.
        QTest::newRow("stored data after a cancel")
            << SyncStatusSnapshot(Sync().lastSuccess(earlier).offline())
            << QStringLiteral("Uložená data · načteno 12. 6. 12:30") << Tone::Secondary << Icon::Clock;
        // A default snapshot without a last success gets the first-download label.
        QTest::newRow("first download ahead") << SyncStatusSnapshot(Sync())
                                              << QStringLiteral("Připraveno k prvnímu načtení") << Tone::Secondary
                                              << Icon::Info;
        // The three rows with the Clock icon are exactly the three marked offline; the idle rows
        // that are not offline show Info.
        QTest::newRow("no token, nothing loaded") << SyncStatusSnapshot(Sync().noToken().offline())
                                                  << QStringLiteral("Přidej si token v Nastavení") << Tone::Secondary
                                                  << Icon::Clock;
    }
    void compactStatusLine()
    {
        QFETCH(SyncStatusSnapshot, sync);
        QFETCH(QString, label);
        QFETCH(SyncStatusLineTexts::Tone, tone);
        QFETCH(SyncStatusLineTexts::Icon, icon);
        QCOMPARE(SyncStatusLineTexts::compactLabel(sync, statusNow), label);
        // tone receives only the state, not the whole snapshot, which is why the expired-wait row
        // keeps Warning.
        QCOMPARE(SyncStatusLineTexts::tone(sync.state), tone);
        QCOMPARE(SyncStatusLineTexts::icon(sync), icon);
        // help and accessibleName depend only on the label text: one appends a fixed suffix and
        // the other prepends a fixed prefix.
        QCOMPARE(SyncStatusLineTexts::help(label), label + QStringLiteral(". Zobraz podrobnosti synchronizace a původ dat."));
        QCOMPARE(SyncStatusLineTexts::accessibleName(label), QStringLiteral("Podrobnosti synchronizace: ") + label);
    }

    // The offline note needs both offline and account(); either one alone is not enough.
    void offlineNoteNeedsStoredData()
    {
        QVERIFY(SyncStatusLineTexts::showsOfflineNote(Sync().offline().account()));
        QVERIFY(!SyncStatusLineTexts::showsOfflineNote(Sync().offline()));
        QVERIFY(!SyncStatusLineTexts::showsOfflineNote(Sync().account()));
        // With no lastSuccess set, lastSuccessLine returns an empty optional rather than an empty
        // string.
        QCOMPARE(SyncStatusLineTexts::lastSuccessLine(Sync()), std::optional<QString>());
    }

    // These rows cover the progress text and the start button of a history import. The progress
    // text falls back to the generic syncing label whenever no import is running. The button is
    // enabled only in the idle row, and a future nextRequestAt puts the rounded-up countdown in
    // its label even when nothing runs.
    void importProgressAndStartButton_data()
    {
        QTest::addColumn<SyncStatusSnapshot>("sync");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("idle") << SyncStatusSnapshot(Sync()) << QStringLiteral("Synchronizuji…")
                              << QStringLiteral("Načíst historii") << true;
        QTest::newRow("import running") << SyncStatusSnapshot(Sync().running(true))
                                        << QStringLiteral("Načítám starší historii…")
                                        << QStringLiteral("Načíst historii") << false;
        // throttledFor drives the progress countdown and nextRequestIn drives the button
        // countdown; both 7.5 s values round up to 8.
        QTest::newRow("import waiting for the gate")
            << SyncStatusSnapshot(Sync().running(true).throttledFor(7.5).nextRequestIn(7.5))
            << QStringLiteral("Čekám na další dotaz · 8 s") << QStringLiteral("Načíst za 8 s") << false;
        // A throttle ending exactly now gives a countdown of 0, so the import label is shown
        // instead of a wait.
        QTest::newRow("wait under a second is not shown as a wait")
            << SyncStatusSnapshot(Sync().running(true).throttledFor(0)) << QStringLiteral("Načítám starší historii…")
            << QStringLiteral("Načíst historii") << false;
        QTest::newRow("ordinary sync from elsewhere") << SyncStatusSnapshot(Sync().running())
                                                      << QStringLiteral("Synchronizuji…")
                                                      << QStringLiteral("Načíst historii") << false;
        // 29.2 s rounds up to 30, and the pending request alone disables the button.
        QTest::newRow("29.2 s after an import") << SyncStatusSnapshot(Sync().nextRequestIn(29.2))
                                                << QStringLiteral("Synchronizuji…") << QStringLiteral("Načíst za 30 s")
                                                << false;
        // A missing token or store disables the start button while keeping its usual label.
        QTest::newRow("no token") << SyncStatusSnapshot(Sync().noToken()) << QStringLiteral("Synchronizuji…")
                                  << QStringLiteral("Načíst historii") << false;
        QTest::newRow("no store") << SyncStatusSnapshot(Sync().noStore()) << QStringLiteral("Synchronizuji…")
                                  << QStringLiteral("Načíst historii") << false;
    }
    void importProgressAndStartButton()
    {
        QFETCH(SyncStatusSnapshot, sync);
        QFETCH(QString, progress);
        QFETCH(QString, start);
        QFETCH(bool, enabled);
        QCOMPARE(HistoryImportTexts::progressText(sync, statusNow), progress);
        QCOMPARE(HistoryImportTexts::startButton(sync, statusNow), (SyncButtonState{start, enabled}));
    }
};

// Builds main on a QCoreApplication with no GUI; the moc include below supplies the meta-object
// code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(SyncStatusTextTest)
#include "tst_sync_status_text.moc"
