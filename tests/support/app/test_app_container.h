#pragma once

#include "app/vur_app_services.h"
#include "core/bank/vur_request_gate.h"
#include "core/shell/dashboard_navigation.h"
#include "core/kit/undo_manager.h"
#include "core/movement_screen/movements_screen_model.h"
#include "platform/clock.h"
#include "platform/memory_notifier.h"
#include "platform/memory_secret_store.h"
#include "platform/memory_settings_store.h"
#include "support/fake_cnb.h"
#include "support/fake_ecosystem_workspace.h"
#include "support/fake_vur_bank.h"
#include "support/temp_folder.h"
#include "ui/kit/view_environment.h"

#include <memory>
#include <optional>

namespace zorvik {

// The application's own container over throw-away state: a temporary data folder,
// settings, keychain and notifications in memory, a manual clock (the bank's gate runs on
// it too), and the fake bank and the fake ČNB on loopback. Tests may prepare files and
// values before start(), and stop() and start() again to see a relaunch. One instance at a time: it points the
// data folder of the whole process at its temporary folder.
class TestAppContainer {
public:
    // The fake bank's account tokens (64 letters and digits, unlike each other).
    static const QString tokenA;
    static const QString tokenB;
    static const QString tokenC;

    TestAppContainer();
    ~TestAppContainer();
    TestAppContainer(const TestAppContainer &) = delete;
    TestAppContainer &operator=(const TestAppContainer &) = delete;

    // The outside services the container is built on, for an application object that
    // builds its own container over them (start() is then never called).
    VurAppPlatform platform();
    VurAppServices &start();
    void stop();
    bool isStarted() const { return bool(m_services); }
    // Starts when not started yet.
    VurAppServices &services();
    ViewEnvironment environment();
    // A movements screen model over these services, shown, as the movements screen makes it.
    std::unique_ptr<MovementsScreenModel> openMovementsScreen();

    // A path inside the data folder.
    QString dataPath(const QString &relative) const;
    // Runs one synchronisation of the active account to its end.
    bool runSync();
    // Adds an account by its token and makes it active; a null id when the token is refused.
    QUuid addAccount(const QString &label, const QString &token);

    TempFolder folder;
    MemorySettingsStore settings;
    MemorySecretStore secrets;
    ManualClock clock;
    ManualClock continuousClock;
    VurRequestGate gate{clock};
    FakeVurBank bank;
    FakeCnb cnb;
    MemoryNotifier notifier;
    // No sibling application is installed unless a test installs one.
    FakeEcosystemWorkspace ecosystemWorkspace;
    FakeEcosystemURLOpener ecosystemOpener;
    DashboardNavigation navigation{&clock};
    UndoManager undoManager;
    // Set before start(): figures over the history are made at once, not on a worker.
    bool synchronousFigures = false;
    // Set before start(): user defaults kept elsewhere instead of `settings` (a file that
    // outlives the process, for a test that starts the container in several processes).
    SettingsStore *settingsOverride = nullptr;

private:
    std::unique_ptr<VurAppServices> m_services;
};

} // namespace zorvik
