// Start with a large stored history: the window should paint within 0.6 s with 100 000
// movements, and with 1 000 000 the main thread should never stand still for more than
// 100 ms while the history is read and published. Prints medians of wall and CPU time;
// the file is in the page cache (a warm start, not one after a reboot).
// Usage: bench_cold_start [movements ...]   (default: 100000 1000000)
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/history/vur_history_store.h"
#include "platform/heap_tuning.h"
#include "support/app/test_app_container.h"

#include <QApplication>
#include <QElapsedTimer>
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
    while (zorvik.services().sync()->transactions().size() != movements) {
        if (bound.hasExpired(120'000))
            qFatal("The history never arrived");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // What the publication itself queued (lists, figures) runs too.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    keepLargeBlocksInTheHeap(); // as the application does
    QApplication application(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {100'000, 1'000'000};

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
        std::printf("%d movements, median of 5 starts (target: first paint <= 600 ms quiet at 100 000; "
                    "no main-thread stall over 100 ms at 1 000 000)\n",
                    movements);
        for (const bool inBackground : {false, true}) {
            std::vector<double> paintWalls, paintCpus, landed, stalls;
            for (int r = 0; r < 5; ++r) {
                const Round round = startOnce(app, movements, inBackground);
                paintWalls.push_back(round.paintWall);
                paintCpus.push_back(round.paintCpu);
                landed.push_back(round.landedWall);
                stalls.push_back(round.longestStall);
            }
            std::printf("  %-22s first paint %7.0f ms wall %7.0f ms CPU; history shown %7.0f ms; "
                        "longest main-thread stall after paint %6.0f ms\n",
                        inBackground ? "read on a worker:" : "read in the call:", medianOf(paintWalls),
                        medianOf(paintCpus), medianOf(landed), medianOf(stalls));
        }
    }
    return 0;
}
