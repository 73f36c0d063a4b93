// A change of the history as the user sees it, on a store of 100 000 movements (notes,
// aliases, three currencies): from the service call (what the category menu, the batch
// sheet and a finished synchronisation call) to the movements screen (its model and its
// widgets, as the application builds them) having painted its new rows. Each change is
// timed twice: right after the previous one finished, and after 300 ms of idling, which
// gives the workers that prepare the next change their time.
// Targets: one manual category change <= 30 ms median and <= 50 ms max; a batch of 1 000
// <= 150 ms; 100 movements synced at the front shown <= 100 ms after they are stored;
// the main thread never kept from its 1 ms ticks for over 16 ms while the overview and
// budget figures are computed again; memory with the screen open <= 2 KB a movement.
#include "bench_memory.h"
#include "bench_movements_screen.h"
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_batch.h"
#include "core/kit/derived_value.h"
#include "core/kit/undo_manager.h"
#include "core/notes/movement_note.h"
#include "core/overview/cashflow_series.h"
#include "core/overview/dashboard_totals.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/budget_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

using namespace zorvik;

namespace {

int movementCount()
{
    return bench::sized(100000);
}

struct Line {
    double median = 0;
    double max = 0;
};

Line summary(std::vector<double> times)
{
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(const char *label, Line line, const char *target)
{
    std::printf("%-52s median %8.2f ms  max %8.2f ms  target %s\n", label, line.median, line.max, target);
}

// A person's changes come some time apart: what the last one started on workers may end first.
void idle()
{
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs `body` and the event loop until `done`; the main thread's longest pause meanwhile.
double longestStall(const std::function<void()> &body, const std::function<bool()> &done)
{
    bench::StallMeter meter;
    meter.start();
    body();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return meter.stop();
}

} // namespace

int main(int argc, char **argv)
{
    bench::startPaintingBench(argc, argv);
    QApplication application(argc, argv);
    const int rounds = bench::rounds(20);

    bench::MovementsScreenBench screen(movementCount());
    VurSyncService &sync = screen.sync();
    const bench::ProcessMemory empty = screen.empty;
    screen.open();
    QCoreApplication::processEvents();
    malloc_trim(0);
    const bench::ProcessMemory shown = bench::processMemory();
    std::printf("%lld movements, %lld rows shown\n", static_cast<long long>(sync.transactions().size()),
                static_cast<long long>(screen.browser().rows().size()));
    const QStringList expense = screen.expense;

    // Next to each figure, the longest time the machine held an idle thread meanwhile: a
    // maximum at most that long says more about the machine than about the code.
    bench::MachinePauses machine;
    std::vector<double> paused;
    const auto printPauses = [&] {
        print("  the machine's own longest pause meanwhile", summary(paused), "");
        paused.clear();
    };
    // Times `change` to the screen's painted rows, right after the previous change when
    // `rested` is false.
    const auto timed = [&](std::vector<double> &into, bool rested, const std::function<void()> &change) {
        if (rested)
            idle();
        machine.take();
        into.push_back(screen.timed(change));
        paused.push_back(machine.take());
    };

    // One manual category change, as the category menu of a row makes it. Every change
    // differs from the ones before, over both passes.
    int change = 0;
    for (const bool rested : {false, true}) {
        std::vector<double> single;
        for (int round = 0; round < rounds; ++round, ++change) {
            int at = 1 + change * 4999;
            while (!sync.transactions().at(at % sync.transactions().size()).amount.isNegative())
                ++at;
            const QString id = sync.transactions().at(at % sync.transactions().size()).id;
            const QString category = expense.at(change % expense.size());
            timed(single, rested, [&] { sync.assignCategory(id, category, true); });
        }
        print(rested ? "manual category change of one movement, rested" : "manual category change of one movement",
              summary(single), "<= 30 ms median, <= 50 ms max");
        printPauses();
    }

    // A reviewed batch of 1 000 payments.
    for (const bool rested : {false, true}) {
        std::vector<double> batches;
        for (int round = 0; round < rounds; ++round, ++change) {
            QSet<QString> ids;
            const QList<VurTransaction> list = sync.transactions();
            for (qsizetype i = change; ids.size() < 1000 && i < list.size(); i += 37)
                if (list.at(i).amount.isNegative())
                    ids.insert(list.at(i).id);
            const auto batch = sync.previewCategoryBatch(ids, expense.at((change + 1) % expense.size()));
            if (!batch)
                continue;
            timed(batches, rested, [&] { sync.applyCategoryBatch(*batch, &screen.app.undoManager); });
        }
        print(rested ? "batch category change of 1 000 movements, rested" : "batch category change of 1 000 movements",
              summary(batches), "<= 150 ms");
        printPauses();
    }

    // A sync bringing 100 movements newer than every stored one, stored and published as
    // the run's last steps do.
    for (const bool rested : {false, true}) {
        std::vector<double> syncs;
        for (int round = 0; round < rounds; ++round)
            timed(syncs, rested, [&] { screen.syncHundred(); });
        print(rested ? "sync of 100 movements at the front, rested" : "sync of 100 movements at the front",
              summary(syncs), "<= 100 ms");
        printPauses();
    }
    QCoreApplication::processEvents();
    malloc_trim(0);
    const bench::ProcessMemory changed = bench::processMemory();

    // The overview and budget figures after a change, on the main thread and derived.
    const TransferExclusionSet exclusions({}, sync.account());
    const Instant now = sync.transactions().first().date;
    const ReserveMonth month(now);
    const DateInterval interval{PragueCalendar::addingDays(now, -90), now.addingSeconds(1)};
    QList<CategoryBudget> budgets;
    for (const QString &id : expense)
        budgets.append({QUuid::createUuid(), id, QStringLiteral("CZK"), Decimal::fromInt(5000)});
    struct Figures {
        DashboardTotals totals;
        CashflowSeries cashflow;
        QList<BudgetProgress> budgets;
    };
    const auto figures = [=](const QList<VurTransaction> &movements, const QList<CategoryValue> &categories,
                             const std::optional<VurAccount> &account, const std::optional<VurDateRange> &coverage) {
        return Figures{DashboardTotals::make(movements, QStringLiteral("CZK"), interval, exclusions),
                       CashflowSeries::make(account, movements, DashboardPeriod::Year, now, exclusions),
                       BudgetProgress::make(budgets, month, movements, categories, exclusions, coverage, now)};
    };
    std::vector<double> onMain;
    std::vector<double> derived;
    DerivedValue<Figures> value;
    for (int round = 0; round < rounds; ++round) {
        const QString id = sync.transactions().at(10 + round).id;
        sync.assignCategory(id, expense.at(round % expense.size()), true);
        onMain.push_back(longestStall(
            [&] { (void)figures(sync.transactions(), sync.categories(), sync.account(), sync.historyCoverage()); },
            [] { return true; }));
        machine.take();
        derived.push_back(longestStall(
            [&] {
                value.request([=, movements = sync.transactions(), categories = sync.categories(),
                               account = sync.account(), coverage = sync.historyCoverage()] {
                    return figures(movements, categories, account, coverage);
                });
            },
            [&] { return !value.isComputing(); }));
        paused.push_back(machine.take());
    }
    print("longest stall, figures on the main thread", summary(onMain), "none (the cost a worker takes away)");
    print("longest stall, figures derived on a worker", summary(derived), "≤ 16 ms");
    printPauses();

    // Memory of the whole process, per movement above the process before the history was read.
    const double count = double(sync.transactions().size());
    bench::printMemory("memory before the history was read", empty, empty, 0, "");
    bench::printMemory("memory with the movements screen on view", shown, empty, count, "<= 2 KB a movement");
    bench::printMemory("memory after the changes above", changed, empty, count,
                       "within 10 % of the screen on view");
    return 0;
}
