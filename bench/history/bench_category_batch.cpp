// Preview, apply and undo of a category batch that changes every movement, at 50 000
// and 100 000 movements: twice the movements should cost about twice the time.
#include "bench_mode.h"
#include "bench_statement.h"
#include "core/history/vur_history_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace zorvik;

namespace {

// Seconds on the wall clock for the three steps of one run, each step timed on its own.
struct Timings {
    double preview = 0;
    double apply = 0;
    double undo = 0;
};

// Runs `body` once and returns its elapsed time in seconds, taken from nanoseconds so that short
// steps still register.
template <typename Body>
double seconds(Body body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Builds a new store at `path` holding `count` movements and one rule, then times preview, apply
// and undo in that order. Apply takes the batch the preview returned, and undo applies the batch
// that apply handed back. The process exits when the preview did not change exactly `count`
// movements, so no ratio is printed for work that did not happen.
Timings run(const QString &path, int count)
{
    VurHistoryStore store(false, path);
    store.activate(QUuid::createUuid(), std::nullopt);
    store.upsert(bench::statement(count), Instant(0), std::nullopt);
    // Every movement is uncategorised; the new rule sorts all of them.
    RuleValue rule;
    rule.id = QStringLiteral("hetzner");
    rule.pattern = QStringLiteral("hetzner");
    rule.categoryID = QStringLiteral("expense-hosting");
    store.saveRule(rule);

    Timings t;
    CategoryBatch batch;
    t.preview = seconds([&] { batch = store.previewRuleBatch(false); });
    CategoryBatch undo;
    t.apply = seconds([&] { undo = store.applyCategoryBatch(batch); });
    t.undo = seconds([&] { store.applyCategoryBatch(undo); });
    if (batch.changes.size() != count) {
        std::fprintf(stderr, "expected %d changes, got %d\n", count, int(batch.changes.size()));
        std::exit(1);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Each run has its own subdirectory, so the second store starts without the first one's file.
    const Timings half = run(dir.filePath(QStringLiteral("half/VurHistory.sqlite")), 50000);
    const Timings full = run(dir.filePath(QStringLiteral("full/VurHistory.sqlite")), bench::sized(100000));
    // b / a is the cost of doubling. For example, 0.4 s and 0.9 s print 2.25, under the target of
    // 3.
    const auto line = [](const char *label, double a, double b) {
        std::printf("%-28s %7.3f s  %7.3f s  ratio %5.2f  (target < 3)\n", label, a, b, b / a);
    };
    std::printf("%-28s %9s  %9s\n", "", "50 000", "100 000");
    line("rule batch preview", half.preview, full.preview);
    line("batch apply (read + write)", half.apply, full.apply);
    line("undo apply", half.undo, full.undo);
    return 0;
}
