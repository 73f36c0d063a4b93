// The overview over 100 000 movements in ten years with 40 services, offscreen: opening
// the tray panel until it is painted (target 30 ms), the tray's alert set made on a
// worker (400 ms), and a period change until the overview is painted again (50 ms),
// with the longest main-thread stall seen while the figures were made (16 ms). Medians
// of 15 runs; the period change last.
#include "bench_timing.h"
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/overview/menu_bar_summary.h"
#include "core/overview/overview_layout.h"
#include "core/shell/dashboard_navigation.h"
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
#include <cstdio>

using namespace zorvik;

namespace {

constexpr int movementCount = 100000;
constexpr int serviceCount = 40;

class Bench : private synctest::FakeStoreServiceFixture {
public:
    Bench()
    {
        resetService();
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("bench-key");
        StoredVurHistory history = synctest::storedHistory(local, QStringLiteral("123456"));
        history.transactions.clear();
        const int days = 3650;
        int id = 1000000;
        // Monthly payments to the services over the ten years.
        for (int s = 0; s < serviceCount; ++s)
            for (int m = 0; m < 120; ++m) {
                VurTransaction t;
                t.id = QString::number(id++);
                t.date = PragueCalendar::addingMonths(PragueCalendar::addingDays(synctest::now, -(s % 20) - 1), -m);
                t.amount = Decimal::fromInt(-(99 + s * 10));
                t.currency = QStringLiteral("CZK");
                t.counterpart = QStringLiteral("Služba %1").arg(s);
                history.transactions.append(t);
            }
        while (history.transactions.size() < movementCount) {
            const int n = int(history.transactions.size());
            VurTransaction t;
            t.id = QString::number(id++);
            t.date = PragueCalendar::addingDays(synctest::now, -(n % days));
            t.amount = Decimal::fromInt(n % 7 == 0 ? 1500 + n % 900 : -(20 + n % 2000));
            t.currency = n % 50 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
            t.counterpart = QStringLiteral("Obchod %1").arg(n % 700);
            history.transactions.append(t);
        }
        VurSyncService::Dependencies d = serviceDependencies([this, history](FakeSyncHistoryStore &fake) {
            fake.byScope.insert(accountScope(local.id), history);
        });
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        sync = std::make_unique<VurSyncService>(std::move(d));
        navigation = std::make_unique<DashboardNavigation>(clock.get());
        preferences = std::make_unique<OverviewPreferences>(layoutStore);
        // The budgets card needs the workspace, which this bench does not build.
        OverviewConfiguration layout;
        layout.hidden = {OverviewCard::Budgets};
        preferences->save(layout);
    }

    ViewEnvironment environment()
    {
        ViewEnvironment e;
        e.sync = sync.get();
        e.navigation = navigation.get();
        e.clock = clock.get();
        e.overviewPreferences = preferences.get();
        e.usesGlobalSync = true;
        return e;
    }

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
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest gap between ticks of a 1 ms timer while `busy` holds: what the main
// thread could not do in that time.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_last.isValid())
                m_longest = std::max(m_longest, double(m_last.nsecsElapsed()) / 1e6);
            m_last.restart();
        });
    }
    void start()
    {
        m_last.invalidate();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    double m_longest = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    QElapsedTimer loading;
    loading.start();
    while (!bench.sync->account() && loading.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::fprintf(stderr, "(%lld movements)\n", qlonglong(bench.sync->transactions().size()));

    // The tray's alert set on the worker's side: the pure function alone.
    const MenuBarInputs inputs = bench.trayInputs();
    int sink = 0;
    const bench::Timing alerts = bench::median(15, [&] { sink += int(MenuBarFigures::make(inputs).alertSet.alerts.size()); });

    std::vector<double> opened;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer clock;
        clock.start();
        MenuBarDashboard panel(bench.environment(), {});
        panel.resize(360, 800);
        panel.show();
        panel.repaint();
        opened.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The figures land later, off the main thread.
        QElapsedTimer wait;
        wait.start();
        while (panel.figures().shown.interval.start == Instant() && wait.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    ScreenRegistry registry;
    registerOverviewModule(registry);
    auto *screen = static_cast<OverviewDashboard *>(registry.create(DashboardSection::Overview, bench.environment(), nullptr));
    screen->resize(1280, 800);
    screen->show();
    const auto settle = [&] {
        QElapsedTimer wait;
        wait.start();
        while ((!screen->shownFigures() || screen->shownFigures()->history.period != screen->period())
               && wait.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        screen->repaint();
    };
    settle();
    StallMeter stalls;
    std::vector<double> changed;
    const QList<DashboardPeriod> periods{DashboardPeriod::Year, DashboardPeriod::Week, DashboardPeriod::Quarter,
                                         DashboardPeriod::Month};
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer clock;
        clock.start();
        stalls.start();
        screen->periodPicker()->segment(periods[i % periods.size()])->click();
        settle();
        stalls.stop();
        changed.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    delete screen;

    std::fprintf(stdout, "%-44s median %7.2f ms, target 30 ms\n", "tray panel opened to painted", medianOf(opened));
    std::fprintf(stdout, "%-44s median %7.2f ms (CPU %7.2f ms), target 400 ms\n", "tray alert set on the worker",
                 alerts.wall, alerts.cpu);
    std::fprintf(stdout, "%-44s %7.2f ms, target 16 ms\n", "longest main-thread stall", stalls.longest());
    std::fprintf(stdout, "%-44s median %7.2f ms, target 50 ms\n", "period change to the repainted overview",
                 medianOf(changed));
    std::fprintf(stderr, "(%d)\n", sink);
    std::fflush(stdout);
    return 0;
}
