// The subscriptions screen over 1 000 services (400 with a note), offscreen: the model's
// four counts and visible list for a typed query (target 5 ms), a publication of the
// subscription values until the screen is painted (50 ms), and a decision on one of the
// services until its row is painted (16 ms). Medians of 15 runs; the decision last.
#include "bench_timing.h"
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscriptions_screen_model.h"
#include "foundation/prague_calendar.h"
#include "support/sync_service_fixture.h"
#include "ui/kit/view_environment.h"
#include "ui/subscriptions/subscriptions_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace zorvik;

namespace {

const int serviceCount = qEnvironmentVariableIntValue("BENCH_SERVICES") > 0 ? qEnvironmentVariableIntValue("BENCH_SERVICES") : 1000;

class Bench : private synctest::FakeStoreServiceFixture {
public:
    Bench()
    {
        resetService();
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("bench-key");
        StoredVurHistory history = synctest::storedHistory(local, QStringLiteral("123456"));
        history.transactions.clear();
        // Three monthly payments to each service.
        for (int s = 0; s < serviceCount; ++s)
            for (int m = 0; m < 3; ++m) {
                VurTransaction t;
                t.id = QString::number(1000000 + s * 3 + m);
                t.date = PragueCalendar::addingDays(synctest::now, -10 - 30 * m - (s % 7));
                t.amount = Decimal::fromInt(-(99 + s));
                t.currency = s % 10 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
                t.counterpart = QStringLiteral("Služba %1").arg(s);
                history.transactions.append(t);
            }
        SubscriptionDecisionStore store(prefs, *clock);
        for (int s = 0; s < std::min(400, serviceCount); ++s) {
            SubscriptionDetails details;
            details.note = QStringLiteral("Poznámka ke službě %1, rodinný tarif").arg(s);
            const QString id = SubscriptionDetector::serviceID(
                SubscriptionDetector::serviceKey(history.transactions[s * 3]), *local.accountKey);
            (void)store.saveDetails(details, id, accountScope(local.id));
        }
        VurSyncService::Dependencies d = serviceDependencies([this, history](FakeSyncHistoryStore &fake) {
            fake.byScope.insert(accountScope(local.id), history);
        });
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        d.synchronousFigures = true;
        sync = std::make_unique<VurSyncService>(std::move(d));
        navigation = std::make_unique<DashboardNavigation>(clock.get());
    }

    ViewEnvironment environment()
    {
        ViewEnvironment e;
        e.sync = sync.get();
        e.navigation = navigation.get();
        e.clock = clock.get();
        e.usesGlobalSync = true;
        return e;
    }

    LocalVurAccount local;
    std::unique_ptr<VurSyncService> sync;
    std::unique_ptr<DashboardNavigation> navigation;
};

void report(const char *label, bench::Timing t, const char *target)
{
    std::fprintf(stdout, "%-44s median %7.2f ms (CPU %7.2f ms), target %s\n", label, t.wall, t.cpu, target);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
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
    SubscriptionsScreen screen(bench.environment());
    screen.resize(1280, 800);
    screen.show();
    QApplication::processEvents();
    std::fprintf(stderr, "(first build %.0f ms)\n", double(built.nsecsElapsed()) / 1e6);

    QElapsedTimer clock;
    QObject::connect(bench.sync.get(), &VurSyncService::subscriptionValuesChanged, &screen, [&clock] { clock.start(); });
    const auto paintedAfter = [&](auto publish) {
        publish();
        // The screen's refresh waits for the next turn of the event loop.
        QApplication::processEvents();
        QApplication::processEvents();
        screen.repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    const auto medianOf = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };

    std::vector<double> published;
    for (int i = 0; i < 15; ++i)
        published.push_back(paintedAfter([&] { Q_EMIT bench.sync->subscriptionValuesChanged(); }));
    std::fprintf(stdout, "%-44s median %7.2f ms, target 50 ms\n", "publication to the painted screen", medianOf(published));

    std::vector<double> decided;
    for (int i = 0; i < 15; ++i) {
        const QList<SubscriptionEntry> now = bench.sync->subscriptionEntries();
        const SubscriptionEntry entry = now.at(now.size() / 2);
        const auto decision =
            entry.decision == SubscriptionDecision::Confirmed ? SubscriptionDecision::Automatic : SubscriptionDecision::Confirmed;
        decided.push_back(paintedAfter([&] { bench.sync->decideSubscription(entry, decision); }));
    }
    std::fprintf(stdout, "%-44s median %7.2f ms, target 16 ms\n", "decision on one row to the painted screen", medianOf(decided));
    std::fprintf(stderr, "(%d)\n", sink);
    std::fflush(stdout);
    return 0;
}
