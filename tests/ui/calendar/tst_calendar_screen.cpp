// Runs in a time zone far from Prague: the grid and the list are Prague's days.
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/calendar/calendar_export_service.h"
#include "core/calendar/calendar_screen_model.h"
#include "core/kit/derived_value.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/prague_times.h"
#include "support/run_sync.h"
#include "support/scripted_calendar_backend.h"
#include "support/task_driver.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/calendar/calendar_day_button.h"
#include "ui/calendar/calendar_export_preview.h"
#include "ui/calendar/calendar_reminder_row.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/design/demo_badge.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbol_label.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <memory>

using namespace zorvik;

namespace {

using Kind = CalendarReminder::Kind;

// Builds a reminder at a Prague local time. Tax reminders count as templates and everything else
// as estimates. Only subscriptions get the generic merchant. The title is "Připomínka " plus the
// id, which later checks read back.
CalendarReminder reminderAt(const QString &id, const QString &at, Kind kind = Kind::Subscription)
{
    CalendarReminder r;
    r.id = id;
    r.title = QStringLiteral("Připomínka ") + id;
    r.date = pragueAt(at);
    r.kind = kind;
    r.origin = kind == Kind::Tax ? CalendarReminder::Origin::Template : CalendarReminder::Origin::Estimate;
    if (kind == Kind::Subscription)
        r.merchant = MerchantBrand::Generic;
    r.detail = QStringLiteral("Ověř termín.");
    return r;
}

// Reminders as the test lists them, by Prague year, with no detection.
CalendarScreenModel::Planning fixedPlanning(QList<CalendarReminder> reminders)
{
    CalendarScreenModel::Planning planning;
    // Detection ignores the transactions it receives and finds nothing, so only the listed
    // reminders reach the screen.
    planning.detect = [](const QList<VurTransaction> &, const QString &, Instant) {
        return QList<SubscriptionCandidate>();
    };
    // The list is captured by value and filtered by the Prague year of each date; the planner and
    // the other inputs are ignored. A reminder dated in 2026 appears only when the model plans
    // 2026.
    planning.plan = [reminders](const ReminderPlanner &, int year, const QList<SubscriptionCandidate> &, bool,
                                const QList<SubscriptionEntry> &) {
        QList<CalendarReminder> out;
        for (const CalendarReminder &r : reminders)
            if (PragueCalendar::fields(r.date).year == year)
                out.append(r);
        return out;
    };
    return planning;
}

bool screenShown(QWidget *widget)
{
    return widget->isVisibleTo(widget->window());
}

// `findChildren` searches every level below `within`. The filter then drops children hidden
// relative to `within`, even though they still exist.
template <typename T>
QList<T *> visibleChildren(QWidget *within)
{
    QList<T *> out;
    for (T *child : within->findChildren<T *>())
        if (child->isVisibleTo(within))
            out.append(child);
    return out;
}

// Compares with the Prague midnight of the given day. Returns `nullptr` when the shown grid does
// not contain that day; dimmed days of the neighbouring months are included.
CalendarDayButton *dayButton(CalendarScreen &screen, const QString &day)
{
    for (CalendarDayButton *button : screen.dayButtons())
        if (button->cell().day == pragueDay(day))
            return button;
    return nullptr;
}

// The application over the fake bank, its export service over a scripted calendar, and the
// design preferences in memory. The clock stands on Sunday 14 June 2026, 10:00 in Prague.
class CalendarFixture {
public:
    // The design preferences go to a private memory store. `synchronousFigures` is set before the
    // first `services()` call so the services are created with it.
    CalendarFixture()
    {
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
        test::resetLook();
        app.synchronousFigures = true;
        app.services();
    }
    ~CalendarFixture() { test::resetLook(); }

    // Uses `qFatal` rather than a test failure, so a missing account or history ends the whole
    // run. The default history period is three months.
    void addAccount(std::optional<HistoryImportPeriod> period = HistoryImportPeriod::threeMonths)
    {
        if (!app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            qFatal("No account");
        if (!runSyncToEnd(*app.services().sync(), app.clock, period))
            qFatal("No history");
    }

    // Starts from the app's environment but swaps in the fixture's export service and settings.
    // The screen and its preview then talk to the scripted calendar.
    ViewEnvironment environment()
    {
        ViewEnvironment e = app.environment();
        e.calendarExport = &exports;
        e.settings = &settings;
        return e;
    }

    // The default size of 1200×900 is wide at standard text size.
    std::unique_ptr<CalendarScreen> show(QList<CalendarReminder> reminders, QSize size = {1200, 900})
    {
        auto screen = std::make_unique<CalendarScreen>(environment(), nullptr, fixedPlanning(std::move(reminders)));
        screen->resize(size);
        screen->show();
        QApplication::processEvents();
        return screen;
    }

    TestAppContainer app;
    MemorySettingsStore settings;
    ScriptedCalendarBackend backend;
    // Declared after `backend` and `settings`, which it takes by reference.
    CalendarExportService exports{backend, settings};

private:
    MemorySettingsStore m_store;
    FixedDesktopAppearance m_desktop;
    VessaAppearanceRoot m_root{&m_desktop};
};

} // namespace

class CalendarScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Derived values update at once, so model changes reach the widgets without an event loop. The
    // setting is turned back off after the last test.
    void initTestCase() { DerivedValueSignals::setSynchronousEverywhere(true); }
    void cleanupTestCase() { DerivedValueSignals::setSynchronousEverywhere(false); }

    void cardsGoSideBySideFromTheWideWidth_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The wide breakpoint scales with text size: 900 px at 100 %, and 900 × 1.5 = 1350 px at
        // 150 %. Each pair sits one pixel on either side of it.
        QTest::newRow("100 % narrow") << VessaTextSize::Standard << 899 << false;
        QTest::newRow("100 % wide") << VessaTextSize::Standard << 900 << true;
        QTest::newRow("150 % narrow") << VessaTextSize::Largest << 1349 << false;
        QTest::newRow("150 % wide") << VessaTextSize::Largest << 1350 << true;
    }

    void cardsGoSideBySideFromTheWideWidth()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        QFETCH(bool, wide);
        CalendarFixture f;
        VessaTextPreferences::shared().setSize(size);
        auto screen = f.show({}, {width, 900});
        QCOMPARE(screen->width(), width);
        QCOMPARE(screen->isWide(), wide);
        const QRect month = screen->monthCard()->geometry();
        const QRect list = screen->listCover()->holder()->geometry();
        // Side by side means both cards share a top edge; stacked means the list starts below the
        // month card.
        if (wide)
            QCOMPARE(list.top(), month.top());
        else
            QVERIFY(list.top() > month.bottom());
    }

    void aDayShowsThreeDotsAndCountsEveryItem()
    {
        CalendarFixture f;
        QList<CalendarReminder> five;
        // Two tax reminders (i = 0, 1) and three subscriptions, all on 10 June.
        for (int i = 0; i < 5; ++i)
            five.append(reminderAt(QStringLiteral("r%1").arg(i), "2026-06-10 09:00", i < 2 ? Kind::Tax : Kind::Subscription));
        auto screen = f.show(five);
        CalendarDayButton *busy = dayButton(*screen, "2026-06-10");
        QVERIFY(busy);
        // Only three dots are drawn, two warning ones for the taxes and one info one, but the
        // accessible name still counts all five.
        QCOMPARE(busy->dotColors(),
                 (QList<QColor>{VessaTheme::warning(), VessaTheme::warning(), VessaTheme::info()}));
        QCOMPARE(busy->accessibleName(), QStringLiteral("středa 10. června 2026, připomínky: 5"));
        CalendarDayButton *free = dayButton(*screen, "2026-06-11");
        QVERIFY(free->dotColors().isEmpty());
        QVERIFY(free->accessibleName().endsWith(QStringLiteral(", připomínky: 0")));

        // Today is also the selected day: fill and border together, and it says it is selected.
        CalendarDayButton *today = dayButton(*screen, "2026-06-14");
        // Today, 14 June, is also the selected day at start, so it gets both the 20 % brand fill
        // and the 80 % brand border.
        QCOMPARE(today->fillColor(), std::optional(VessaTheme::withOpacity(VessaTheme::brand(), 0.20)));
        QCOMPARE(today->borderColor(), std::optional(VessaTheme::withOpacity(VessaTheme::brand(), 0.80)));
        QVERIFY(QAccessible::queryAccessibleInterface(today)->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(busy)->state().selected);

        // Shown from July, today is a dimmed day of the previous month and keeps its border.
        f.app.clock.setNow(pragueAt("2026-06-29 10:00"));
        // Moves from June to July. July's grid opens with dimmed June days, including Monday 29
        // June, now today.
        screen->model()->changeMonth(1);
        CalendarDayButton *dimmed = dayButton(*screen, "2026-06-29");
        QVERIFY(dimmed);
        QVERIFY(!dimmed->cell().inMonth);
        QCOMPARE(dimmed->numberColor(), VessaTheme::withOpacity(VessaTheme::muted(), 0.55));
        // The dimmed today keeps its border but has no fill.
        QVERIFY(dimmed->borderColor());
        QVERIFY(!dimmed->fillColor());
        QCOMPARE(screen->monthTitle()->text(), QStringLiteral("Červenec"));
    }

    void theEmptyListOffersEverything()
    {
        CalendarFixture f;
        f.exports.setSuggestionsEnabled(true);
        auto screen = f.show({reminderAt("s", "2026-06-10 09:00")});
        QVERIFY(screenShown(screen->tip()));
        // With a non-empty list and suggestions on, the tip shows and there is no empty state.
        QVERIFY(!screen->listRows()->findChild<VessaEmptyState *>());

        // Day range, 10 June and taxes only leave that day's single subscription filtered out, so
        // the list is empty.
        screen->rangePicker()->segment(0)->click(); // the day
        screen->model()->select(pragueDay("2026-06-10"));
        screen->filterPicker()->segment(2)->click(); // taxes only
        auto *empty = screen->listRows()->findChild<VessaEmptyState *>();
        QVERIFY(empty);
        QCOMPARE(empty->titleLabel()->text(), CalendarScreen::emptyTitle);
        QVERIFY(!screenShown(screen->tip())); // hidden while the list is empty, suggestions or not

        // The selected day is moved away from today first, so the check below can see that "show
        // all" brings it back.
        screen->model()->select(pragueDay("2026-08-03"));
        auto *showAll = screen->listRows()->findChild<VessaButton *>(QStringLiteral("calendar-show-all"));
        QVERIFY(showAll);
        showAll->click();
        QApplication::processEvents();
        // "Show all" clears the filter, returns to today and its month, and ends in the day range.
        QCOMPARE(screen->filterPicker()->currentIndex(), 0);
        QVERIFY(!screen->model()->filter());
        QCOMPARE(screen->model()->selectedDay(), pragueDay("2026-06-14"));
        QCOMPARE(screen->model()->month(), pragueDay("2026-06-01"));
        QVERIFY(!screen->model()->showingWeek());
        QCOMPARE(screen->rangeLabel()->text(), QStringLiteral("14. června 2026"));
    }

    void aDividerFollowsEveryRowButTheLast_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void aDividerFollowsEveryRowButTheLast()
    {
        QFETCH(int, rows);
        CalendarFixture f;
        QList<CalendarReminder> week;
        for (int i = 0; i < rows; ++i)
            week.append(reminderAt(QStringLiteral("w%1").arg(i), QStringLiteral("2026-06-%1 09:00").arg(8 + i, 2, 10, QLatin1Char('0'))));
        auto screen = f.show(week);
        // By default the list covers Monday 8 to Sunday 14 June, the week containing today.
        QCOMPARE(screen->rangeLabel()->text(), QStringLiteral("8. 6. – 14. června 2026"));
        const QList<CalendarReminderRow *> listed = visibleChildren<CalendarReminderRow>(screen->listRows());
        QCOMPARE(listed.size(), rows);
        int dividers = 0;
        for (CalendarReminderRow *row : listed)
            dividers += row->showsDivider() ? 1 : 0;
        // One row gives no divider and three rows give two.
        QCOMPARE(dividers, rows - 1);
        // The last row by id has none.
        QVERIFY(!listed.last()->showsDivider());
        QCOMPARE(listed.last()->title(), QStringLiteral("Připomínka w%1").arg(rows - 1));
    }

    void withoutABankAccountDemoIsShownWithoutToggle()
    {
        CalendarFixture f;
        auto screen = f.show({});
        // With no account there are only demo data, so the badge shows with neither the toggle nor
        // the local label.
        QVERIFY(screenShown(screen->demoBadge()));
        QVERIFY(!screenShown(screen->localLabel()));
        QVERIFY(!screenShown(screen->demoToggle()));
    }

    void withABankAccountTheToggleDecides()
    {
        CalendarFixture f;
        f.addAccount();
        auto screen = f.show({});
        // With an account the toggle appears, and at start the screen shows local data.
        QVERIFY(screenShown(screen->demoToggle()));
        QVERIFY(!screenShown(screen->demoBadge()));
        QVERIFY(screenShown(screen->localLabel()));
        // Switching to demo renewals swaps the local label for the demo badge.
        screen->demoToggle()->click();
        QVERIFY(screen->model()->showDemoRenewals());
        QVERIFY(screenShown(screen->demoBadge()));
        QVERIFY(!screenShown(screen->localLabel()));
    }

    void aRowClickClearsTheMessageAndOpensThePreview()
    {
        CalendarFixture f;
        const CalendarReminder r = reminderAt("s", "2026-06-10 09:00");
        // Exporting first leaves a service message, so the row click has something to clear.
        launchTask(f.exports.exportReminder(r, CalendarAlarmOption::None));
        QVERIFY(f.exports.message());
        auto screen = f.show({r});
        auto rows = visibleChildren<CalendarReminderRow>(screen->listRows());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]->toolTip(), CalendarScreen::rowTooltip);
        rows[0]->click();
        QVERIFY(!f.exports.message());
        QVERIFY(screen->model()->preview() == r);
        QVERIFY(screen->preview());
        QVERIFY(screen->preview()->isVisible());
        // The fresh preview starts without the old result line, even though the service had a
        // message before the click.
        QVERIFY(!screen->preview()->resultLine()->isVisibleTo(screen->preview()));

        screen->preview()->closeButton()->click();
        QApplication::processEvents();
        QVERIFY(!screen->model()->preview());
        // The closed preview is removed by deferred deletion, so posted deletes are flushed before
        // checking that the pointer is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen->preview());
    }

    void privacyCoversTheListAndTheSheet()
    {
        CalendarFixture f;
        const CalendarReminder r = reminderAt("s", "2026-06-10 09:00");
        auto screen = f.show({r});
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        // Privacy masks the list. The month grid stays visible and clickable because the
        // assertions below expect it.
        QVERIFY(screen->listCover()->isMasking());
        // The grid carries no personal value and stays.
        QVERIFY(screen->monthCard()->isVisible());
        QVERIFY(screen->dayButtons()[0]->isEnabled());

        screen->model()->openPreview(r);
        QVERIFY(screen->preview());
        VessaSensitive *cover = screen->preview()->cover();
        // The sheet opened under privacy is masked too, and the cover's own close button closes
        // the preview.
        QVERIFY(cover && cover->isMasking());
        cover->closeButton()->click();
        QApplication::processEvents();
        QVERIFY(!screen->model()->preview());
    }

    void looks()
    {
        CalendarFixture f;
        // No fixed planning here: the real planner works from twelve months of the fake bank's
        // history.
        f.addAccount(HistoryImportPeriod::twelveMonths);
        // 1280 px is wide and 860 px is below the 900 px breakpoint at standard size, so both
        // layouts are captured.
        for (const QSize size : {QSize(1280, 800), QSize(860, 900)}) {
            auto screen = std::make_unique<CalendarScreen>(f.environment());
            screen->resize(size);
            screen->show();
            QApplication::processEvents();
            for (bool demo : {false, true}) {
                screen->model()->setShowDemoRenewals(demo);
                test::inEveryLook([&](const QString &look) {
                    test::saveScreenshot(screen.get(), QStringLiteral("calendar-%1-%2-%3")
                                                           .arg(size.width())
                                                           .arg(demo ? QStringLiteral("demo") : QStringLiteral("own"))
                                                           .arg(look));
                });
            }
            // The real planner must have produced reminders, or the screenshots would show only
            // empty lists.
            QVERIFY(!screen->model()->reminders().isEmpty());
        }
    }
};

QTEST_MAIN(CalendarScreenTest)
#include "tst_calendar_screen.moc"
