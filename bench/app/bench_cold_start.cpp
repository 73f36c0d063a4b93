// Start with a large stored history: the window should paint within 0.6 s with 100 000
// movements, and with 1 000 000 the main thread should never stand still for more than
// 100 ms while the history is read and published; "history shown" is the overview on view
// painted with figures made from the whole history. Prints medians of wall and CPU time;
// the file is in the page cache (a warm start, not one after a reboot).
// Usage: bench_cold_start [movements ...]   (default: 100000 1000000)
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/history/vur_history_store.h"
#include "support/app/test_app_container.h"
#include "support/worker_hold.h"
#include "ui/overview/overview_dashboard.h"
#include "ui/shell/section_area.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace zorvik;

namespace {

struct Round {
    double paintWall = 0;
    double paintCpu = 0;
    double landedWall = 0;
    double longestStall = 0;
};

// From nothing to the first painted window, then the main thread's longest pause until
// the service shows every movement.
Round startOnce(TestAppContainer &app, int movements, bool inBackground)
{
    VurAppPlatform platform = app.platform();
    platform.readsHistoryInBackground = inBackground;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = bench::cpuMilliseconds();
    ZorvikApp zorvik(platform);
    ZorvikMainWindow *window = zorvik.mainWindow();
    window->show();
    window->repaint();
    Round round;
    round.paintWall = double(wall.nsecsElapsed()) / 1e6;
    round.paintCpu = bench::cpuMilliseconds() - cpuStart;

    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        round.longestStall = std::max(round.longestStall, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticker.start();
    QElapsedTimer bound;
    bound.start();
    // Shown: the overview on view holds figures made from the whole history (no worker is
    // left computing them) and the window has painted them.
    const auto shown = [&] {
        if (zorvik.services().sync()->transactions().size() != movements
            || !workersIdle())
            return false;
        auto *overview = qobject_cast<OverviewDashboard *>(window->sectionArea()->currentScreen());
        return !overview || overview->shownFigures().has_value();
    };
    while (!shown()) {
        if (bound.hasExpired(120'000))
            qFatal("The history never arrived");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QCoreApplication::sendPostedEvents();
    window->repaint();
    round.longestStall = std::max(round.longestStall, double(sinceTick.nsecsElapsed()) / 1e6);
    round.landedWall = double(wall.nsecsElapsed()) / 1e6;
    return round;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    bench::startPaintingBench(argc, argv);
    QApplication application(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = bench::smoke() ? QList<int>{1'000} : QList<int>{100'000, 1'000'000};

    for (const int movements : sizes) {
        TestAppContainer app;
        VurAccountsModel *model = app.services().accounts();
        if (!model->add(QStringLiteral("Účet"), TestAppContainer::tokenA))
            qFatal("Could not add an account");
        const QUuid account = model->registry()->active()->id;
        app.stop();
        {
            VurHistoryStore store(false, app.dataPath(QStringLiteral("VurHistory.sqlite")));
            store.activate(account, std::nullopt);
            store.storeStatement(bench::fullStatement(movements), Instant(1000), std::nullopt);
        }
        std::printf("%d movements, median of %d starts\n", movements, bench::rounds(5));
        for (const bool inBackground : {false, true}) {
            std::vector<double> paintWalls, paintCpus, landed, stalls;
            for (int r = 0; r < bench::rounds(5); ++r) {
                const Round round = startOnce(app, movements, inBackground);
                paintWalls.push_back(round.paintWall);
                paintCpus.push_back(round.paintCpu);
                landed.push_back(round.landedWall);
                stalls.push_back(round.longestStall);
            }
            std::printf("  %-22s first paint %7.0f ms wall %7.0f ms CPU (target <= 600 ms at 100 000); "
                        "history shown %7.0f ms (no target); longest main-thread stall after paint %6.0f ms "
                        "(target <= 100 ms)\n",
                        inBackground ? "read on a worker:" : "read in the call:", medianOf(paintWalls),
                        medianOf(paintCpus), medianOf(landed), medianOf(stalls));
        }
    }
    return 0;
}
