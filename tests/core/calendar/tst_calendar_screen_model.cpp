// Runs in a time zone far from Prague: grids, weeks and years are Prague's.
#include "core/accounts/account_scope.h"
#include "core/calendar/calendar_screen_model.h"
#include "core/kit/prague_day_tick.h"
#include "support/prague_times.h"
#include "support/sync_service_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

using Kind = CalendarReminder::Kind;

// Builds a reminder whose id doubles as its title, dated at a Prague wall-clock time so tests read
// the same wherever they run; kind defaults to Tax, so only tests that need a subscription pass
// one.
CalendarReminder item(const QString &id, const QString &at, Kind kind = Kind::Tax)
{
    CalendarReminder r;
    r.id = id;
    r.title = id;
    r.date = pragueAt(at);
    r.kind = kind;
    return r;
}

// Keeps the order of the list, so comparing its result checks both which reminders came back and
// how they were sorted.
QStringList ids(const QList<CalendarReminder> &list)
{
    QStringList out;
    for (const CalendarReminder &r : list)
        out.append(r.id);
    return out;
}

// Two templates that stand in for the shipped set: they are the loader's default, and
// theDerivedPlanEqualsDirectPlannerCalls builds its own planner from the same list so both sides
// plan from identical templates.
const QList<ReminderTemplate> shippedLike = {
    {QStringLiteral("dph"), QStringLiteral("DPH"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 25, QStringLiteral("x")},
    {QStringLiteral("dan"), QStringLiteral("Daň"), {4}, 1, QStringLiteral("y")}};

} // namespace

// Inheriting the fake store fixture privately supplies the clock, resetService,
// serviceDependencies and storedHistory used throughout.
class CalendarScreenModelTest : public QObject, private FakeStoreServiceFixture {
    Q_OBJECT

private:
    // The account the service reports as active; init resets it before every test and gives it the
    // key "key-A".
    LocalVurAccount local;
    // Read only while the service is being built, so a test must set it before its first call to
    // sync().
    bool withAccount = true;
    // Built lazily by sync() and dropped in init, so each test gets a service made from that
    // test's own settings.
    std::unique_ptr<VurSyncService> service;
    // What the counted planning hands out, by Prague year; empty: the real planner.
    QList<CalendarReminder> fixed;
    // When set, the plan hook ignores the real planner and hands out the entries of fixed whose
    // Prague year matches the planned year.
    bool useFixed = false;
    // Counts calls to the detect hook; plannedYears records every year passed to the plan hook in
    // call order, keeping duplicates, so a year planned twice would show.
    int detections = 0;
    QList<int> plannedYears;

    // Creates the service on first use: the stored history holds three card payments of -199 to
    // the same counterpart, 10, 40 and 70 days before the clock's now (for i = 2: 10 + 30·2 = 70
    // days), which gives detection a recurring service to find.
    VurSyncService &sync()
    {
        if (!service) {
            VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
                StoredVurHistory h = storedHistory(local, QStringLiteral("2900123456"));
                for (int i = 0; i < 3; ++i)
                    h.transactions.append(TransactionBuilder(QStringLiteral("n%1").arg(i))
                                              .date(clock->now().addingSeconds(-86400.0 * (10 + 30 * i)))
                                              .amount("-199")
                                              .counterpart(QStringLiteral("Netflix")));
                // Clearing both the account and its key yields a history with no bank account,
                // which withoutBankAccountDemoRenewalsAreIn relies on.
                if (!withAccount) {
                    h.account.reset();
                    h.accountKey.reset();
                }
                // Stored under the local account's scope so the service finds it for the account
                // that activeAccount returns.
                fake.byScope.insert(accountScope(local.id), h);
            });
            // Returns the member's current value on each call, so changes made to local in init
            // are the ones the service sees.
            d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
            d.synchronousFigures = true;
            service = std::make_unique<VurSyncService>(std::move(d));
        }
        return *service;
    }

    // Wraps the standard planning in counting hooks: detect bumps detections and delegates, and
    // plan logs the year before either delegating or filtering fixed by Prague year, so a fixed
    // item on 2025-12-29 reaches the model only when 2025 is planned.
    CalendarScreenModel::Sources sources(std::function<QList<ReminderTemplate>()> load = {})
    {
        CalendarScreenModel::Sources s;
        s.sync = &sync();
        s.clock = clock.get();
        // An empty std::function tests false, so calling sources() or makeModel() without a loader
        // plans from shippedLike.
        s.loadTemplates = load ? load : [] { return shippedLike; };
        // Both hooks capture real by value, so they keep working after this function returns.
        const CalendarScreenModel::Planning real = CalendarScreenModel::Planning::standard();
        s.planning.detect = [this, real](const QList<VurTransaction> &t, const QString &scope, Instant at) {
            ++detections;
            return real.detect(t, scope, at);
        };
        s.planning.plan = [this, real](const ReminderPlanner &planner, int year,
                                       const QList<SubscriptionCandidate> &candidates, bool demo,
                                       const QList<SubscriptionEntry> &entries) {
            plannedYears.append(year);
            // On the fixed path the candidates, demo flag and entries are ignored; only the year
            // picks the items.
            if (!useFixed)
                return real.plan(planner, year, candidates, demo, entries);
            QList<CalendarReminder> out;
            for (const CalendarReminder &r : fixed)
                if (PragueCalendar::fields(r.date).year == year)
                    out.append(r);
            return out;
        };
        return s;
    }

    // Switching to synchronous mode before loading templates lets the first plan finish inside
    // makeModel, so counters and results are ready on return; theEmptyListWaitsForItsPlan builds
    // its model directly to observe the pending state instead.
    std::unique_ptr<CalendarScreenModel> makeModel(std::function<QList<ReminderTemplate>()> load = {})
    {
        auto model = std::make_unique<CalendarScreenModel>(sources(std::move(load)));
        model->setSynchronous(true);
        model->loadTemplates();
        return model;
    }

    // Leaves fixed and useFixed alone, so a test can clear counters after building the model
    // without losing its plan data.
    void resetCounts()
    {
        detections = 0;
        plannedYears.clear();
    }

private Q_SLOTS:
    // Qt Test runs this before every test function; dropping the service makes the next sync()
    // rebuild it from the freshly reset account and flags.
    void init()
    {
        resetService();
        service.reset();
        local = LocalVurAccount();
        local.accountKey = QStringLiteral("key-A");
        withAccount = true;
        fixed.clear();
        useFixed = false;
        resetCounts();
    }

    // 22:30 in Prague checks that the opening day is taken from Prague's calendar rather than the
    // machine's zone.
    void opensOnTodayInItsMonth()
    {
        clock->setNow(pragueAt("2026-03-18 22:30"));
        auto model = makeModel();
        QCOMPARE(model->month(), pragueDay("2026-03-01"));
        QCOMPARE(model->selectedDay(), pragueDay("2026-03-18"));
        QVERIFY(model->showingWeek());
        QVERIFY(!model->filter());
        QVERIFY(!model->preview());
        // The initial day is the opening day, whatever the clock says later.
        clock->setNow(pragueAt("2026-05-02 10:00"));
        QCOMPARE(model->selectedDay(), pragueDay("2026-03-18"));
    }

    // January's grid spans two years, so each year is planned once while detection runs once for
    // the whole grid; the years are sorted because their planning order is not what is tested.
    void plansOncePerGridYearAndDetectsOnce()
    {
        clock->setNow(pragueAt("2026-01-15 10:00"));
        sync();
        resetCounts();
        auto model = makeModel();
        // January 2026's grid starts on Monday 29 December 2025.
        QCOMPARE(model->gridYears(), (QList<int>{2025, 2026}));
        QCOMPARE(detections, 1);
        std::sort(plannedYears.begin(), plannedYears.end());
        QCOMPARE(plannedYears, (QList<int>{2025, 2026}));

        resetCounts();
        model->changeMonth(1); // February: one year
        QCOMPARE(model->gridYears(), QList<int>{2026});
        // The grid's years changed from {2025, 2026} to {2026}, so detection runs again.
        QCOMPARE(detections, 1);
        QCOMPARE(plannedYears, QList<int>{2026});

        resetCounts();
        // March's grid starts on 23 February 2026 and keeps the year set {2026}, so moving there,
        // selecting, filtering and switching the view neither detect nor plan.
        model->changeMonth(1);
        model->select(pragueDay("2026-03-20"));
        model->setFilter(Kind::Tax);
        model->setShowingWeek(false);
        QCOMPARE(detections, 0);
        QVERIFY(plannedYears.isEmpty());
    }

    // The March grid covers only 2026, so each input that changes the plan must replan exactly
    // that year once.
    void inputsThatChangeThePlanRecomputeIt()
    {
        clock->setNow(pragueAt("2026-03-15 10:00"));
        auto model = makeModel();
        resetCounts();
        Q_EMIT sync().subscriptionValuesChanged();
        QCOMPARE(plannedYears, QList<int>{2026});

        resetCounts();
        Q_EMIT sync().historyChanged(HistoryChange());
        QCOMPARE(plannedYears, QList<int>{2026});

        resetCounts();
        model->setShowDemoRenewals(true);
        QCOMPARE(plannedYears, QList<int>{2026});

        resetCounts();
        model->loadTemplates();
        QCOMPARE(plannedYears, QList<int>{2026});

        resetCounts();
        // Ten minutes past midnight makes it a new Prague day, so the day tick's check replans.
        clock->setNow(pragueAt("2026-03-16 00:10"));
        model->dayTick()->check();
        QCOMPARE(plannedYears, QList<int>{2026});
    }

    // With a refresh scheduler installed, a change schedules a refresh instead of planning: the
    // signal and the move to a grid with other years give two schedules and no plan.
    void aHiddenScreenPlansWhenShown()
    {
        clock->setNow(pragueAt("2026-03-15 10:00"));
        auto model = makeModel();
        int scheduled = 0;
        model->setRefreshScheduler([&scheduled] { ++scheduled; });
        resetCounts();
        Q_EMIT sync().subscriptionValuesChanged();
        model->changeMonth(-3); // December 2025: another pair of years
        QCOMPARE(scheduled, 2);
        QVERIFY(plannedYears.isEmpty());
    }

    // Planning 2025 then 2026 directly and concatenating must give exactly the model's list, so
    // the model keeps per-year order and passes the same arguments; the account check matters
    // because demo is passed as false here.
    void theDerivedPlanEqualsDirectPlannerCalls()
    {
        clock->setNow(pragueAt("2026-01-15 10:00"));
        auto model = makeModel();
        const ReminderPlanner planner{shippedLike};
        VurSyncService &s = sync();
        QVERIFY(s.account());
        QList<CalendarReminder> direct;
        for (int year : {2025, 2026})
            direct += planner.reminders(year, s.subscriptionTransactions(), clock->now(), false,
                                        s.subscriptionScope(), s.subscriptionEntries());
        QCOMPARE(model->reminders(), direct);
        // The history's service is among them, so detection did run on the movements.
        bool estimate = false;
        for (const CalendarReminder &r : direct)
            estimate = estimate || r.origin == CalendarReminder::Origin::Estimate;
        QVERIFY(estimate);
    }

    // Without an account the toggle stays off yet demo renewals are included, and at least one
    // reminder has the Demo origin.
    void withoutBankAccountDemoRenewalsAreIn()
    {
        withAccount = false;
        clock->setNow(pragueAt("2026-03-15 10:00"));
        auto model = makeModel();
        QVERIFY(!model->hasBankAccount());
        QVERIFY(!model->showDemoRenewals());
        QVERIFY(model->includesDemo());
        bool demo = false;
        for (const CalendarReminder &r : model->reminders())
            demo = demo || r.origin == CalendarReminder::Origin::Demo;
        QVERIFY(demo);
    }

    // With an account, demo renewals appear only once the toggle is on.
    void demoToggleDecidesWithAnAccount()
    {
        clock->setNow(pragueAt("2026-03-15 10:00"));
        auto model = makeModel();
        QVERIFY(model->hasBankAccount());
        QVERIFY(!model->includesDemo());
        model->setShowDemoRenewals(true);
        QVERIFY(model->includesDemo());
    }

    // Each row gives the selected day, week or day mode, the ids expected in order and the Czech
    // range text.
    void upcomingCoversTheDayOrWeek_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("week");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("range");
        // 1 January 2026 is a Thursday: its week runs from Monday 29 December 2025.
        QTest::newRow("week over the new year") << "2026-01-01" << true << QStringList{"mon", "a", "b", "sun"}
                                                << "29. 12. – 4. ledna 2026";
        // In day mode only the two items on 1 January remain.
        QTest::newRow("day") << "2026-01-01" << false << QStringList{"a", "b"} << "1. ledna 2026";
        // 5 January at 00:00 belongs to the new week, just as 4 January 23:59 belonged to the old
        // one.
        QTest::newRow("the next monday opens the next week")
            << "2026-01-05" << true << QStringList{"next"} << "5. 1. – 11. ledna 2026";
    }

    void upcomingCoversTheDayOrWeek()
    {
        QFETCH(QString, selected);
        QFETCH(bool, week);
        QFETCH(QStringList, expected);
        QFETCH(QString, range);
        useFixed = true;
        // "b" before "a" in the list: equal dates go by id.
        fixed = {item("next", "2026-01-05 00:00"), item("sun", "2026-01-04 23:59"), item("b", "2026-01-01 08:00"),
                 item("a", "2026-01-01 08:00"), item("mon", "2025-12-29 00:00"), item("before", "2025-12-28 23:00")};
        clock->setNow(pragueAt("2026-01-10 10:00"));
        auto model = makeModel();
        model->setShowingWeek(week);
        model->select(pragueDay(selected));
        QCOMPARE(ids(model->upcoming()), expected);
        QCOMPARE(model->rangeText(), range);
    }

    void idsCompareByCodePoint()
    {
        // U+FF21 sorts after U+1F600 in UTF-16 units but before it by code point.
        QVERIFY(calendarCodePointLess(QStringLiteral("\uFF21"), QStringLiteral("\U0001F600")));
        QVERIFY(!calendarCodePointLess(QStringLiteral("\U0001F600"), QStringLiteral("\uFF21")));
        // A proper prefix sorts first.
        QVERIFY(calendarCodePointLess(QStringLiteral("a"), QStringLiteral("ab")));
    }

    // Unfiltered, "t" at 9:00 precedes "s" at 10:00; the Tax filter must thin the filtered list,
    // the upcoming list and the day cell's count alike.
    void theKindFilterLimitsGridAndList()
    {
        useFixed = true;
        fixed = {item("t", "2026-03-10 09:00", Kind::Tax), item("s", "2026-03-10 10:00", Kind::Subscription)};
        clock->setNow(pragueAt("2026-03-10 12:00"));
        auto model = makeModel();
        QCOMPARE(ids(model->upcoming()), (QStringList{"t", "s"}));
        model->setFilter(Kind::Tax);
        QCOMPARE(ids(model->filtered()), QStringList{"t"});
        QCOMPARE(ids(model->upcoming()), QStringList{"t"});
        const auto cells = model->days();
        const auto tenth = std::find_if(cells.begin(), cells.end(),
                                        [](const CalendarDayCell &c) { return c.day == pragueDay("2026-03-10"); });
        QCOMPARE(tenth->count, 1);
        // std::nullopt clears the filter and brings both kinds back in time order.
        model->setFilter(std::nullopt);
        QCOMPARE(ids(model->filtered()), (QStringList{"t", "s"}));
    }

    // Stepping from the last or a middle day lands on the 1st; stepping back from January crosses
    // into December of the year before.
    void monthStepsSelectTheFirstDay_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("day");
        QTest::newRow("march forward") << "2026-03-31" << 1 << "2026-04-01";
        QTest::newRow("march middle") << "2026-03-14" << 1 << "2026-04-01";
        QTest::newRow("january back") << "2026-01-20" << -1 << "2025-12-01";
    }

    // Both the selection and the month end on the first day, since the month is represented by its
    // first day.
    void monthStepsSelectTheFirstDay()
    {
        QFETCH(QString, from);
        QFETCH(int, step);
        QFETCH(QString, day);
        clock->setNow(pragueAt("2026-01-10 10:00"));
        auto model = makeModel();
        model->select(pragueDay(from));
        model->changeMonth(step);
        QCOMPARE(model->selectedDay(), pragueDay(day));
        QCOMPARE(model->month(), pragueDay(day));
    }

    // March 2026 ends on a Tuesday, so the grid's last cell falls in April; selecting it moves the
    // month to April and keeps that day selected.
    void selectingADayOfTheNextMonthShowsThatMonth()
    {
        clock->setNow(pragueAt("2026-03-10 10:00"));
        auto model = makeModel();
        const CalendarDayCell last = model->days().back(); // in April
        QVERIFY(!last.inMonth);
        model->select(last.day);
        QCOMPARE(model->month(), pragueDay("2026-04-01"));
        QCOMPARE(model->selectedDay(), last.day);
    }

    // With the clock in 2026 the choices run from 2025 to 2029, widened to reach the shown year:
    // 2021 gives 2021–2029, 2032 gives 2025–2032.
    void yearChoices_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("current") << 2026 << 2025 << 2029;
        QTest::newRow("earlier") << 2021 << 2021 << 2029;
        QTest::newRow("later") << 2032 << 2025 << 2032;
    }

    void yearChoices()
    {
        QFETCH(int, shown);
        QFETCH(int, first);
        QFETCH(int, last);
        clock->setNow(pragueAt("2026-03-10 10:00"));
        auto model = makeModel();
        model->setYear(shown);
        QList<int> expected;
        for (int y = first; y <= last; ++y)
            expected.append(y);
        QCOMPARE(model->years(), expected);
    }

    // The month of March is kept, moved to 2028, and its first day is selected.
    void choosingAYearKeepsTheMonth()
    {
        clock->setNow(pragueAt("2026-03-10 10:00"));
        auto model = makeModel();
        model->setYear(2028);
        QCOMPARE(model->year(), 2028);
        QCOMPARE(model->month(), pragueDay("2028-03-01"));
        QCOMPARE(model->selectedDay(), pragueDay("2028-03-01"));
    }

    // Five items on one day with the second a subscription: the count shows all five, while dots
    // keep the first three kinds in list order.
    void dayCellsCountEveryItemAndDotThree()
    {
        useFixed = true;
        for (int i = 0; i < 5; ++i)
            fixed.append(item(QStringLiteral("r%1").arg(i), "2026-03-12 09:00",
                              i == 1 ? Kind::Subscription : Kind::Tax));
        clock->setNow(pragueAt("2026-03-01 10:00")); // a Sunday: the grid starts 23 February
        auto model = makeModel();
        model->select(pragueDay("2026-03-12"));
        const auto cells = model->days();
        QCOMPARE(cells.front().day, pragueDay("2026-02-23"));
        // Counting from Monday 23 February, index 6 is 1 March and index 17 is 12 March, since
        // February 2026 has 28 days.
        const CalendarDayCell &twelfth = cells[17];
        QCOMPARE(twelfth.dayOfMonth, 12);
        QCOMPARE(twelfth.count, 5);
        QVERIFY(twelfth.dots == (QList<Kind>{Kind::Tax, Kind::Subscription, Kind::Tax}));
        QVERIFY(twelfth.selected);
        QCOMPARE(CalendarScreenModel::dayAccessibleName(twelfth), QStringLiteral("čtvrtek 12. března 2026, připomínky: 5"));
        QCOMPARE(CalendarScreenModel::dayAccessibleName(cells[0]), QStringLiteral("pondělí 23. února 2026, připomínky: 0"));
        QVERIFY(cells[6].today); // 1 March
        // Shown from February, today is a dimmed day of the next month and keeps its mark.
        model->changeMonth(-1);
        const auto february = model->days();
        const auto today = std::find_if(february.begin(), february.end(),
                                        [](const CalendarDayCell &c) { return c.today; });
        QVERIFY(today != february.end());
        QVERIFY(!today->inMonth);
    }

    // The month name comes back capitalised.
    void theMonthTitleIsCapitalised()
    {
        clock->setNow(pragueAt("2026-01-10 10:00"));
        auto model = makeModel();
        QCOMPARE(model->monthTitle(), QStringLiteral("Leden"));
    }

    // Show all clears the filter and returns to today and its month, but leaves the day-or-week
    // choice as it was.
    void showAllResetsKindAndSelectsToday()
    {
        clock->setNow(pragueAt("2026-03-10 10:00"));
        auto model = makeModel();
        model->setShowingWeek(false);
        model->setFilter(Kind::Tax);
        model->select(pragueDay("2026-06-02"));
        model->showAll();
        QVERIFY(!model->filter());
        QCOMPARE(model->selectedDay(), pragueDay("2026-03-10"));
        QCOMPARE(model->month(), pragueDay("2026-03-01"));
        QVERIFY(!model->showingWeek());
    }

    // A failed load leaves templates empty and sets templateFailed; demo renewals and month
    // navigation still work, and a later successful load fills the templates while the failure
    // flag stays set.
    void aFailedTemplateLoadStaysForTheScreensLife()
    {
        clock->setNow(pragueAt("2026-03-10 10:00"));
        bool fails = true;
        auto model = makeModel([&fails]() -> QList<ReminderTemplate> {
            if (fails)
                throw ReminderTemplateError(ReminderTemplateError::Kind::notFound);
            return shippedLike;
        });
        QVERIFY(model->templateFailed());
        QVERIFY(model->templates().isEmpty());
        model->setShowDemoRenewals(true);
        QVERIFY(!model->reminders().isEmpty()); // the renewals still come
        model->changeMonth(1);
        QCOMPARE(model->month(), pragueDay("2026-04-01"));
        fails = false;
        model->loadTemplates();
        QCOMPARE(model->templates(), shippedLike);
        QVERIFY(model->templateFailed());
    }

    // Built without makeModel, the model neither runs synchronously nor has loaded templates; with
    // useFixed and an empty fixed list the plan is empty, and the empty-list message must wait
    // until a result exists.
    void theEmptyListWaitsForItsPlan()
    {
        clock->setNow(pragueAt("2026-03-10 10:00"));
        useFixed = true;
        auto model = std::make_unique<CalendarScreenModel>(sources());
        QVERIFY(!model->hasResult());
        model->refresh(); // on a worker
        QVERIFY(!model->hasResult());
        QVERIFY(!model->showsEmptyList());
        // QTRY_VERIFY spins the event loop until the worker's result arrives.
        QTRY_VERIFY(model->hasResult());
        QVERIFY(model->showsEmptyList());
        // A month in other years waits again.
        model->setSynchronous(false);
        // December 2025's grid needs the years 2025 and 2026, which have no result yet, so the
        // empty message is withheld again.
        model->changeMonth(-3);
        QVERIFY(!model->showsEmptyList());
        QTRY_VERIFY(model->showsEmptyList());
    }

    // Opening and closing each emit previewChanged exactly once.
    void previewFollowsOpenAndClose()
    {
        clock->setNow(pragueAt("2026-03-10 10:00"));
        auto model = makeModel();
        QSignalSpy changes(model.get(), &CalendarScreenModel::previewChanged);
        const CalendarReminder r = item("x", "2026-03-10 00:00");
        model->openPreview(r);
        QVERIFY(model->preview() == r);
        model->closePreview();
        QVERIFY(!model->preview());
        QCOMPARE(changes.count(), 2);
    }

    void dividersFollowEveryRowButTheLast()
    {
        const QList<CalendarReminder> rows = {item("a", "2026-03-10 00:00"), item("b", "2026-03-10 00:00")};
        // Only the final element counts as last, so a divider follows every other row.
        QVERIFY(!CalendarScreenModel::isLastRow(rows, rows[0]));
        QVERIFY(CalendarScreenModel::isLastRow(rows, rows[1]));
        // In a one-row list that row is the last one.
        QVERIFY(CalendarScreenModel::isLastRow({rows[0]}, rows[0]));
    }
};

// Runs under a core application without a GUI; the event loop it provides is what QTRY_VERIFY
// waits on.
QTEST_GUILESS_MAIN(CalendarScreenModelTest)
#include "tst_calendar_screen_model.moc"
