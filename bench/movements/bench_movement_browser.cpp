// The movements screen over 100 000 movements (two thirds in a category, a note on every
// twentieth, an alias for every counterpart, three currencies), its model and widgets as the
// application builds them: each change made where the screen's controls make it, timed to
// the screen's painted rows. Median and max per line.
// Targets: keystroke <= 16 ms median and <= 33 ms max; category, direction or amount
// change <= 33 ms; sort change <= 100 ms; refresh after 100 new movements <= 50 ms; the
// screen opened to its first rows <= 1 s with no main-thread step over 100 ms.
#include "bench_movements_screen.h"
#include "bench_timing.h"
#include "core/movements/movement_filter.h"
#include "ui/design/vessa_search_input.h"
#include "ui/movements/movement_search_bar.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zorvik;

namespace {

struct Line {
    double median = 0;
    double max = 0;
};

Line measured(int rounds, const std::function<double(int)> &body)
{
    std::vector<double> times;
    for (int round = 0; round < bench::rounds(rounds); ++round)
        times.push_back(body(round));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(const char *label, Line line, const char *target)
{
    std::printf("%-40s median %8.2f ms  max %8.2f ms  target %s\n", label, line.median, line.max, target);
}

} // namespace

int main(int argc, char **argv)
{
    bench::startPaintingBench(argc, argv);
    QApplication app(argc, argv);
    bench::MovementsScreenBench screen(bench::sized(100000));

    // The screen opens while the index is made on a worker; a 1 ms timer shows how long the
    // main thread was kept from its events meanwhile.
    bench::StallMeter stalls;
    stalls.start();
    const double opened = screen.open();
    const double longestStep = stalls.stop();
    std::printf("%lld movements; the screen shows its first rows after %.1f ms (target <= 1 s), main thread busy "
                "%.1f ms at most (target <= 100 ms), %lld rows\n",
                static_cast<long long>(screen.sync().transactions().size()), opened, longestStep,
                static_cast<long long>(screen.browser().rows().size()));

    MovementsScreenModel &model = screen.model();
    const MovementFilter filter = model.effectiveFilter();
    VessaSearchInput *field = screen.view->searchBar()->searchField();
    const QString typed = QStringLiteral("albert");
    const Line keystroke = measured(typed.size() * 2, [&](int round) {
        return screen.timed([&] { field->setText(typed.left(round % typed.size() + 1)); });
    });
    print("keystroke (typing \"albert\")", keystroke, "<= 16 ms median, <= 33 ms max");
    screen.timed([&] { field->setText(QString()); });

    // As the filter controls set the filter.
    const auto filtered = [&](const std::function<void(MovementFilter &, int)> &set) {
        return measured(6, [&](int round) {
            MovementFilter f = filter;
            set(f, round);
            return screen.timed([&] { model.setFilter(f); });
        });
    };
    print("category change", filtered([&](MovementFilter &f, int round) {
              f.category = round % 2 ? MovementFilter::Category::selected(screen.expense.value(round))
                                     : MovementFilter::Category::uncategorized();
          }),
          "<= 33 ms");
    print("direction change", filtered([](MovementFilter &f, int round) {
              f.direction = MovementFilter::allDirections[size_t(round % 4 == 0 ? 1 : round % 4)];
          }),
          "<= 33 ms");
    print("amount change",
          filtered([](MovementFilter &f, int round) { f.minimumAmount = QString::number(500 + round * 700); }),
          "<= 33 ms");
    screen.timed([&] { model.setFilter(filter); });

    const std::vector<MovementSortOrder> orders{{{MovementRowKey::title, false}},
                                                {{MovementRowKey::amount, true}},
                                                {{MovementRowKey::categoryName, false}, {MovementRowKey::date, true}},
                                                {{MovementRowKey::noteText, false}}};
    const Line sort = measured(int(orders.size()), [&](int round) {
        return screen.timed([&] { model.setSortOrder(orders[size_t(round) % orders.size()]); });
    });
    print("sort change", sort, "<= 100 ms");
    screen.timed([&] { model.setSortOrder({{MovementRowKey::date, true}}); });

    const Line sync = measured(5, [&](int) { return screen.timed([&] { screen.syncHundred(); }); });
    print("refresh after 100 new movements", sync, "<= 50 ms");
    return 0;
}
