// One refresh of the tax screen on the main thread: the month's summary through the
// service, the month choices, the figure texts and the tile's state, over 100 000
// movements. Target: <= 10 ms median.
#include "bench_tax_data.h"
#include "bench_timing.h"
#include "core/accounts/vur_sync_service.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "platform/memory_settings_store.h"
#include "support/fake_sync_history_store.h"

#include <QCoreApplication>

using namespace zorvik;
using namespace zorvik::benchtax;

int main(int argc, char **argv)
{
    keepLargeBlocksInTheHeap();
    QCoreApplication app(argc, argv);
    const TaxBenchHistory history;
    const QList<VurTransaction> &rows = history.rows;
    const Instant now = history.now;
    ManualClock clock(now);
    MemorySettingsStore defaults;
    VurSyncService sync(history.dependencies(clock, defaults));
    TaxSetAsideSettings settings(defaults, clock);
    settings.setMonth(ReserveMonth(*PragueCalendar::dayStart(2020, 6, 15)));

    qsizetype months = 0;
    TaxViews::ProgressTile tile;
    TaxViews::Figures figures;
    const bench::Timing refresh = bench::median(51, [&] {
        const SetAsideSummary summary = sync.setAside(settings.month(), settings);
        months = ReserveMonth::choices(sync.transactions(), settings.month(), clock.now()).size();
        figures = TaxViews::figures(summary, settings.basis());
        tile = TaxViews::progressTile(summary);
    });
    bench::line("tax screen refresh", refresh,
                QStringLiteral("target <= 10 ms; %1 months, %2, %3").arg(months).arg(figures.count, tile.headline));
    return 0;
}
