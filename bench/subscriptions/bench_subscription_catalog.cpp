// The subscription list of the busy account of subscription_bench_data.h.
// SubscriptionCatalog::entries runs on every change of the history; its median should
// stay under 300 ms. The cost of one key and one id is printed for comparison.
#include "bench_timing.h"
#include "subscription_bench_data.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/subscriptions/subscription_catalog.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace zorvik;

int main(int argc, char **argv)
{
    // The mode is read from the arguments before anything else runs.
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    // The history is built once, outside every timed body, so building it never counts toward a
    // median.
    const subscription_bench::SubscriptionData data = subscription_bench::subscriptionData();
    const QList<VurTransaction> &rows = data.rows;
    const QList<CategoryValue> &categories = data.categories;
    const SubscriptionDecisionMap &decisions = data.decisions;
    const SubscriptionCadenceMap &cadences = data.cadences;
    const Instant now = data.now;

    // These sizes are set inside the timed bodies and printed at the end, so the work of each call
    // has a visible result.
    qsizetype listed = 0;
    qsizetype detected = 0;
    // Median of 15 runs over the whole history, with the stored decisions and cadences and an
    // empty fifth collection.
    subscription_bench::report(15, "SubscriptionCatalog::entries", [&] {
        listed = SubscriptionCatalog::entries(rows, categories, "demo", decisions, cadences, {}, now).size();
    }, "<= 300 ms");
    subscription_bench::report(15, "SubscriptionDetector::candidates", [&] {
        detected = SubscriptionDetector::candidates(rows, "demo", now).size();
    }, "none set (for comparison)");
    QStringList keys;
    // Clearing first keeps the list at one key per row across all 15 rounds; the serviceID round
    // below reads these keys, so it must run after this one.
    subscription_bench::report(15, "serviceKey x 100 000", [&] {
        keys.clear();
        for (const VurTransaction &t : rows)
            keys.append(SubscriptionDetector::serviceKey(t));
    }, "none set (for comparison)");
    qsizetype digits = 0;
    subscription_bench::report(15, "serviceID x 100 000", [&] {
        for (const QString &key : keys)
            digits += SubscriptionDetector::serviceID(key, "demo").size();
    }, "none set (for comparison)");
    std::printf("(%lld entries, %lld candidates)\n", qlonglong(listed), qlonglong(detected));
    return 0;
}
