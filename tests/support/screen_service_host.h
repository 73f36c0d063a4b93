#pragma once

// A synchronisation service over an in-memory store holding one account's history, with
// the navigation and a view environment for a screen over it (the synchronisation
// controls left to a window's toolbar).
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "support/sync_service_fixture.h"
#include "ui/kit/view_environment.h"

#include <memory>
#include <optional>

namespace zorvik::synctest {

class ScreenServiceHost : protected FakeStoreServiceFixture {
public:
    // The account's history is one stored statement; figures are made on the workers.
    ScreenServiceHost() : ScreenServiceHost(Unopened{})
    {
        open(storedHistory(local, QStringLiteral("123456")), false);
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

protected:
    struct Unopened {};

    // The account alone, for a host that prepares its own history (and what the settings
    // keep beside it) and then opens the service on it.
    explicit ScreenServiceHost(Unopened)
    {
        resetService();
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("bench-key");
    }

    void open(StoredVurHistory history, bool synchronousFigures)
    {
        VurSyncService::Dependencies d =
            serviceDependencies([this, history = std::move(history)](FakeSyncHistoryStore &fake) {
                fake.byScope.insert(accountScope(local.id), history);
            });
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        d.synchronousFigures = synchronousFigures;
        sync = std::make_unique<VurSyncService>(std::move(d));
        navigation = std::make_unique<DashboardNavigation>(clock.get());
    }
};

} // namespace zorvik::synctest
