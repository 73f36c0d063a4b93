// The movement browser over 100 000 movements as the movements screen drives it: 5 %
// with notes and tags, 2 % with aliases, three currencies. Median and max per line.
// Targets: keystroke ≤ 16 ms median and ≤ 33 ms max; category, direction or amount
// change ≤ 33 ms; sort change ≤ 100 ms; refresh after 100 new movements ≤ 50 ms;
// the first index ≤ 1 s with no main-thread step over 100 ms.
#include "bench_statement.h"
#include "core/categories/category_value.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_index.h"
#include "core/notes/movement_note.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zorvik;

namespace {

constexpr int movementCount = 100000;

struct Line {
    double median = 0;
    double max = 0;
};

// `prepare` runs before each round, outside the time.
Line measured(int rounds, const std::function<void(int)> &body, const std::function<void(int)> &prepare = {})
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        if (prepare)
            prepare(round);
        QElapsedTimer timer;
        timer.start();
        body(round);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(const char *label, Line line, const char *target)
{
    std::printf("%-40s median %8.2f ms  max %8.2f ms  (%s)\n", label, line.median, line.max, target);
}

VurTransaction generated(int i)
{
    VurTransaction t = bench::screenMovement(i);
    t.categoryID = i % 3 == 0 ? std::optional<QString>() : QStringLiteral("c%1").arg(i % 11);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    keepLargeBlocksInTheHeap(); // as the application does
    QCoreApplication app(argc, argv);
    QList<VurTransaction> movements;
    movements.reserve(movementCount);
    for (int i = 0; i < movementCount; ++i)
        movements.append(generated(i));

    QList<CategoryValue> categories;
    for (int c = 0; c < 11; ++c)
        categories.append({QStringLiteral("c%1").arg(c), QStringLiteral("Kategorie %1").arg(c),
                           c % 4 == 0 ? CategoryKind::income : CategoryKind::expense, c == 5, c});
    const TransferExclusionSet exclusions({QStringLiteral("CZ6508000000192000145399")}, std::nullopt);
    QHash<QString, QString> aliases;
    QHash<QString, MovementNote> notes;
    QHash<QString, int> documentCounts;
    for (int i = 0; i < movementCount; ++i) {
        const VurTransaction &t = movements[i];
        if (i % 50 == 0) // 2 %
            aliases.insert(CounterpartyIdentity(t).id, QStringLiteral("Vlastní název %1").arg(i));
        if (i % 20 == 0) { // 5 %
            notes.insert(t.id, MovementNote{QStringLiteral("Poznámka k nákupu %1").arg(i),
                                            {QStringLiteral("domácnost"), QStringLiteral("2024")},
                                            {MovementDocument{QUuid(), QStringLiteral("uctenka-%1.pdf").arg(i)}}});
            documentCounts.insert(t.id, 1);
        }
    }

    MovementBrowser browser;
    const MovementSortOrder byDate{{MovementRowKey::date, true}};
    MovementFilter filter(*PragueCalendar::dayStart(2025, 3, 15));
    const auto refresh = [&](const MovementFilter &f, const MovementSortOrder &order) {
        browser.update(movements, categories, exclusions, f, order, aliases, documentCounts, notes);
    };

    // The first update indexes on a worker. A timer ticking every millisecond shows
    // how long the main thread was kept from its events.
    QElapsedTimer first;
    first.start();
    QElapsedTimer step;
    step.start();
    refresh(filter, byDate);
    double longestStep = double(step.nsecsElapsed()) / 1e6;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStep = std::max(longestStep, double(step.nsecsElapsed()) / 1e6);
        step.restart();
    });
    ticker.start();
    step.restart();
    while (browser.isIndexing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the tick after the landing
    ticker.stop();
    std::printf("%d movements; first index lands after %.1f ms, main thread busy %.1f ms at most, %lld rows\n",
                movementCount, double(first.nsecsElapsed()) / 1e6, longestStep,
                static_cast<long long>(browser.rows().size()));
    {
        // The same index again on this thread: the work the worker did.
        QElapsedTimer work;
        work.start();
        MovementIndex index;
        index.sync({movements, categories, exclusions, aliases, documentCounts, notes});
        index.order(byDate);
        std::printf("first index: %.1f ms of work; %.0f bytes per movement (the id order and one sort order)\n",
                    double(work.nsecsElapsed()) / 1e6, double(index.bytes()) / movementCount);
    }

    const QString typed = QStringLiteral("albert");
    const Line keystroke = measured(typed.size() * 2, [&](int round) {
        MovementFilter f = filter;
        f.searchText = typed.left(round % typed.size() + 1);
        refresh(f, byDate);
    });
    print("keystroke (typing \"albert\")", keystroke, "≤ 16 ms median, ≤ 33 ms max");

    const Line category = measured(6, [&](int round) {
        MovementFilter f = filter;
        f.category = round % 2 ? MovementFilter::Category::selected(QStringLiteral("c%1").arg(round))
                               : MovementFilter::Category::uncategorized();
        refresh(f, byDate);
    });
    print("category change", category, "≤ 33 ms");
    const Line direction = measured(6, [&](int round) {
        MovementFilter f = filter;
        f.direction = MovementFilter::allDirections[size_t(round % 4)];
        refresh(f, byDate);
    });
    print("direction change", direction, "≤ 33 ms");
    const Line amount = measured(6, [&](int round) {
        MovementFilter f = filter;
        f.minimumAmount = QString::number(500 + round * 700);
        refresh(f, byDate);
    });
    print("amount change", amount, "≤ 33 ms");

    const std::vector<MovementSortOrder> orders{{{MovementRowKey::title, false}},
                                                {{MovementRowKey::amount, true}},
                                                {{MovementRowKey::categoryName, false}, {MovementRowKey::date, true}},
                                                {{MovementRowKey::noteText, false}}};
    refresh(filter, byDate);
    const Line sort = measured(int(orders.size()), [&](int round) { browser.sort(orders[size_t(round)]); });
    print("sort change", sort, "≤ 100 ms");

    // The history store hands over a new list after a sync; making it is not the browser's work.
    QList<VurTransaction> synced;
    const Line sync = measured(
        5, [&](int) { browser.update(synced, categories, exclusions, filter, byDate, aliases, documentCounts, notes); },
        [&](int round) {
            synced = movements;
            for (int i = 0; i < 100; ++i)
                synced.append(generated(movementCount + round * 100 + i));
            movements = synced;
        });
    print("refresh after 100 new movements", sync, "≤ 50 ms");
    return 0;
}
