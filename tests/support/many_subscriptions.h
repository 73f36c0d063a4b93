#pragma once

// A synchronisation service over an in-memory store whose history pays `count` services
// three monthly payments each (every tenth in euros), a note on the first 400 of them,
// its figures made at once; with a view environment for the subscriptions screen.
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"
#include "support/sync_service_fixture.h"
#include "ui/kit/view_environment.h"

#include <algorithm>
#include <memory>

namespace zorvik::synctest {

class ManySubscriptions : private FakeStoreServiceFixture {
public:
    explicit ManySubscriptions(int count)
    {
        resetService();
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("bench-key");
        StoredVurHistory history = storedHistory(local, QStringLiteral("123456"));
        history.transactions.clear();
        for (int s = 0; s < count; ++s)
            for (int m = 0; m < 3; ++m) {
                VurTransaction t;
                t.id = QString::number(1000000 + s * 3 + m);
                t.date = PragueCalendar::addingDays(synctest::now, -10 - 30 * m - (s % 7));
                t.amount = Decimal::fromInt(-(99 + s));
                t.currency = s % 10 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
                t.counterpart = QStringLiteral("Služba %1").arg(s);
                history.transactions.append(t);
            }
        SubscriptionDecisionStore decisions(prefs, *clock);
        for (int s = 0; s < std::min(400, count); ++s) {
            SubscriptionDetails details;
            details.note = QStringLiteral("Poznámka ke službě %1, rodinný tarif").arg(s);
            const QString id = SubscriptionDetector::serviceID(
                SubscriptionDetector::serviceKey(history.transactions[s * 3]), *local.accountKey);
            (void)decisions.saveDetails(details, id, accountScope(local.id));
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

} // namespace zorvik::synctest
