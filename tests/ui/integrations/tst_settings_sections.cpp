// First: the calendar error's hash must see Qt's before any of ours.
#include "support/scripted_calendar_backend.h"

#include "ui/accounts/accounts_ui_fixture.h"

#include "app/workspace_commands.h"
#include "app/zorvik_commands.h"
#include "core/accounts/sync_status_text.h"
#include "core/calendar/calendar_export_service.h"
#include "core/integrations/calendar_settings_status.h"
#include "core/fx/currency_alert_views.h"
#include "core/fx/currency_alerts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/calendar/ics_file_calendar_backend.h"
#include "support/prague_times.h"
#include "support/task_driver.h"
#include "support/temp_folder.h"
#include "support/vur_sync_service_tester.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_timeline.h"
#include "ui/integrations/appearance_settings_card.h"
#include "ui/integrations/calendar_settings_section.h"
#include "ui/integrations/keyboard_settings_section.h"
#include "ui/integrations/notification_settings_section.h"
#include "ui/integrations/synchronization_settings_section.h"
#include "ui/kit/settings_value_row.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>

using namespace zorvik;
using namespace zorvik::accountstest;

using Kind = VessaStatusMessage::Kind;

// Takes the folders handed to the system instead of a file manager.
class OpenedFolders : public QObject {
    Q_OBJECT
public:
    // Registers this object as the handler for file URLs, so QDesktopServices::openUrl on a local
    // path calls the slot named "open" instead of starting another program; the string must keep
    // matching the slot below.
    OpenedFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Unregisters on destruction, so file URLs opened later in the process are no longer routed to
    // a deleted object.
    ~OpenedFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Every URL received, in call order; a test compares the whole list to prove that exactly one
    // folder was opened.
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

// Each test builds its own AccountsUiFixture and the section or card under test, drives the
// services through their tester helpers or public setters, and then reads back the widgets the
// section exposes.
class SettingsSectionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The countdown is worked out from the throttle end and the fixture clock, not from a timer
    // counting down on its own.
    void theWaitCountsDownOnTheClock()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, false);
        VurSyncService &sync = *f.app.services().sync();
        const Instant start = f.app.clock.now();
        // The throttle ends 12.3 s after the start.
        VurSyncServiceTester::setState(sync, VurSyncState::throttled(start.addingSeconds(12.3)));
        SynchronizationSettingsSection section(f.environment());
        section.show();
        // 12.3 s remaining is shown as 13 s, so a partial second counts as a whole one.
        QCOMPARE(section.statusLine()->text(), QStringLiteral("Vur vyžaduje odstup mezi dotazy. Zkus za 13 s."));
        QCOMPARE(section.statusLine()->kind(), Kind::Warning);
        // Only the clock moves; the tick alone refreshes the line.
        f.app.clock.advance(1);
        VessaTimeline::tickAll(&section);
        // After one second, 11.3 s remain, which shows as 12 s.
        QCOMPARE(section.statusLine()->text(), QStringLiteral("Vur vyžaduje odstup mezi dotazy. Zkus za 12 s."));
        // The clock is now 13 s past the start, beyond the 12.3 s end, so the countdown gives way
        // to the line that allows a new run.
        f.app.clock.advance(12);
        VessaTimeline::tickAll(&section);
        QCOMPARE(section.statusLine()->text(), QStringLiteral("Můžeš znovu spustit synchronizaci."));
        // The line stays a Warning even after the wait is over.
        QCOMPARE(section.statusLine()->kind(), Kind::Warning);
    }

    // Each row names a state, the message kind it should produce, and an expected text, or an
    // empty text when the text is not checked.
    void theStatusKindFollowsTheState_data()
    {
        QTest::addColumn<VurSyncState>("state");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("failed") << VurSyncState::failed(QStringLiteral("Token byl odmítnut.")) << Kind::Error
                                << "Token byl odmítnut.";
        QTest::newRow("idle") << VurSyncState::idle() << Kind::Information << QString();
        QTest::newRow("syncing") << VurSyncState::syncing() << Kind::Information << QString();
    }
    void theStatusKindFollowsTheState()
    {
        QFETCH(VurSyncState, state);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, false);
        VurSyncService &sync = *f.app.services().sync();
        SynchronizationSettingsSection section(f.environment());
        section.show();
        // A throttled state first puts the line in Warning, so each row's different kind proves
        // that the section followed the later change rather than keeping its first look.
        VurSyncServiceTester::setState(sync, VurSyncState::throttled(f.app.clock.now().addingSeconds(30)));
        QCOMPARE(section.statusLine()->kind(), Kind::Warning);
        VurSyncServiceTester::setState(sync, state);
        QCOMPARE(section.statusLine()->kind(), kind);
        // Only the failed row carries text, and it is the failure message passed through
        // unchanged.
        if (!text.isEmpty())
            QCOMPARE(section.statusLine()->text(), text);
    }

    // While no sync has ever succeeded, the last-success row stays hidden and the history line
    // shows its empty text; the progress line shows only while a sync runs.
    void theLastSuccessRowAndProgressLineShowOnlyWhenTheyApply()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, false);
        VurSyncService &sync = *f.app.services().sync();
        SynchronizationSettingsSection section(f.environment());
        section.show();
        // Precondition: the service starts with no last success, so a hidden row here is not left
        // over from earlier state.
        QVERIFY(!sync.lastSuccess());
        QVERIFY(!section.lastSuccessRow()->isVisible());
        QVERIFY(!section.progressLine()->isVisible());
        QCOMPARE(section.historyText()->text(), QStringLiteral("Zatím nemáš uložené pohyby."));

        VurSyncServiceTester::setSyncRunning(sync, true);
        QVERIFY(section.progressLine()->isVisible());
        // The automatic switch stays enabled while a sync is running.
        QVERIFY(section.automaticSwitch()->isEnabled());
        const Instant at = f.app.clock.now();
        // The success time is set before the running flag drops, so the row already has a value
        // when it becomes visible.
        VurSyncServiceTester::setLastSuccess(sync, at);
        VurSyncServiceTester::setSyncRunning(sync, false);
        QVERIFY(section.lastSuccessRow()->isVisible());
        QVERIFY(!section.progressLine()->isVisible());
        QCOMPARE(section.lastSuccessRow()->title(), QStringLiteral("Poslední úspěšné načtení"));
        // The shown value is expected to use the same SyncDateTexts formatting as the rest of the
        // app.
        QCOMPARE(section.lastSuccessRow()->value(), SyncDateTexts::localDateTime(at));
    }

    // Clicking the switch changes only the service's automatic flag and its stored setting; no
    // sync starts.
    void theSwitchOnlyHandsTheChoiceToTheService()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Domácnost"), TestAppContainer::tokenA, false);
        VurSyncService &sync = *f.app.services().sync();
        QVERIFY(!sync.automaticSyncEnabled());
        SynchronizationSettingsSection section(f.environment());
        section.show();
        QCheckBox *automatic = section.automaticSwitch();
        // The object name is the stable handle used to find the switch.
        QCOMPARE(automatic->objectName(), QStringLiteral("settings-automatic-sync"));
        QVERIFY(!automatic->isChecked());
        automatic->click();
        QVERIFY(sync.automaticSyncEnabled());
        // The choice is also written to the app settings under the service's own key.
        QCOMPARE(f.app.settings.boolean(VurSyncService::automaticSyncKey).value, true);
        // Turning it on waits for the loop: nothing runs now.
        QVERIFY(!sync.isSyncRunning());
        // hasRun stays false, so not even a queued run was started by the click.
        QVERIFY(!VurSyncServiceTester::hasRun(sync));
        automatic->click();
        QVERIFY(!sync.automaticSyncEnabled());
        QCOMPARE(f.app.settings.boolean(VurSyncService::automaticSyncKey).value, false);
        // The service's own change shows in the switch.
        sync.setAutomaticSync(true);
        QVERIFY(automatic->isChecked());
        // Leaves the service switched off again.
        sync.setAutomaticSync(false);
    }

    // The appearance picker, the text-size box and the privacy toggle write straight into the
    // shared preference objects, with no separate apply step.
    void appearanceAndTextSizeApplyAtOnce()
    {
        AccountsUiFixture f;
        AppearanceSettingsCard card(f.environment());
        card.show();
        QCOMPARE(card.appearancePicker()->objectName(), QStringLiteral("appearance-picker"));
        QCOMPARE(card.appearancePicker()->segment(0)->text(), QStringLiteral("Podle systému"));
        // Segment 2 picks the dark appearance, and the resolved theme becomes dark at once.
        card.appearancePicker()->segment(2)->click();
        QCOMPARE(VessaAppearancePreferences::shared().appearance(), VessaAppearance::Dark);
        QCOMPARE(VessaTheme::current(), VessaResolvedAppearance::Dark);
        // A change from elsewhere (another window, the menu) shows here too.
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::System);
        // The System appearance maps back to segment 0, the "Podle systému" segment checked above.
        QCOMPARE(card.appearancePicker()->currentIndex(), 0);

        QComboBox *size = card.textSizePicker();
        QCOMPARE(size->objectName(), QStringLiteral("text-size-picker"));
        QCOMPARE(size->itemText(2), QStringLiteral("Největší · 150 %"));
        QLabel *note = nullptr;
        // The note is found by the start of its text; if several labels match, the last one wins.
        for (QLabel *label : card.findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("Zvětší text")))
                note = label;
        QVERIFY(note);
        // At the standard size the note is 12 px.
        QCOMPARE(VessaTextPreferences::pixelSize(note->font()), 12.0);
        size->setCurrentIndex(2);
        QCOMPARE(VessaTextPreferences::shared().size(), VessaTextSize::Largest);
        // At the largest size it is 18 px, which is 12 × 1.5 and matches the 150 % shown in the
        // third choice.
        QCOMPARE(VessaTextPreferences::pixelSize(note->font()), 18.0);

        QVERIFY(!PrivacyPreferences::shared().isEnabled());
        card.privacyToggle()->click();
        // The privacy toggle switches the shared PrivacyPreferences on.
        QVERIFY(PrivacyPreferences::shared().isEnabled());
    }

    // The text-size box fits its longest choice at every text size, whatever size it first
    // showed at: it grows with the text and shrinks back with it.
    void textSizeBoxFollowsTheText_data()
    {
        QTest::addColumn<int>("opened");
        QTest::newRow("opened at 100 %") << int(VessaTextSize::Standard);
        QTest::newRow("opened at 150 %") << int(VessaTextSize::Largest);
    }
    void textSizeBoxFollowsTheText()
    {
        QFETCH(int, opened);
        AccountsUiFixture f;
        // The size is set before the card is built, so the card opens at that size; processEvents
        // lets the layout settle before any width is read.
        const auto show = [&f](VessaTextSize size) {
            VessaTextPreferences::shared().setSize(size);
            auto card = std::make_unique<AppearanceSettingsCard>(f.environment());
            // Room for the box at every size, as in the settings window.
            card->resize(720, card->sizeHint().height());
            card->show();
            QApplication::processEvents();
            return card;
        };
        const QList<VessaTextSize> sizes{VessaTextSize::Standard, VessaTextSize::Larger, VessaTextSize::Largest};
        // Its width at each size in a card opened at that size.
        QHash<int, int> fitted;
        for (VessaTextSize size : sizes)
            fitted.insert(int(size), show(size)->textSizePicker()->width());
        // Sanity check: the box must really be wider at 150 % than at 100 %, or the comparisons
        // below would prove nothing.
        QVERIFY(fitted.value(int(VessaTextSize::Largest)) > fitted.value(int(VessaTextSize::Standard)));

        const std::unique_ptr<AppearanceSettingsCard> card = show(VessaTextSize(opened));
        // The order grows, shrinks, grows part way and shrinks again, so the box has to follow
        // changes in both directions from whichever size it opened at.
        for (VessaTextSize size : {VessaTextSize::Largest, VessaTextSize::Standard, VessaTextSize::Larger,
                                   VessaTextSize::Standard}) {
            VessaTextPreferences::shared().setSize(size);
            QApplication::processEvents();
            QCOMPARE(card->textSizePicker()->width(), fitted.value(int(size)));
        }
    }

    // The active-conditions row counts only the saved rules that are enabled, and it updates as
    // rules are saved.
    void activeConditionsCountTheRulesSwitchedOn()
    {
        AccountsUiFixture f;
        CurrencyAlertsModel &alerts = *f.app.services().currencyAlerts();
        NotificationSettingsSection section(f.environment());
        section.show();
        QCOMPARE(section.activeConditionsRow()->value(), QStringLiteral("0"));
        for (const QString &currency : {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP")}) {
            CurrencyAlertRule rule = CurrencyAlertViews::newRule(std::nullopt);
            rule.currency = currency;
            rule.threshold = *Decimal::parse(u"25");
            // GBP is saved disabled, so two of the three rules count.
            rule.isEnabled = currency != QStringLiteral("GBP");
            QVERIFY(alerts.save(rule));
        }
        QCOMPARE(section.activeConditionsRow()->value(), QStringLiteral("2"));
    }

    void manageOpensTheAlertsEvenWhenAlreadyAsked()
    {
        AccountsUiFixture f;
        CurrencyAlertsModel &alerts = *f.app.services().currencyAlerts();
        // Starts with the alerts open request already pending and the navigation on Settings.
        f.app.navigation.setSelection(DashboardSection::Settings);
        alerts.setOpenPending(true);
        NotificationSettingsSection section(f.environment());
        section.show();
        QCOMPARE(section.manageButton()->objectName(), QStringLiteral("settings-open-currency-alerts"));
        section.manageButton()->click();
        // The click keeps the request pending and still moves the navigation to Currencies, so a
        // request that was already pending does not stop the switch.
        QVERIFY(alerts.openPending());
        QCOMPARE(f.app.navigation.selection(), std::optional(DashboardSection::Currencies));
    }

    void keyboardRowsNameTheKeysTheCommandsCarry()
    {
        AccountsUiFixture f;
        QWidget window;
        // The command objects are built with empty callbacks only for their actions, whose
        // shortcuts give the expected texts.
        WorkspaceCommands workspace(&f.app.navigation, &PrivacyPreferences::shared(), &window, [] {});
        ZorvikCommands application(&f.app.navigation, [] {}, [] {});
        // NativeText is the platform's display form of the shortcut.
        const auto key = [](QAction *action) { return action->shortcut().toString(QKeySequence::NativeText); };
        const QList<std::pair<QString, QString>> expected{
            {QStringLiteral("Otevřít hlavní okno"), key(application.openMainAction())},
            {QStringLiteral("Pohyby / Předplatné / Měny"), key(workspace.transactionsAction()) + QStringLiteral(" / ")
                                                                + key(workspace.subscriptionsAction())
                                                                + QStringLiteral(" / ") + key(workspace.currenciesAction())},
            {QStringLiteral("Nastavení"), key(application.settingsAction())},
            {QStringLiteral("Rychlé akce"), key(workspace.quickActionsAction())},
            {QStringLiteral("Režim soukromí"), key(workspace.privacyAction())},
            {QStringLiteral("Hledat na aktuální obrazovce"), key(workspace.searchAction())},
            {QStringLiteral("Detail vybraného pohybu"), QStringLiteral("Ctrl+I nebo Return")},
            {QStringLiteral("Zrušit výběr v tabulce / zavřít dialog"), QStringLiteral("Esc")},
        };
        KeyboardSettingsSection section(f.environment());
        QList<std::pair<QString, QString>> shown;
        for (SettingsValueRow *row : section.rows())
            shown.append({row->title(), row->value()});
        // The whole list is compared, so the order of the rows and their count of eight are
        // checked as well as their texts.
        QCOMPARE(shown, expected);
        // These literals pin the actual key combinations, so a change made to the commands and the
        // rows together is still caught.
        QCOMPARE(shown.at(1).second, QStringLiteral("Ctrl+2 / Ctrl+3 / Ctrl+4"));
        QCOMPARE(shown.at(2).second, QStringLiteral("Ctrl+,"));
        QCOMPARE(shown.at(4).second, QStringLiteral("Ctrl+Shift+H"));
    }

    // A value row is exposed to accessibility as one static text element: the title is its name,
    // the value is its value, and it has no children.
    void aValueRowIsOneElement()
    {
        AccountsUiFixture f;
        SettingsValueRow row(QStringLiteral("Aktivní podmínky"), QStringLiteral("2"));
        row.show();
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&row);
        QVERIFY(element);
        QCOMPARE(element->role(), QAccessible::StaticText);
        QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Aktivní podmínky"));
        QCOMPARE(element->text(QAccessible::Value), QStringLiteral("2"));
        QCOMPARE(element->childCount(), 0);
        row.setValue(QStringLiteral("3"));
        // The same accessible interface reports the new value after setValue.
        QCOMPARE(element->text(QAccessible::Value), QStringLiteral("3"));
    }

    void theCalendarLineNamesTheBackend_data()
    {
        QTest::addColumn<CalendarBackendKind>("kind");
        // Whether the open-folder button should be visible for the backend kind.
        QTest::addColumn<bool>("folder");
        QTest::newRow("desktop calendar") << CalendarBackendKind::DesktopCalendar << false;
        QTest::newRow("file") << CalendarBackendKind::File << true;
    }
    void theCalendarLineNamesTheBackend()
    {
        QFETCH(CalendarBackendKind, kind);
        QFETCH(bool, folder);
        AccountsUiFixture f;
        TempFolder files;
        // Writes an empty calendar, so the File backend's path points at a file that exists.
        QVERIFY(writePlainFile(files.at(QStringLiteral("Zorvik.ics")), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
        ScriptedCalendarBackend backend;
        backend.backendKind = kind;
        // Only the File backend gets a path; the desktop calendar row has an empty one.
        backend.path = kind == CalendarBackendKind::File ? files.at(QStringLiteral("Zorvik.ics")) : QString();
        backend.status = CalendarAuthorization::NotDetermined;
        MemorySettingsStore defaults;
        CalendarExportService calendar(backend, defaults);
        ViewEnvironment environment = f.environment();
        // The section is handed this test's calendar service in place of the fixture's.
        environment.calendarExport = &calendar;
        CalendarSettingsSection section(environment);
        section.show();
        // The status text must be whatever CalendarSettingsStatus::text gives for this backend and
        // path.
        QCOMPARE(section.statusLine()->text(), CalendarSettingsStatus::text(kind, backend.filePath(), true));
        QCOMPARE(section.statusLine()->kind(), Kind::Information);
        // A missing button counts as not visible, which is what the desktop calendar row expects.
        QCOMPARE(section.openFolderButton() && section.openFolderButton()->isVisible(), folder);

        // The switch is the service's setting and asks the calendar nothing.
        QVERIFY(!section.suggestionsSwitch()->isChecked());
        section.suggestionsSwitch()->click();
        QVERIFY(calendar.suggestionsEnabled());
        calendar.setSuggestionsEnabled(false);
        QVERIFY(!section.suggestionsSwitch()->isChecked());
        // The backend counted no access request and no save, so clicking the switch or changing
        // the setting never reached the calendar itself.
        QCOMPARE(backend.accessRequests, 0);
        QCOMPARE(backend.saves, 0);
    }

    // Before the first export neither the file nor its folder exists: the line says when
    // the file comes, and the folder is offered once there is one.
    void theCalendarFileIsOfferedOnceItIsThere()
    {
        AccountsUiFixture f;
        TempFolder files;
        MemorySettingsStore defaults;
        // The file sits two folders deep under the temporary folder, and neither folder exists
        // yet.
        const QString path = files.at(QStringLiteral("data/calendar/Zorvik.ics"));
        IcsFileCalendarBackend backend(defaults, path);
        CalendarExportService calendar(backend, defaults);
        ViewEnvironment environment = f.environment();
        environment.calendarExport = &calendar;
        CalendarSettingsSection section(environment);
        section.show();
        // Installed after the section is shown and before the click, so the click's URL lands in
        // this list.
        OpenedFolders opened;
        QCOMPARE(section.statusLine()->text(),
                 QStringLiteral("Kalendář: kalendář Zorvik vznikne jako soubor ") + path
                     + QStringLiteral(" při prvním přidání události. Pak si ho jednou přidej do své kalendářové "
                                      "aplikace."));
        QVERIFY(section.openFolderButton());
        // The button already exists but stays hidden while there is no file.
        QVERIFY(!section.openFolderButton()->isVisible());

        const CalendarReminder reminder{QStringLiteral("template-income-tax-2025-3"), QStringLiteral("Přiznání k dani"),
                                        pragueAt("2025-03-05 15:30"), CalendarReminder::Kind::Tax,
                                        CalendarReminder::Origin::Template, std::nullopt, QStringLiteral("Ověř lhůtu."),
                                        std::nullopt};
        // launchTask runs the export to completion, and its result must be true.
        QVERIFY(*launchTask(calendar.exportReminder(reminder, CalendarAlarmOption::None)));
        QCOMPARE(calendar.message(), std::optional(CalendarExportService::addedMessage));
        // The last argument is true here, with the file present, and false at the end, once it is
        // removed.
        QCOMPARE(section.statusLine()->text(), CalendarSettingsStatus::text(CalendarBackendKind::File, path, true));
        QVERIFY(section.openFolderButton()->isVisible());
        section.openFolderButton()->click();
        // The click opens the folder that holds the file, data/calendar, not the file itself.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(files.at(QStringLiteral("data/calendar")))});
        QVERIFY(QFileInfo(path).isFile());

        // Gone again (another program removed it): the section shown anew says so.
        QVERIFY(QFile::remove(path));
        section.hide();
        // Hiding and showing again makes the section read the file's state once more; the test
        // expects the button hidden and the no-file text afterwards.
        section.show();
        QVERIFY(!section.openFolderButton()->isVisible());
        QCOMPARE(section.statusLine()->text(), CalendarSettingsStatus::text(CalendarBackendKind::File, path, false));
    }
};

// Supplies main(), which creates the application object and runs every private slot as a test,
// including each data row.
QTEST_MAIN(SettingsSectionsTest)
#include "tst_settings_sections.moc"
