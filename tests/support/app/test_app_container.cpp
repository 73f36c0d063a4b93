/*
 * Builds the application's real service container over test-owned state. The constructor points
 * the process's data folder at a temporary folder and starts the fake bank and the fake ČNB on the
 * manual clock's day. start() builds the services from platform() only once, and stop() destroys
 * them. Every accessor goes through services(), so the first use starts the container.
 */
#include "support/app/test_app_container.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "foundation/prague_calendar.h"
#include "platform/app_folders.h"
#include "support/run_sync.h"

namespace zorvik {

const QString TestAppContainer::tokenA = QStringLiteral("q7Wm2Kx9Rt4LpZ8vN3bYc6Hd1Fs5Gj0Ta8Ue2Vi4Xo6Pk9Lr3Mw7Nz1Qy5Bh2Cg8");
const QString TestAppContainer::tokenB = QStringLiteral("R4nT8wQ2zX6cV1bN9mK3jH7gF5dS0aP4oI8uY2tR6eW1qL5kJ9hG3fD7sA0zX4cV");
const QString TestAppContainer::tokenC = QStringLiteral("m3Pq8Zr1Tx6Wv4Ny9Lb2Kc7Hd5Jf0Gs3Ra8Ue1Vi6Xo4Pk9Lr2Mw7Nz5Qy3Bh1Cg");

namespace {

// 10:00 in Prague on a summer Sunday.
Instant startTime()
{
    // 10 × 3600 = 36000 seconds after the day's start gives 10:00 local time.
    return PragueCalendar::dayStart(2026, 6, 14)->addingSeconds(10 * 3600.0);
}

} // namespace

// Both clocks begin at the same instant, so the wall and continuous clocks agree when a test
// starts.
TestAppContainer::TestAppContainer() : clock(startTime(), 1000), continuousClock(startTime(), 1000)
{
    AppFolders::setDataRootOverride(folder.path());
    bank.listen();
    // The fakes take "today" from the manual clock, not the real date, so the bank's dates match
    // what the application sees.
    const PragueDateFields today = PragueCalendar::fields(clock.now());
    bank.setToday(QDate(today.year, today.month, today.day));
    cnb.listen();
    cnb.setToday(QDate(today.year, today.month, today.day));
}

TestAppContainer::~TestAppContainer()
{
    // The services are torn down while the override still points at the temporary folder, so
    // anything they write on shutdown lands there.
    stop();
    AppFolders::setDataRootOverride(QString());
}

VurAppPlatform TestAppContainer::platform()
{
    VurAppPlatform platform;
    // An override replaces the in-memory settings; the container only points at it.
    platform.settings = settingsOverride ? settingsOverride : &settings;
    platform.secrets = &secrets;
    platform.clock = &clock;
    platform.continuousClock = &continuousClock;
    platform.bankUrl = bank.baseUrl();
    platform.gate = &gate;
    platform.cnbUrl = cnb.baseUrl();
    platform.notifier = &notifier;
    platform.ecosystemWorkspace = &ecosystemWorkspace;
    platform.ecosystemOpener = &ecosystemOpener;
    platform.synchronousFigures = synchronousFigures;
    return platform;
}

VurAppServices &TestAppContainer::start()
{
    // A second start() returns the same services; after stop() a fresh set is built, as on a
    // relaunch.
    if (!m_services)
        m_services = std::make_unique<VurAppServices>(platform());
    return *m_services;
}

void TestAppContainer::stop()
{
    m_services.reset();
}

VurAppServices &TestAppContainer::services()
{
    return start();
}

ViewEnvironment TestAppContainer::environment()
{
    return services().viewEnvironment(navigation, undoManager);
}

std::unique_ptr<MovementsScreenModel> TestAppContainer::openMovementsScreen()
{
    const ViewEnvironment env = environment();
    MovementsScreenModel::Sources sources;
    sources.navigation = env.navigation;
    sources.accounts = env.accounts;
    sources.sync = env.sync;
    sources.transferExclusions = env.transferExclusions;
    sources.notes = env.notes;
    sources.workspace = env.workspace;
    sources.settings = env.settings;
    sources.clock = env.clock;
    sources.indexShelf = env.movementIndexShelf;
    auto model = std::make_unique<MovementsScreenModel>(sources);
    model->screenShown();
    return model;
}

QString TestAppContainer::dataPath(const QString &relative) const
{
    return folder.at(relative);
}

bool TestAppContainer::runSync()
{
    return runSyncToEnd(*services().sync(), clock);
}

QUuid TestAppContainer::addAccount(const QString &label, const QString &token)
{
    VurAccountsModel *accounts = services().accounts();
    // A refused token gives a null QUuid; otherwise the new account is the registry's active one.
    if (!accounts->add(label, token))
        return {};
    return accounts->registry()->active()->id;
}

} // namespace zorvik
