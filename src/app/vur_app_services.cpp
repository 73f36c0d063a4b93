/*
 * Builds and owns the application's services from a VurAppPlatform. The constructor fills in the
 * clocks and request gate the platform left empty, tightens the data folder, then runs build steps
 * where each reads members earlier ones set: the history store before the restore and registry
 * migration, the registry before every per-account activation, the sync service before the backup
 * and listeners. A history store or registry that fails to open stays null beside a kept
 * exception_ptr, rethrown by whatever later needs it. Platform services left null are replaced by
 * system ones owned here and written back into m_platform.
 */
#include "app/vur_app_services.h"

#include "platform/file_account_registry_storage.h"
#include "platform/free_memory_return.h"
#include "core/accounts/keychain_token_storage.h"
#include "core/accounts/token_settings_model.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/backup/automatic_backup_model.h"
#include "core/backup/keychain_backup_password_storage.h"
#include "core/backup/local_folder_backup_destination.h"
#include "core/backup/restore_journal.h"
#include "core/backup/vur_backup_service.h"
#include "core/bank/vur_api_client.h"
#include "core/calendar/calendar_export_service.h"
#include "core/fx/cnb_history_client.h"
#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_rate_client.h"
#include "core/fx/cnb_today_refresh.h"
#include "core/fx/cnb_transport.h"
#include "core/fx/currency_alert_notifications.h"
#include "core/fx/currency_alerts_model.h"
#include "core/fx/currency_preferences.h"
#include "core/bank/vur_request_gate.h"
#include "core/history/vur_history_store.h"
#include "core/integrations/ecosystem_links_model.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/movement_screen/movement_index_shelf.h"
#include "core/notes/movement_notes_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/shell/sidebar_attention.h"
#include "core/overview/menu_bar_figures_model.h"
#include "core/overview/overview_layout.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/workspace/account_workspace.h"
#include "platform/app_folders.h"
#include "platform/private_tree.h"
#include "platform/calendar/system_calendar_backend.h"
#include "platform/clock.h"
#include "platform/ecosystem/system_ecosystem_url_opener.h"
#include "platform/ecosystem/system_ecosystem_workspace.h"
#include "platform/freedesktop_notifier.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/scene_activity.h"
#include "ui/review/review_module.h"
#include "ui/subscriptions/subscriptions_module.h"

namespace zorvik {

namespace {

// The label handed to the keychain storage of the registry's single legacy token in
// makeMigratedRegistry.
const QString legacyTokenLabel = QStringLiteral("Vur účet");

} // namespace

VurAppServices::VurAppServices(const VurAppPlatform &platform) : m_platform(platform)
{
    // Settings and secrets must be given: unlike the clocks and gate below they get no fallback,
    // and Q_ASSERT checks them only in debug builds.
    Q_ASSERT(m_platform.settings && m_platform.secrets);
    // Both clocks fall back to the same system clock; the builders read the filled-in copy in
    // m_platform, never the argument.
    if (!m_platform.clock)
        m_platform.clock = &systemClock();
    if (!m_platform.continuousClock)
        m_platform.continuousClock = &systemClock();
    if (!m_platform.gate)
        m_platform.gate = &VurRequestGate::shared();

    // What of ours was loosened by hand or by an older version is closed to others again,
    // before anything is read from it. The configuration folder was closed before the
    // settings were opened (SqliteSettingsStore::openAtStart()).
    tightenPrivateTree(AppFolders::dataRoot());

    buildEcosystemLinks();
    // Opened before finishInterruptedRestore and openAccountRegistry, which both take the store;
    // on failure m_history stays null and its error is kept.
    openHistoryStore();
    finishInterruptedRestore();
    buildQRTemplates();
    buildTransferExclusions();
    openAccountRegistry();
    // The QR templates are activated only once the registry exists, since the active account comes
    // from it; with no registry they get no account.
    activateQRTemplates();
    buildAccounts();
    buildTokenSettings();
    buildTaxSettings();
    // Runs before buildSync, so the service is built over exclusions already scoped to the active
    // account.
    activateTransferExclusions();
    buildBankClient();
    buildSync();
    // The workspace before the notes, as on every account change.
    buildWorkspace();
    buildNotes();
    buildCalendarExport();
    buildExchangeRates();
    // The backup takes the notes' store and the sync and accounts models, so it comes after them;
    // the automatic backup then captures the backup service.
    buildBackup();
    buildAutomaticBackup();
    // Every hook captures models built above, so this runs after them; the scene, preferences and
    // listeners built afterwards are used by no hook.
    installHooks();
    m_scene = std::make_unique<SceneActivity>();
    m_overviewPreferences = std::make_unique<OverviewPreferences>(*m_platform.settings);
    // Fed by the subsystems whose rows carry a badge; until then every count is 0.
    m_attention = std::make_unique<SidebarAttention>();
    // Built after the sync service, workspace and attention it is given; declared near the end, so
    // it is destroyed before them.
    m_reviewModule = std::make_unique<ReviewModule>(m_sync.get(), m_workspace.get(), m_attention.get());
    m_subscriptionsModule = std::make_unique<SubscriptionsModule>(m_sync.get(), m_attention.get());
    buildMovementIndexShelf();
    // The platform's synchronousFigures picks the DerivedValue mode: synchronous for tests,
    // concurrent otherwise.
    m_menuBarFigures = std::make_unique<MenuBarFiguresModel>(
        m_sync.get(), m_transferExclusions.get(), m_platform.clock,
        m_platform.synchronousFigures ? DerivedValue<MenuBarFigures>::Mode::synchronous
                                      : DerivedValue<MenuBarFigures>::Mode::concurrent);
    m_freeMemoryReturn = std::make_unique<FreeMemoryReturn>();
    // Every transactionsChanged asks for free memory to be returned soon; with FreeMemoryReturn as
    // the receiver, Qt drops the connection once it is destroyed.
    QObject::connect(m_sync.get(), &VurSyncService::transactionsChanged, m_freeMemoryReturn.get(),
                     &FreeMemoryReturn::soon);
    // Last: the first check runs at once and may start a backup.
    m_automaticBackup->start();
}

// The explicit resets run before any member is destroyed implicitly; the remaining members then go
// in reverse declaration order.
VurAppServices::~VurAppServices()
{
    // They follow the service's signals: gone before the service.
    m_movementIndexShelf.reset();
    m_menuBarFigures.reset();
    // A run or loop still waiting must be cancelled while everything it uses exists.
    m_automaticBackup.reset();
    m_sync.reset();
}

void VurAppServices::buildEcosystemLinks()
{
    // A workspace or opener the platform gives is used as is; otherwise a system one is owned here
    // and its pointer put into m_platform, so every later reader sees it.
    if (!m_platform.ecosystemWorkspace) {
        m_ownEcosystemWorkspace = std::make_unique<SystemEcosystemWorkspace>();
        m_platform.ecosystemWorkspace = m_ownEcosystemWorkspace.get();
    }
    if (!m_platform.ecosystemOpener) {
        m_ownEcosystemOpener = std::make_unique<SystemEcosystemURLOpener>();
        m_platform.ecosystemOpener = m_ownEcosystemOpener.get();
    }
    m_ecosystemLinks = std::make_unique<EcosystemLinksModel>(*m_platform.settings, *m_platform.ecosystemWorkspace,
                                                             *m_platform.ecosystemOpener);
}

void VurAppServices::openHistoryStore()
{
    // Any exception from opening lands in m_historyError with m_history left null;
    // makeMigratedRegistry, the backup's history accessor and the sync service's makeHistory
    // rethrow it.
    try {
        // In the background the file's check runs with the first read, on its worker.
        m_history = m_platform.readsHistoryInBackground ? VurHistoryStore::openCheckingLater()
                                                        : std::make_shared<VurHistoryStore>(false, QString(), false);
    } catch (...) {
        m_historyError = std::current_exception();
    }
}

void VurAppServices::finishInterruptedRestore()
{
    FileAccountRegistryStorage registryFile{QString()};
    FileAccountRegistryStorage ownAccountsFile(TransferExclusionStore::defaultPath());
    const MovementNotesStore notes(AppFolders::dataRoot() + u'/' + MovementNotesStore::folderName);
    // m_history may be null here and is passed as such. The message returned, or none, is kept and
    // handed to the backup service in buildBackup.
    m_interruptedRestoreMessage = zorvik::finishInterruptedRestore(
        RestoreJournal::defaultPath(),
        {m_history.get(), &registryFile, &ownAccountsFile, &notes, m_platform.settings,
         {FileAccountRegistryStorage::defaultPath(), TransferExclusionStore::defaultPath()}});
}

void VurAppServices::buildQRTemplates()
{
    // A file that cannot be opened leaves the model without a store and with its sentence.
    m_qrTemplates = std::make_unique<QRPayeeTemplates>(
        [] {
            // The model calls this factory itself, so the open and any failure of it happen inside
            // the model; the file sits directly in the data root.
            return std::make_unique<QRPayeeTemplateStore>(AppFolders::dataRoot() + u'/'
                                                          + QRPayeeTemplateStore::fileName());
        },
        *m_platform.clock);
}

void VurAppServices::buildTransferExclusions()
{
    // An unreadable file leaves the model without a store and with its own sentence.
    m_transferExclusions = std::make_unique<TransferExclusions>(
        std::make_unique<FileAccountRegistryStorage>(TransferExclusionStore::defaultPath()));
}

void VurAppServices::openAccountRegistry()
{
    try {
        m_registry = makeMigratedRegistry();
    } catch (...) {
        // m_registry was never assigned when makeMigratedRegistry threw, so the reset only makes
        // the null explicit; the error reaches VurAccountsModel in buildAccounts.
        m_registry.reset();
        m_registryError = std::current_exception();
    }
}

std::unique_ptr<VurAccountRegistry> VurAppServices::makeMigratedRegistry()
{
    SecretStore &secrets = *m_platform.secrets;
    // The default registry file, a keychain token storage for the single-account token under
    // legacyTokenLabel, and a factory for further keychain token storages over the same secret
    // store.
    auto registry = std::make_unique<VurAccountRegistry>(
        std::make_unique<FileAccountRegistryStorage>(),
        std::make_unique<KeychainTokenStorage>(secrets, KeychainTokenStorage::vurTokenService, std::nullopt,
                                               legacyTokenLabel),
        VurAccountRegistry::keychainTokenStorageFactory(secrets));
    Clock *clock = m_platform.clock;
    // Only the clock pointer is captured, so the registry reads the time from whichever clock
    // m_platform settled on.
    registry->setClock([clock] { return clock->now(); });

    // Both migrations need the store's rows: without the store the registry is left out
    // rather than migrated wrongly.
    if (!registry->document().legacyMigrationFinished) {
        // Rethrowing the history's error lands in openAccountRegistry's catch, so the registry is
        // left null with the history's error as its own.
        if (!m_history)
            std::rethrow_exception(m_historyError);
        registry->migrateLegacy(m_history->readAccount());
    }
    // Checked on each launch, not only right after migrateLegacy: while legacyOwnerID is set the
    // hand-over runs again, as the account-change hook does too.
    if (registry->document().legacyOwnerID) {
        if (!m_history)
            std::rethrow_exception(m_historyError);
        handLegacyRowsToOwner(*m_history, *registry);
    }
    return registry;
}

void VurAppServices::activateQRTemplates()
{
    // After the history's hand-over in makeMigratedRegistry, as on every account change.
    if (m_registry && m_registry->document().legacyOwnerID) {
        try {
            m_qrTemplates->migrateLegacyScope(*m_registry->document().legacyOwnerID);
        } catch (...) {
            // The next change or launch tries again.
        }
    }
    // No registry and no active account both give nullopt, which activates the templates for no
    // account.
    const auto active = m_registry ? m_registry->active() : std::nullopt;
    m_qrTemplates->activate(active ? std::optional<QUuid>(active->id) : std::nullopt);
}

void VurAppServices::buildAccounts()
{
    // Given the registry, possibly null, together with the error that left it null.
    m_accounts = std::make_unique<VurAccountsModel>(m_registry.get(), m_registryError);
}

void VurAppServices::buildTokenSettings()
{
    m_tokenSettings = std::make_unique<TokenSettingsModel>(m_registry.get());
}

void VurAppServices::buildTaxSettings()
{
    m_taxSettings = std::make_unique<TaxSetAsideSettings>(*m_platform.settings, *m_platform.clock);
    const auto active = m_registry ? m_registry->active() : std::nullopt;
    // Tax settings also take the legacy owner, which only a registry can supply; without one both
    // arguments are nullopt.
    m_taxSettings->activate(active ? std::optional<QUuid>(active->id) : std::nullopt,
                            m_registry ? m_registry->document().legacyOwnerID : std::nullopt);
}

void VurAppServices::activateTransferExclusions()
{
    const auto active = m_registry ? m_registry->active() : std::nullopt;
    m_transferExclusions->activate(active ? std::optional<QUuid>(active->id) : std::nullopt);
}

void VurAppServices::buildBankClient()
{
    m_client = std::make_unique<VurAPIClient>(*m_platform.gate, m_platform.bankUrl);
}

void VurAppServices::buildSync()
{
    // syncDependencies turns the registry, history, client and exclusions into the service's
    // callbacks.
    m_sync = std::make_unique<VurSyncService>(syncDependencies());
    // The own accounts are one of the set-aside's inputs the service does not hold.
    QObject::connect(m_transferExclusions.get(), &TransferExclusions::entriesChanged, m_sync.get(),
                     &VurSyncService::setAsideInputsChanged);
    // The same signal feeds two slots, so the set-aside inputs and the transfer accounts are each
    // refreshed on every change of the entries.
    QObject::connect(m_transferExclusions.get(), &TransferExclusions::entriesChanged, m_sync.get(),
                     &VurSyncService::transferAccountsChanged);
}

void VurAppServices::buildNotes()
{
    m_notes = std::make_unique<MovementNotesModel>(
        MovementNotesStore(AppFolders::dataRoot() + u'/' + MovementNotesStore::folderName));
    const auto active = m_registry ? m_registry->active() : std::nullopt;
    m_notes->activate(active ? std::optional<QUuid>(active->id) : std::nullopt);
}

void VurAppServices::buildWorkspace()
{
    m_workspace = std::make_unique<AccountWorkspace>(*m_platform.settings, *m_platform.clock);
    const auto active = m_registry ? m_registry->active() : std::nullopt;
    m_workspace->activate(active ? std::optional<QUuid>(active->id) : std::nullopt);
}

void VurAppServices::buildCalendarExport()
{
    // Chosen once for the whole run; nothing is started until the first export.
    CalendarEventBackend *backend = m_platform.calendarBackend;
    // Only when the platform gives no backend is the system one made; it is owned here and,
    // declared before the export service, outlives it.
    if (!backend) {
        m_ownCalendarBackend = makeSystemCalendarBackend(*m_platform.settings);
        backend = m_ownCalendarBackend.get();
    }
    m_calendarExport = std::make_unique<CalendarExportService>(*backend, *m_platform.settings);
}

void VurAppServices::buildExchangeRates()
{
    Clock &clock = *m_platform.clock;
    // One base URL serves both the daily rate client and the history client below; an empty
    // platform URL falls back to the configured one.
    const QUrl cnbUrl = m_platform.cnbUrl.isEmpty() ? CNBTransport::configuredBaseUrl() : m_platform.cnbUrl;
    m_cnbClient = std::make_unique<CNBRateClient>(clock, cnbUrl);
    // The cache reads through the client and the today-refresh through the cache, matching the
    // declaration order that destroys them in reverse.
    m_cnbRates = std::make_unique<CNBRateCache>(*m_cnbClient, CNBRateCache::defaultFile(), clock);
    m_cnbTodayRefresh = std::make_unique<CNBTodayRefresh>(*m_cnbRates, clock);

    Notifier *notifier = m_platform.notifier;
    if (!notifier) {
        m_ownNotifier = std::make_unique<FreedesktopNotifier>();
        notifier = m_ownNotifier.get();
    }
    m_alertNotifications = std::make_unique<CurrencyAlertNotifications>(*notifier);
    m_currencyAlerts = std::make_unique<CurrencyAlertsModel>(*m_platform.settings, *m_alertNotifications, clock);
    // Alert monitoring is paced by the continuous clock, while the model itself is built on the
    // ordinary clock passed above.
    m_currencyAlerts->setMonitorClock(*m_platform.continuousClock);

    m_cnbHistoryClient = std::make_unique<CNBHistoryClient>(clock, cnbUrl);
    m_cnbHistory = std::make_unique<CNBHistoryModel>(*m_cnbHistoryClient, CNBHistoryModel::defaultFile(), clock);
    // Started only after the cache exists; it is passed the cache to watch.
    m_currencyAlerts->start(*m_cnbRates);
    m_currencyPreferences = std::make_unique<CurrencyPreferences>(*m_platform.settings);
}

void VurAppServices::buildBackup()
{
    VurBackupService::Members members;
    // Given as a call rather than a pointer, so a history store that failed to open rethrows its
    // error at the moment the backup needs it.
    members.history = [this]() -> VurHistoryStore & {
        if (!m_history)
            std::rethrow_exception(m_historyError);
        return *m_history;
    };
    members.registry = m_registry.get();
    members.defaults = m_platform.settings;
    members.transfers = m_transferExclusions.get();
    // The notes model must exist here, which is why buildNotes runs before buildBackup.
    members.notes = m_notes->store();
    members.canRestore = VurBackupService::whileNoSyncRuns(m_sync.get());
    members.didRestore = VurBackupService::runningChangeHook(m_accounts.get());
    members.journalPath = RestoreJournal::defaultPath();
    members.interruptedRestoreMessage = m_interruptedRestoreMessage;
    m_backup = std::make_unique<VurBackupService>(std::move(members));
}

void VurAppServices::buildAutomaticBackup()
{
    AutomaticBackupModel::Members members;
    members.defaults = m_platform.settings;
    members.passwordStorage = std::make_unique<KeychainBackupPasswordStorage>(*m_platform.secrets);
    members.destination = std::make_shared<LocalFolderBackupDestination>();
    members.clock = m_platform.clock;
    members.continuousClock = m_platform.continuousClock;
    // Captured as a raw pointer: the destructor resets the automatic backup before any implicit
    // destruction, and it is declared after m_backup too, so the backup service outlives both
    // lambdas.
    VurBackupService *backup = m_backup.get();
    members.makeDocument = [backup](bool includeDocuments) { return backup->makeDocument(includeDocuments); };
    members.canRun = [backup] { return backup->canBackUp(); };
    m_automaticBackup = std::make_unique<AutomaticBackupModel>(std::move(members));
}

void VurAppServices::installHooks()
{
    // After the service is built, so that the start-up activation runs none of them.
    installTokenChangeHook();
    installAccountChangeHook();
    installBeforeRemoveHook();
    installRemoveHook();
}

void VurAppServices::buildMovementIndexShelf()
{
    // The shelf reads the sync service, exclusions, notes and workspace, so it is built after all
    // four and reset first in the destructor.
    m_movementIndexShelf = std::make_unique<MovementIndexShelf>(
        MovementIndexInputs{m_sync.get(), m_transferExclusions.get(), m_notes.get(), m_workspace.get()});
}

ViewEnvironment VurAppServices::viewEnvironment(DashboardNavigation &navigation, UndoManager &undoManager) const
{
    // Fills everything through the other overload and only adds the undo manager.
    ViewEnvironment environment = viewEnvironment(navigation);
    environment.undoManager = &undoManager;
    return environment;
}

ViewEnvironment VurAppServices::viewEnvironment(DashboardNavigation &navigation) const
{
    ViewEnvironment environment;
    environment.navigation = &navigation;
    environment.accounts = m_accounts.get();
    environment.sync = m_sync.get();
    environment.tokenSettings = m_tokenSettings.get();
    environment.transferExclusions = m_transferExclusions.get();
    environment.notes = m_notes.get();
    environment.movementIndexShelf = m_movementIndexShelf.get();
    environment.qrTemplates = m_qrTemplates.get();
    environment.calendarExport = m_calendarExport.get();
    environment.workspace = m_workspace.get();
    environment.cnbRates = m_cnbRates.get();
    environment.cnbTodayRefresh = m_cnbTodayRefresh.get();
    environment.cnbHistory = m_cnbHistory.get();
    environment.currencyAlerts = m_currencyAlerts.get();
    environment.currencyPreferences = m_currencyPreferences.get();
    // Privacy and text size are process-wide shared preferences, not members, so every window sees
    // the same ones.
    environment.privacy = &PrivacyPreferences::shared();
    environment.textSize = &VessaTextPreferences::shared();
    environment.settings = m_platform.settings;
    environment.taxSettings = m_taxSettings.get();
    environment.overviewPreferences = m_overviewPreferences.get();
    environment.backup = m_backup.get();
    environment.ecosystemLinks = m_ecosystemLinks.get();
    environment.automaticBackup = m_automaticBackup.get();
    environment.attention = m_attention.get();
    environment.clock = m_platform.clock;
    environment.scene = m_scene.get();
    return environment;
}

} // namespace zorvik
