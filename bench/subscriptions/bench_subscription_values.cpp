// The subscription values of the busy account of subscription_bench_data.h, as the
// synchronisation service makes them on a worker: for a new history, and from the last
// snapshot after a decision and after a synchronisation adding 100 movements. Targets: 500, 60 and 150 ms; the
// main thread only compares and captures the inputs (under 16 ms).
#include "bench_timing.h"
#include "subscription_bench_data.h"
#include "core/history/history_change.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    const subscription_bench::SubscriptionData data = subscription_bench::subscriptionData();
    const QString scope = QStringLiteral("demo");
    SubscriptionSnapshot::Inputs inputs{data.rows, data.categories, data.decisions, data.cadences, {},
                                        {},        std::nullopt,    scope};

    qsizetype entries = 0;
    subscription_bench::report(9, "snapshot of a new history",
                               [&] { entries = SubscriptionSnapshot::make(inputs, data.now).entries.size(); }, "<= 500 ms (worker)");

    SubscriptionSnapshot::Inputs decided = inputs;
    const SubscriptionSnapshot first = SubscriptionSnapshot::make(inputs, data.now);
    decided.decisions.insert(first.entries.front().id, SubscriptionDecision::Excluded);
    subscription_bench::report(9, "main thread: inputs compared and captured", [&] {
        SubscriptionSnapshot::Inputs captured = decided;
        entries += captured == inputs ? 0 : 1;
    }, "<= 16 ms");
    subscription_bench::report(9, "after a decision", [&] {
        entries += SubscriptionSnapshot::update(first, HistoryChange(), decided, data.now).entries.size();
    }, "<= 60 ms (worker)");

    SubscriptionSnapshot::Inputs filed = inputs;
    HistoryChange refiled;
    VurTransaction &moved = filed.transactions[filed.transactions.size() / 2];
    moved.categoryID = moved.categoryID ? std::nullopt : std::optional(QStringLiteral("food"));
    refiled.changed.insert(moved.id);
    subscription_bench::report(9, "after a category change", [&] {
        entries += SubscriptionSnapshot::update(first, refiled, filed, data.now).entries.size();
    }, "<= 60 ms (worker)");

    SubscriptionSnapshot::Inputs synced = inputs;
    HistoryChange added;
    for (int i = 0; i < 100; ++i) {
        VurTransaction t = data.rows.at(data.rows.size() - 1 - i);
        t.id = QString::number(20000000 + i);
        added.added.insert(t.id);
        synced.transactions.append(t);
    }
    subscription_bench::report(9, "after a sync adding 100 movements", [&] {
        entries += SubscriptionSnapshot::update(first, added, synced, data.now).entries.size();
    }, "<= 150 ms (worker)");
    std::fprintf(stderr, "(%lld)\n", qlonglong(entries)); // keeps the work from being dropped
    return 0;
}
