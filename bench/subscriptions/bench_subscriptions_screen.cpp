// The subscriptions screen over 1 000 services (400 with a note), offscreen: its first
// build to the painted screen (target 33 ms, as any section's first paint), the model's
// four counts and visible list for a typed query (target 5 ms), a publication of the
// subscription values until the screen is painted (50 ms), and a decision on one of the
// services until the event loop has painted its row (16 ms), then scrolling to the next
// page of rows (16 ms). Medians of 15 runs.
#include "bench_timing.h"
#include "core/subscriptions/subscriptions_screen_model.h"
#include "support/many_subscriptions.h"
#include "ui/subscriptions/subscription_list_row.h"
#include "ui/subscriptions/subscriptions_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>

using namespace zorvik;

namespace {

int serviceCount()
{
    const int asked = qEnvironmentVariableIntValue("BENCH_SERVICES");
    return asked > 0 ? asked : (bench::smoke() ? 100 : 1000);
}

// Notes the paint events of the screen's widgets: how many, and the area they cover.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget &screen) : m_screen(screen) { qApp->installEventFilter(this); }

    int paints = 0;
    QRegion area;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget == &m_screen || m_screen.isAncestorOf(widget)) {
                ++paints;
                area += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(&m_screen, QPoint()));
            }
        }
        return false;
    }

private:
    QWidget &m_screen;
};

void report(const char *label, bench::Timing t, const char *target)
{
    std::fprintf(stdout, "%-44s median %7.2f ms (CPU %7.2f ms), target %s\n", label, t.wall, t.cpu, target);
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    synctest::ManySubscriptions bench(serviceCount());
    const QList<SubscriptionEntry> entries = bench.sync->subscriptionEntries();
    std::fprintf(stderr, "(%lld entries)\n", qlonglong(entries.size()));

    SubscriptionsScreenModel model;
    model.setInputs({entries, {}, bench.sync->subscriptionCosts(), true});
    int sink = 0;
    int round = 0;
    const QStringList queries{QStringLiteral("služba 1"), QStringLiteral("rodinný"), QStringLiteral("eur")};
    report("model: counts and visible list for a query", bench::median(15, [&] {
               model.setSearch(queries[round++ % queries.size()]);
               for (SubscriptionListFilter part : allSubscriptionListFilters())
                   sink += model.count(part);
               sink += int(model.visible().size());
           }),
           "5 ms");

    QElapsedTimer built;
    built.start();
    const double builtCpu = bench::cpuMilliseconds();
    SubscriptionsScreen screen(bench.environment());
    screen.resize(1280, 800);
    screen.show();
    QApplication::processEvents();
    screen.repaint();
    report("first build to the painted screen", {double(built.nsecsElapsed()) / 1e6, bench::cpuMilliseconds() - builtCpu},
           "33 ms");

    QElapsedTimer clock;
    double cpuStart = 0;
    QObject::connect(bench.sync.get(), &VurSyncService::subscriptionValuesChanged, &screen, [&] {
        clock.start();
        cpuStart = bench::cpuMilliseconds();
    });
    PaintWatch watch(screen);
    int largestArea = 0;
    double paintedCpu = 0;
    // Until the event loop has painted what changed, as it does on screen: the refresh
    // waits for the next turn, the layout and the paint for turns after it.
    const auto paintedAfter = [&](auto publish) {
        watch.paints = 0;
        watch.area = QRegion();
        publish();
        double painted = 0;
        if (watch.paints > 0) {
            painted = double(clock.nsecsElapsed()) / 1e6;
            paintedCpu = bench::cpuMilliseconds() - cpuStart;
        }
        for (int turn = 0; turn < 8; ++turn) {
            const int before = watch.paints;
            QApplication::processEvents();
            if (watch.paints > before) {
                painted = double(clock.nsecsElapsed()) / 1e6;
                paintedCpu = bench::cpuMilliseconds() - cpuStart;
            }
        }
        int area = 0;
        for (const QRect &r : watch.area)
            area += r.width() * r.height();
        largestArea = std::max(largestArea, area);
        return painted;
    };
    const auto medianOf = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };

    // The same values again change nothing on screen; the whole screen is painted after
    // them, as a publication may change every row.
    std::vector<double> published;
    for (int i = 0; i < bench::rounds(15); ++i)
        published.push_back(paintedAfter([&] {
            Q_EMIT bench.sync->subscriptionValuesChanged();
            QApplication::processEvents();
            screen.repaint();
        }));
    std::fprintf(stdout, "%-44s median %7.2f ms, target 50 ms\n", "publication to the painted screen", medianOf(published));

    // Confirming or undoing a service in the middle of the list. The first confirmation
    // without a cadence also shows the button that offers to fill cadences in, which moves
    // the whole list; once one is confirmed, a decision changes its row and a few figures.
    const auto decisions = [&](const char *label, const char *target) {
        std::vector<double> walls;
        std::vector<double> cpus;
        largestArea = 0;
        for (int i = 0; i < bench::rounds(15); ++i) {
            // A service in the middle of the rows made: one the user can see and click.
            const QList<SubscriptionListRow *> made = screen.rows();
            const SubscriptionEntry entry = made.at(made.size() / 2)->entry();
            const auto decision = entry.decision == SubscriptionDecision::Confirmed ? SubscriptionDecision::Automatic
                                                                                   : SubscriptionDecision::Confirmed;
            walls.push_back(paintedAfter([&] { bench.sync->decideSubscription(entry, decision); }));
            cpus.push_back(paintedCpu);
        }
        std::fprintf(stderr, "(painted at most %d of the screen's %d pixels)\n", largestArea,
                     screen.width() * screen.height());
        std::fprintf(stdout, "%-44s median %7.2f ms (CPU %7.2f ms)%s\n", label, medianOf(walls), medianOf(cpus), target);
    };
    decisions("decision that also shows the cadence button", ", target 16 ms");
    bench.sync->decideSubscription(bench.sync->subscriptionEntries().first(), SubscriptionDecision::Confirmed);
    for (int turn = 0; turn < 8; ++turn)
        QApplication::processEvents();
    decisions("decision on one row to the painted screen", ", target 16 ms");

    // Scrolling to the end of the rows made so far, until the next page is painted.
    if (auto *scroll = screen.findChild<QScrollArea *>()) {
        std::vector<double> pages;
        for (int i = 0; i < bench::rounds(15) && screen.rowsToCome() > 0; ++i) {
            QElapsedTimer page;
            page.start();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QApplication::processEvents();
            screen.repaint();
            pages.push_back(double(page.nsecsElapsed()) / 1e6);
        }
        if (!pages.empty())
            std::fprintf(stdout, "%-44s median %7.2f ms, target 16 ms\n", "scrolling to the next page of rows",
                         medianOf(pages));
    }
    std::fprintf(stderr, "(%d)\n", sink);
    std::fflush(stdout);
    return 0;
}
