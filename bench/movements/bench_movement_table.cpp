// The movements table over 100 000 movements, offscreen: scrolling frame by frame, and a
// sort change with every row selected. Targets: ≤ 16 ms per frame on average; the sort
// with the selection restored ≤ 50 ms beyond the sort alone; a keystroke in the search
// field to the repainted table within two frames (≤ 33 ms).
#include "bench_statement.h"
#include "core/categories/category_value.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_filter_binding.h"
#include "core/movements/movement_table_model.h"
#include "core/notes/movement_note.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "ui/design/vessa_search_input.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdio>

using namespace zorvik;

namespace {

constexpr int movementCount = 100000;

double elapsedMs(const std::function<void()> &body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QStringList names{QStringLiteral("Albert Česká republika"), QStringLiteral("Kavárna U Mostu"),
                            QStringLiteral("Lékárna Dr. Max"), QStringLiteral("Spotify AB")};
    const QList<VurTransaction> movements = bench::statement(movementCount, [&](VurTransaction &t, int i) {
        t.counterpart = names.at(i % names.size());
        t.categoryID = i % 3 ? std::optional(QStringLiteral("c%1").arg(i % 4)) : std::nullopt;
    }).transactions;
    QList<CategoryValue> categories;
    for (int c = 0; c < 4; ++c)
        categories.append({QStringLiteral("c%1").arg(c), QStringLiteral("Kategorie %1").arg(c), CategoryKind::expense,
                           false, c});
    QHash<QString, MovementNote> notes;
    QHash<QString, int> documents;
    for (int i = 0; i < movementCount; i += 20) {
        notes.insert(movements[i].id, MovementNote{QStringLiteral("Poznámka %1").arg(i), {QStringLiteral("firma")}, {}});
        documents.insert(movements[i].id, 1);
    }

    MovementBrowser browser;
    MovementFilter filter;
    filter.usesDates = false;
    const MovementSortOrder byDate{{MovementRowKey::date, true}};
    browser.update(movements, categories, TransferExclusionSet({}, std::nullopt), filter, byDate, {}, documents, notes);
    // The first update indexes on a worker thread; the rows come when it lands.
    while (browser.isIndexing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // Connected before the table's model: it starts when the sorted rows are out.
    QElapsedTimer sinceRows;
    QObject::connect(&browser, &MovementBrowser::rowsChanged, &browser, [&] { sinceRows.start(); });
    MovementTable table(&browser, nullptr);
    table.model()->setCategories(categories);
    MovementColumnCustomization columns;
    for (MovementTableColumn column : allMovementTableColumns)
        columns.setVisibility(column, MovementColumnVisibility::visible);
    table.setCustomization(columns);
    table.resize(1600, 900);
    table.show();
    QApplication::processEvents();
    std::printf("%lld rows\n", static_cast<long long>(table.model()->rowCount()));

    // Each frame moves by a few rows and repaints at once, as a wheel or a dragged thumb does.
    QScrollBar *bar = table.view()->verticalScrollBar();
    QWidget *viewport = table.view()->viewport();
    const int frames = 600;
    double total = 0;
    double worst = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const double ms = elapsedMs([&] {
            bar->setValue(frame < frames / 2 ? frame * 137 : bar->maximum() / frames * (frames - frame) * 2);
            viewport->repaint();
        });
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("%-44s mean %8.2f ms  max %8.2f ms  (≤ 16 ms mean)\n", "scrolling, one frame", total / frames, worst);

    const double selectAll = elapsedMs([&] { table.view()->selectAll(); });
    std::printf("%-44s %8.2f ms, %lld ids\n", "select all", selectAll, static_cast<long long>(table.selection().size()));
    const std::vector<MovementSortOrder> orders{{{MovementRowKey::amount, true}},
                                                {{MovementRowKey::title, false}},
                                                {{MovementRowKey::date, false}}};
    for (const MovementSortOrder &order : orders) {
        double restored = 0;
        const double total = elapsedMs([&] {
            browser.sort(order);
            restored = double(sinceRows.nsecsElapsed()) / 1e6;
        });
        const auto selected = table.view()->selectionModel()->selection();
        std::printf("%-44s %8.2f ms  (≤ 50 ms; with the sort %.2f ms; %lld ranges, %lld ids)\n",
                    "selection restored after a sort change", restored, total,
                    static_cast<long long>(selected.size()), static_cast<long long>(table.selection().size()));
    }

    // The screen's path: the field edits the filter, the filter refreshes the browser,
    // the table repaints.
    MovementFilterBinding binding(filter);
    MovementSearchBar search(&binding, [] {});
    QObject::connect(&binding, &MovementFilterBinding::filterChanged, &browser, [&] {
        browser.update(movements, categories, TransferExclusionSet({}, std::nullopt), binding.filter(), byDate, {},
                       documents, notes);
    });
    search.resize(1600, 40);
    search.show();
    QLineEdit *field = search.searchField()->field();
    field->setFocus();
    QApplication::processEvents();
    const QString typed = QStringLiteral("kavárna u");
    double keystrokes = 0;
    double slowest = 0;
    for (const QChar c : typed) {
        const double ms = elapsedMs([&] {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QApplication::processEvents();
            viewport->repaint();
        });
        keystrokes += ms;
        slowest = std::max(slowest, ms);
    }
    std::printf("%-44s mean %8.2f ms  max %8.2f ms  (≤ 33 ms; %lld rows)\n", "keystroke in the search to repainted table",
                keystrokes / typed.size(), slowest, static_cast<long long>(browser.rows().size()));
    return 0;
}
