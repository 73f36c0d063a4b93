// The batch review sheet for a rule batch that changes 100 000 movements, offscreen:
// build, show and paint it once. Target: under 200 ms.
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_value.h"
#include "core/kit/undo_manager.h"
#include "platform/memory_settings_store.h"
#include "ui/categories/category_batch_review.h"

#include <QApplication>
#include <QTableView>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    // The offscreen platform has to be set before QApplication is constructed, because Qt picks
    // its platform plugin when the application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = bench::sized(100000);
    MemorySettingsStore preferences;
    VurSyncService::Dependencies dependencies;
    dependencies.preferences = &preferences;
    VurSyncService sync(dependencies);
    UndoManager undoManager;

    const QList<CategoryValue> categories = CategorySeeds::values();
    const VurStatement statement = bench::statement(count);
    CategoryBatch batch;
    batch.title = QStringLiteral("Pravidla pro uloženou historii");
    batch.expectedCategories = categories;
    batch.selectedCount = count;
    // Reserving room for every change up front avoids repeated reallocation while 100 000 entries
    // are appended one by one.
    batch.changes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const VurTransaction &row = statement.transactions.at(i);
        // Each change moves a movement from no category to a rule-assigned one; row i takes the
        // category at i % categories.size(), so the seeded categories repeat in order down the
        // list.
        batch.changes.append({row,
                              {std::nullopt, false, std::nullopt},
                              {categories.at(i % categories.size()).id, false, QStringLiteral("rule")}});
    }

    ViewEnvironment environment;
    environment.sync = &sync;
    int rows = 0;
    const auto open = [&] {
        // A new sheet is built on every run, so each timing includes building its table from the
        // whole batch.
        auto *sheet = new CategoryBatchReview(environment, batch, &undoManager, {}, nullptr);
        sheet->show();
        // grab() renders the widget into a pixmap, which forces layout and one full paint while
        // the timer is still running.
        sheet->grab();
        rows = sheet->table()->model()->rowCount();
        sheet->close();
        // Running pending events here keeps the work that close posts inside this run instead of
        // letting it spill into the next one.
        QApplication::processEvents();
    };
    // A single first run is reported on its own, so one-time costs stay out of the median of five
    // below.
    bench::line("open the sheet, first", bench::median(1, open), QString());
    bench::line("open the sheet", bench::median(5, open), QStringLiteral("%1 changes listed").arg(rows));
    return 0;
}
