// The calendar screen over 100 000 movements (three years, 40 monthly services among
// them) with the demo renewals on, offscreen: a month step within the shown year until
// the grid is painted (target 16 ms), and a step into January, whose grid reaches into
// December, until its reminders are painted (300 ms) while the main thread is never busy
// longer than 16 ms at a time. Medians of 15 runs; the last line is the month step.
#include "bench_timing.h"
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/calendar/calendar_export_service.h"
#include "core/calendar/calendar_screen_model.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"
#include "support/scripted_calendar_backend.h"
#include "support/sync_service_fixture.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/kit/view_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorvik;

namespace {

int movementCount()
{
    return bench::sized(100000);
}
// A heavy user's monthly services; BENCH_SERVICES sets another count.
const int serviceCount =
    qEnvironmentVariableIntValue("BENCH_SERVICES") > 0 ? qEnvironmentVariableIntValue("BENCH_SERVICES") : 40;

class Bench : private synctest::FakeStoreServiceFixture {
public:
    Bench()
    {
        resetService();
        clock->setNow(*PragueCalendar::dayStart(2026, 2, 16));
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("bench-key");
        StoredVurHistory history = synctest::storedHistory(local, QStringLiteral("123456"));
        history.transactions.clear();
        history.transactions.reserve(movementCount());
        const Instant now = clock->now();
        // Monthly services for the last three years, the rest everyday shopping.
        for (int s = 0; s < serviceCount; ++s)
            for (int m = 0; m < 36; ++m) {
                VurTransaction t;
                t.id = QString::number(1000000 + s * 36 + m);
                t.date = PragueCalendar::addingMonths(PragueCalendar::addingDays(now, -(s % 27)), -m);
                t.amount = Decimal::fromInt(-(99 + s));
                t.currency = QStringLiteral("CZK");
                t.counterpart = QStringLiteral("Služba %1").arg(s);
                history.transactions.append(t);
            }
        for (int i = int(history.transactions.size()); i < movementCount(); ++i) {
            VurTransaction t;
            t.id = QString::number(5000000 + i);
            t.date = PragueCalendar::addingDays(now, -(i % 1095));
            t.amount = Decimal::fromInt(-(50 + i % 3000));
            t.currency = QStringLiteral("CZK");
            t.counterpart = QStringLiteral("Obchod %1").arg(i % 5000);
            history.transactions.append(t);
        }
        VurSyncService::Dependencies d = serviceDependencies([this, history](FakeSyncHistoryStore &fake) {
            fake.byScope.insert(accountScope(local.id), history);
        });
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        d.synchronousFigures = true;
        sync = std::make_unique<VurSyncService>(std::move(d));
        exports = std::make_unique<CalendarExportService>(backend, prefs);
    }

    ViewEnvironment environment()
    {
        ViewEnvironment e;
        e.sync = sync.get();
        e.calendarExport = exports.get();
        e.settings = &prefs;
        e.clock = clock.get();
        return e;
    }

    LocalVurAccount local;
    ScriptedCalendarBackend backend;
    std::unique_ptr<VurSyncService> sync;
    std::unique_ptr<CalendarExportService> exports;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Turns the event loop until the plan for the grid has landed; the longest single turn
// is how long the main thread was busy at a stretch.
double waitForPlan(const CalendarScreenModel &model, double &longestTurn)
{
    QElapsedTimer total;
    total.start();
    while (!model.hasResult() || model.isComputing()) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
        QThread::usleep(200);
    }
    return double(total.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    std::fprintf(stderr, "(%lld movements, %lld services)\n", qlonglong(bench.sync->transactions().size()),
                 qlonglong(bench.sync->subscriptionEntries().size()));

    CalendarScreen screen(bench.environment());
    screen.resize(1280, 800);
    screen.show();
    CalendarScreenModel &model = *screen.model();
    model.setShowDemoRenewals(true);
    double longest = 0;
    waitForPlan(model, longest);
    screen.repaint();

    // February and March 2026 both lie within 2026 alone.
    std::vector<double> steps;
    qsizetype longestWeek = 0;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        model.changeMonth(i % 2 == 0 ? 1 : -1);
        QApplication::processEvents();
        screen.repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
        longestWeek = std::max(longestWeek, model.upcoming().size());
    }

    std::vector<double> januaries;
    std::vector<double> turns;
    for (int i = 0; i < 15; ++i) {
        model.select(*PragueCalendar::dayStart(2026, 2, 1));
        longest = 0;
        waitForPlan(model, longest);
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer step;
        step.start();
        model.changeMonth(-1);
        longest = double(step.nsecsElapsed()) / 1e6;
        waitForPlan(model, longest);
        screen.repaint();
        januaries.push_back(double(timer.nsecsElapsed()) / 1e6);
        turns.push_back(longest);
    }
    std::fprintf(stdout, "%-52s median %7.2f ms, target 300 ms\n", "January (two years) to its painted reminders",
                 median(januaries));
    std::fprintf(stdout, "%-52s max %7.2f ms, target 16 ms\n", "longest main-thread stretch meanwhile",
                 *std::max_element(turns.begin(), turns.end()));
    std::fprintf(stderr, "(the longest listed week: %lld reminders)\n", qlonglong(longestWeek));
    std::fprintf(stdout, "month step: %.2f ms\n", median(steps));
    std::fflush(stdout);
    return 0;
}
