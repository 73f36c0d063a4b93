// The overview over 100 000 movements in ten years with 40 services, offscreen: opening
// the tray panel until its figures are painted (target 100 ms; the empty panel's first
// paint printed beside it), the tray's alert set made on a worker (400 ms), and a period
// change until the overview is painted again (50 ms), with the longest main-thread stall
// seen meanwhile (16 ms). Medians and maxima of 15 runs; the period change last.
#include "bench_timing.h"
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/overview/menu_bar_summary.h"
#include "core/overview/overview_layout.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_set_aside_settings.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"
#include "support/sync_service_fixture.h"
#include "ui/design/vessa_period_picker.h"
#include "ui/kit/screen_registry.h"
#include "ui/kit/view_environment.h"
#include "ui/overview/menu_bar_dashboard.h"
#include "ui/overview/overview_dashboard.h"
#include "ui/overview/overview_module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace zorvik;

namespace {

// The movement count after bench::sized; the constructor fills the history up to this total, with
// the service payments counted in it.
int movementCount()
{
    return bench::sized(100000);
}
// Each service gets 120 monthly payments, so 4 800 of the movements are service payments.
constexpr int serviceCount = 40;

// Builds a sync service over the fixture's fake store holding one account's generated ten-year
// history, plus the navigation, overview preferences and tax settings that a view environment
// points to; the clock and the service dependencies come from the fixture.
class Bench : private synctest::FakeStoreServiceFixture {
public:
    Bench()
    {
        resetService();
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("bench-key");
        StoredVurHistory history = synctest::storedHistory(local, QStringLiteral("123456"));
        // The fixture's history for the account is kept but its transactions are dropped, so only
        // the movements generated below are loaded.
        history.transactions.clear();
        const int days = 3650;
        // One counter runs through both loops, so every generated id is unique.
        int id = 1000000;
        // Monthly payments to the services over the ten years.
        for (int s = 0; s < serviceCount; ++s)
            for (int m = 0; m < 120; ++m) {
                VurTransaction t;
                t.id = QString::number(id++);
                // Service s is paid (s % 20) + 1 days before now, then once a month for m months
                // back; services 3 and 23, for example, both pay four days before now.
                t.date = PragueCalendar::addingMonths(PragueCalendar::addingDays(synctest::now, -(s % 20) - 1), -m);
                // Amounts rise by 10 per service: service 0 pays -99, service 39 pays -489.
                t.amount = Decimal::fromInt(-(99 + s * 10));
                t.currency = QStringLiteral("CZK");
                t.counterpart = QStringLiteral("Služba %1").arg(s);
                history.transactions.append(t);
            }
        // The current size n seeds each filler movement. The first one has n = 4 800 and dates
        // wrap every 3 650 days back from now.
        while (history.transactions.size() < movementCount()) {
            const int n = int(history.transactions.size());
            VurTransaction t;
            t.id = QString::number(id++);
            t.date = PragueCalendar::addingDays(synctest::now, -(n % days));
            // Every seventh n is income of 1 500 to 2 399, the rest spending of 20 to 2 019; n = 4
            // 802 is divisible by 7, so it is income of 1 500 + 302 = 1 802.
            t.amount = Decimal::fromInt(n % 7 == 0 ? 1500 + n % 900 : -(20 + n % 2000));
            t.currency = n % 50 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
            t.counterpart = QStringLiteral("Obchod %1").arg(n % 700);
            history.transactions.append(t);
        }
        // The history is captured by value. It is stored under the active account's scope, which
        // is the scope the service asks for through activeAccount below.
        VurSyncService::Dependencies d = serviceDependencies([this, history](FakeSyncHistoryStore &fake) {
            fake.byScope.insert(accountScope(local.id), history);
        });
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        sync = std::make_unique<VurSyncService>(std::move(d));
        // The navigation and the tax settings both take the fixture's clock, so they agree with
        // the service on what now is.
        navigation = std::make_unique<DashboardNavigation>(clock.get());
        // The preferences and the tax settings share one in-memory settings store.
        preferences = std::make_unique<OverviewPreferences>(layoutStore);
        taxSettings = std::make_unique<TaxSetAsideSettings>(layoutStore, *clock);
        // The budgets card needs the workspace, which this bench does not build.
        OverviewConfiguration layout;
        layout.hidden = {OverviewCard::Budgets};
        // Saved before any screen exists, so every overview built later reads the layout without
        // the budgets card.
        preferences->save(layout);
    }

    // A fresh environment is handed to each panel and to the overview screen. Its pointers are not
    // owning and stay valid only while this Bench lives.
    ViewEnvironment environment()
    {
        ViewEnvironment e;
        e.sync = sync.get();
        e.navigation = navigation.get();
        e.clock = clock.get();
        e.overviewPreferences = preferences.get();
        e.taxSettings = taxSettings.get();
        e.usesGlobalSync = true;
        return e;
    }

    // A snapshot of what the service holds when called; the scope string matches the account key
    // set in the constructor.
    MenuBarInputs trayInputs() const
    {
        MenuBarInputs inputs;
        inputs.account = sync->account();
        inputs.transactions = sync->transactions();
        inputs.transferAccounts = sync->transferAccounts();
        inputs.scope = QStringLiteral("bench-key");
        inputs.now = clock->now();
        return inputs;
    }

    LocalVurAccount local;
    MemorySettingsStore layoutStore;
    std::unique_ptr<VurSyncService> sync;
    std::unique_ptr<DashboardNavigation> navigation;
    std::unique_ptr<OverviewPreferences> preferences;
    std::unique_ptr<TaxSetAsideSettings> taxSettings;
};

struct Figures {
    double median = 0;
    double max = 0;
};

// Takes a copy and sorts it. The median is the element at size / 2, the upper middle for even
// counts: 15 values give index 7. The list must not be empty.
Figures summary(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    // Set before QApplication is constructed, because the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    QElapsedTimer loading;
    loading.start();
    // The service loads the account through the event loop, so events are processed in 50 ms
    // slices until it appears or 60 s pass.
    while (!bench.sync->account() && loading.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Written to stderr so that stdout carries only the result lines.
    std::fprintf(stderr, "(%lld movements)\n", qlonglong(bench.sync->transactions().size()));

    // The tray's alert set on the worker's side: the pure function alone.
    const MenuBarInputs inputs = bench.trayInputs();
    int sink = 0;
    // The alert set is timed on this thread, without the worker hop, and its sizes are summed into
    // sink so the result is used.
    const bench::Timing alerts = bench::median(15, [&] { sink += int(MenuBarFigures::make(inputs).alertSet.alerts.size()); });

    // The panel's first paint comes before its figures, which land from a worker: both
    // timed from the call, the figures until they are painted.
    std::vector<double> emptyPanel, figuresPainted;
    const int rounds = bench::rounds(15);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        // A new panel each round, so every round times a first open. It is destroyed at the end of
        // the iteration.
        MenuBarDashboard panel(bench.environment(), {});
        panel.resize(360, 800);
        panel.show();
        // repaint paints synchronously, so the first sample covers construction, show and the
        // empty panel's paint.
        panel.repaint();
        emptyPanel.push_back(double(clock.nsecsElapsed()) / 1e6);
        QElapsedTimer wait;
        wait.start();
        // A default start instant means the figures have not arrived yet. WaitForMoreEvents blocks
        // for up to 5 ms instead of spinning; the wait gives up after 60 s.
        while (panel.figures().shown.interval.start == Instant() && wait.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Delivers any events still posted, such as updates queued by the arriving figures, before
        // the final forced paint.
        QCoreApplication::sendPostedEvents();
        panel.repaint();
        // Timed from the same start as the empty paint, so this sample includes it.
        figuresPainted.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    ScreenRegistry registry;
    registerOverviewModule(registry);
    // The registry is assumed to build an OverviewDashboard for this section. It has no parent and
    // is deleted by hand below.
    auto *screen = static_cast<OverviewDashboard *>(registry.create(DashboardSection::Overview, bench.environment(), nullptr));
    screen->resize(1280, 800);
    screen->show();
    // Waits, up to 10 s in 1 ms slices, until the shown figures exist and belong to the period
    // currently picked, then forces a paint.
    const auto settle = [&] {
        QElapsedTimer wait;
        wait.start();
        while ((!screen->shownFigures() || screen->shownFigures()->history.period != screen->period())
               && wait.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        screen->repaint();
    };
    // The first load settles before any timing, so the opening cost stays out of the period-change
    // samples.
    settle();
    bench::StallMeter stalls;
    std::vector<double> changed;
    double longestStall = 0;
    // The order makes each click pick a period different from the previous round's, including the
    // wrap from Month back to Year; with 15 rounds the last click is Quarter.
    const QList<DashboardPeriod> periods{DashboardPeriod::Year, DashboardPeriod::Week, DashboardPeriod::Quarter,
                                         DashboardPeriod::Month};
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        stalls.start();
        screen->periodPicker()->segment(periods[i % periods.size()])->click();
        settle();
        // Keeps the largest value that stop() reports across all rounds, not a per-round median.
        longestStall = std::max(longestStall, stalls.stop());
        changed.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Deleted by hand because it was created without a parent.
    delete screen;

    const auto print = [](const char *label, Figures f, const char *target) {
        std::printf("%-44s median %8.2f ms  max %8.2f ms  target %s\n", label, f.median, f.max, target);
    };
    // The first-paint target appears only in this printout.
    print("tray panel opened to its first paint", summary(emptyPanel), "30 ms");
    print("tray panel opened to its figures painted", summary(figuresPainted), "100 ms");
    std::printf("%-44s median %8.2f ms (CPU %7.2f ms)  target 400 ms\n", "tray alert set on the worker", alerts.wall,
                alerts.cpu);
    print("period change to the repainted overview", summary(changed), "50 ms");
    std::printf("%-44s %8.2f ms  target 16 ms\n", "  longest main-thread stall meanwhile", longestStall);
    // Printed so the summed alert sizes are used; it goes to stderr, away from the results.
    std::fprintf(stderr, "(%d)\n", sink);
    std::fflush(stdout);
    return 0;
}
