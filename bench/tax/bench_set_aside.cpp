// The tax views ask for one month's set-aside on every redraw, and every month picker
// lists the months of the whole history. 100 000 movements over ten years, newest first
// as the service holds them, a tenth in EUR, some to five own accounts. Targets: one
// month through the service <= 1 ms, the month choices <= 5 ms.
#include "bench_tax_data.h"
#include "bench_timing.h"
#include "core/accounts/vur_sync_service.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_set_aside_engine.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "platform/memory_settings_store.h"
#include "support/fake_sync_history_store.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace zorvik;
using namespace zorvik::benchtax;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    const TaxBenchHistory history;
    const QList<VurTransaction> &rows = history.rows;
    const Instant now = history.now;
    ManualClock clock(now);
    MemorySettingsStore defaults;
    VurSyncService sync(history.dependencies(clock, defaults));
    TaxSetAsideSettings settings(defaults, clock);

    const ReserveMonth month(*PragueCalendar::dayStart(2020, 6, 15));
    SetAsideSummary summary = sync.setAside(month, settings);
    const bench::Timing slice = bench::median(101, [&] { summary = sync.setAside(month, settings); });
    const TransferExclusionSet exclusions(ownIBANs, std::nullopt);
    SetAsideSummary walked = summary;
    const bench::Timing whole = bench::median(21, [&] {
        walked = TaxSetAsideEngine::calculate(rows, month, 15, SetAsideBasis::netFlow, Decimal::fromInt(2500),
                                              exclusions);
    });

    qsizetype count = 0;
    const bench::Timing choices =
        bench::median(21, [&] { count = ReserveMonth::choices(rows, ReserveMonth(now), now).size(); });

    bench::line("setAside month", slice,
                QStringLiteral("target <= 1 ms; %1 counted, %2 EUR, %3 own, same as the walk: %4")
                    .arg(summary.transactionCount)
                    .arg(summary.excludedCurrencyCount)
                    .arg(summary.excludedTransferCount)
                    .arg(summary == walked ? QStringLiteral("yes") : QStringLiteral("NO")));
    bench::line("calculate over the whole list", whole, QStringLiteral("for comparison"));
    bench::line("ReserveMonth::choices", choices, QStringLiteral("target <= 5 ms; %1 months").arg(count));
    return 0;
}
