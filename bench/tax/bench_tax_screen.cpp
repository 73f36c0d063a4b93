// One refresh of the tax screen on the main thread, over 100 000 movements: its figures
// alone (the month's summary through the service, the month choices, the figure texts and
// the tile's state), and the screen itself (as the application builds it) from a month
// chosen to the painted screen, and from nothing to its first paint. Targets: <= 10 ms
// median for the refresh, <= 33 ms for the first paint (as any section's).
#include "bench_statement.h"
#include "bench_tax_data.h"
#include "bench_timing.h"
#include "core/accounts/vur_sync_service.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "platform/memory_settings_store.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/bank/vur_statement.h"
#include "core/history/vur_history_store.h"
#include "support/app/test_app_container.h"
#include "support/fake_sync_history_store.h"
#include "ui/tax/tax_set_aside_screen.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace zorvik;
using namespace zorvik::benchtax;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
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

    // The screen over the same movements stored in the application's container.
    TestAppContainer container;
    if (!container.services().accounts()->add(QStringLiteral("Účet"), TestAppContainer::tokenA))
        qFatal("Could not add an account");
    const QUuid account = container.services().accounts()->registry()->active()->id;
    container.stop();
    {
        VurHistoryStore store(false, container.dataPath(QStringLiteral("VurHistory.sqlite")));
        store.activate(account, std::nullopt);
        VurStatement statement;
        statement.account = bench::account();
        statement.transactions = rows;
        store.storeStatement(statement, Instant(1000), std::nullopt);
    }
    const ViewEnvironment environment = container.environment();
    std::unique_ptr<TaxSetAsideScreen> screen;
    const bench::Timing opened = bench::median(5, [&] {
        screen.reset();
        screen = std::make_unique<TaxSetAsideScreen>(environment);
        screen->resize(1280, 860);
        screen->show();
        QCoreApplication::sendPostedEvents();
        screen->repaint();
    });
    bench::line("tax screen first paint", opened, QStringLiteral("target <= 33 ms"));
    TaxSetAsideSettings &tax = *container.services().taxSettings();
    const ReserveMonth current = tax.month();
    int round = 0;
    const bench::Timing chosen = bench::median(21, [&] {
        tax.setMonth(++round % 2 ? current.shifted(-1) : current);
        QCoreApplication::sendPostedEvents();
        screen->repaint();
    });
    bench::line("tax screen, a month chosen to painted", chosen, QStringLiteral("target <= 33 ms (two frames)"));
    screen.reset();
    return 0;
}
