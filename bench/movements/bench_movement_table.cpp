// The movements table inside the movements screen (its model and widgets as the
// application builds them) over 100 000 movements, offscreen: scrolling frame by frame, a
// sort change with every row selected, and typing in the search field. Targets: <= 16 ms
// per frame on average; the sort with the selection restored <= 50 ms beyond the sort
// alone; a keystroke in the search field to the repainted table within two frames (<= 33 ms).
#include "bench_movements_screen.h"
#include "bench_timing.h"
#include "core/movements/movement_table_model.h"
#include "ui/design/vessa_search_input.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

using namespace zorvik;

namespace {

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
    bench::readMode(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MovementsScreenBench screen(bench::sized(100000));
    screen.open();
    MovementTable &table = *screen.view->table();
    MovementColumnCustomization columns;
    for (MovementTableColumn column : allMovementTableColumns)
        columns.setVisibility(column, MovementColumnVisibility::visible);
    table.setCustomization(columns);
    screen.view->resize(1600, 900);
    QApplication::processEvents();
    std::printf("%lld rows\n", static_cast<long long>(table.model()->rowCount()));

    // Each frame moves by a few rows and repaints at once, as a wheel or a dragged thumb does.
    QScrollBar *bar = table.view()->verticalScrollBar();
    QWidget *viewport = table.view()->viewport();
    const int frames = bench::smoke() ? 20 : 600;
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
    std::printf("%-44s mean %8.2f ms  max %8.2f ms  target <= 16 ms mean\n", "scrolling, one frame", total / frames,
                worst);

    // The same sort changes with nothing selected and with every row selected: the
    // difference is the selection's restoring.
    const std::vector<MovementSortOrder> orders{{{MovementRowKey::amount, true}},
                                                {{MovementRowKey::title, false}},
                                                {{MovementRowKey::date, false}}};
    const auto sorts = [&] {
        double worst = 0;
        for (const MovementSortOrder &order : orders)
            worst = std::max(worst, screen.timed([&] { screen.model().setSortOrder(order); }));
        return worst;
    };
    table.view()->clearSelection();
    const double bare = sorts();
    const double selectAll = elapsedMs([&] { table.view()->selectAll(); });
    const qsizetype selected = table.selection().size();
    const double withSelection = sorts();
    std::printf("%-44s %8.2f ms  target none (%lld ids selected)\n", "select all", selectAll,
                static_cast<long long>(selected));
    std::printf("%-44s %8.2f ms  target <= 50 ms (slowest sort %.2f ms with every row selected, %.2f ms without; "
                "%lld ids selected after)\n",
                "selection restored after a sort change", withSelection - bare, withSelection, bare,
                static_cast<long long>(table.selection().size()));

    // Keys typed into the screen's search field, each to the repainted table.
    QLineEdit *field = screen.view->searchBar()->searchField()->field();
    field->setFocus();
    QApplication::processEvents();
    const QString typed = QStringLiteral("kavárna u");
    double keystrokes = 0;
    double slowest = 0;
    for (const QChar c : typed) {
        const double ms = screen.timed([&] {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        });
        keystrokes += ms;
        slowest = std::max(slowest, ms);
    }
    std::printf("%-44s mean %8.2f ms  max %8.2f ms  target <= 33 ms (%lld rows)\n",
                "keystroke in the search to repainted table", keystrokes / typed.size(), slowest,
                static_cast<long long>(screen.browser().rows().size()));
    return 0;
}
