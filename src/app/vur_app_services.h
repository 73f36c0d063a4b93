#pragma once

#include "app/vur_app_platform.h"

#include "core/accounts/vur_sync_service.h"
#include "ui/kit/view_environment.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace zorvik {

class AccountWorkspace;
class AutomaticBackupModel;
class CalendarEventBackend;
class CalendarExportService;
class CNBHistoryClient;
class CNBHistoryModel;
class CurrencyPreferences;
class FreeMemoryReturn;
class CNBRateCache;
class CNBRateClient;
class CNBTodayRefresh;
class CurrencyAlertNotifications;
class CurrencyAlertsModel;
class EcosystemLinksModel;
class EcosystemURLOpener;
class EcosystemWorkspace;
class DashboardNavigation;
class MovementNotesModel;
class QRPayeeTemplates;
class Notifier;
class OverviewPreferences;
class MenuBarFiguresModel;
class MovementIndexShelf;
class ReviewModule;
class SceneActivity;
class SidebarAttention;
class SubscriptionsModule;
class TaxSetAsideSettings;
class TokenSettingsModel;
class TransferExclusions;
class UndoManager;
class VurAccountRegistry;
class VurBackupService;
class VurAccountsModel;
class VurAPIClient;
class VurHistoryStore;

// The composition root: opens every store and builds every long-lived model once, in
// a fixed order, scopes them to the active local account, connects them through small
// operations and hooks, and owns them until the process ends. Construction never
// fails: a store that cannot be opened leaves its sentence in the model that owns it
// and the next step goes on. Main thread only.
class VurAppServices {
public:
    explicit VurAppServices(const VurAppPlatform &platform);
    ~VurAppServices();
    VurAppServices(const VurAppServices &) = delete;
    VurAppServices &operator=(const VurAppServices &) = delete;

    TokenSettingsModel *tokenSettings() const { return m_tokenSettings.get(); }
    VurSyncService *sync() const { return m_sync.get(); }
    // The history store behind the service; none when it could not be opened.
    VurHistoryStore *historyStore() const { return m_history.get(); }
    VurAccountsModel *accounts() const { return m_accounts.get(); }
    TransferExclusions *transferExclusions() const { return m_transferExclusions.get(); }
    MovementNotesModel *notes() const { return m_notes.get(); }
    SidebarAttention *attention() const { return m_attention.get(); }
    AccountWorkspace *workspace() const { return m_workspace.get(); }
    CNBRateCache *cnbRates() const { return m_cnbRates.get(); }
    CNBTodayRefresh *cnbTodayRefresh() const { return m_cnbTodayRefresh.get(); }
    CurrencyAlertsModel *currencyAlerts() const { return m_currencyAlerts.get(); }
    CNBHistoryModel *cnbHistory() const { return m_cnbHistory.get(); }
    CurrencyPreferences *currencyPreferences() const { return m_currencyPreferences.get(); }
    TaxSetAsideSettings *taxSettings() const { return m_taxSettings.get(); }
    OverviewPreferences *overviewPreferences() const { return m_overviewPreferences.get(); }
    QRPayeeTemplates *qrTemplates() const { return m_qrTemplates.get(); }
    CalendarExportService *calendarExport() const { return m_calendarExport.get(); }
    VurBackupService *backup() const { return m_backup.get(); }
    EcosystemLinksModel *ecosystemLinks() const { return m_ecosystemLinks.get(); }
    AutomaticBackupModel *automaticBackup() const { return m_automaticBackup.get(); }
    MenuBarFiguresModel *menuBarFigures() const { return m_menuBarFigures.get(); }

    // What the windows of the application are given: the models built here, the shared
    // design preferences, and the window's own navigation and undo manager.
    ViewEnvironment viewEnvironment(DashboardNavigation &navigation, UndoManager &undoManager) const;
    // The same without an undo manager, for a window that brings its own.
    ViewEnvironment viewEnvironment(DashboardNavigation &navigation) const;

private:
    // Construction steps, in the order they run.
    void buildEcosystemLinks();
    void openHistoryStore();
    void buildQRTemplates();
    void buildTransferExclusions();
    void openAccountRegistry();
    void activateQRTemplates();
    void buildAccounts();
    void buildTokenSettings();
    void buildTaxSettings();
    void activateTransferExclusions();
    void buildBankClient();
    void buildSync();
    void buildNotes();
    void buildWorkspace();
    void buildCalendarExport();
    void buildExchangeRates();
    void buildBackup();
    void buildAutomaticBackup();
    void buildMovementIndexShelf();
    void installHooks();
    // A restore a crash cut short, finished before anything beside the history is read.
    void finishInterruptedRestore();

    // The registry over its default file, migrated from the one-account era. Throws
    // what prevented it.
    std::unique_ptr<VurAccountRegistry> makeMigratedRegistry();

    // The operations and hooks that connect the models (defined with the wiring).
    VurSyncService::Dependencies syncDependencies();
    // Hands the categories, rules and synchronisation record stored before local
    // accounts existed to the legacy owner. Throws the store's error.
    static void handLegacyRowsToOwner(VurHistoryStore &store, const VurAccountRegistry &registry);
    void installTokenChangeHook();
    void installAccountChangeHook();
    void installBeforeRemoveHook();
    void installRemoveHook();

    VurAppPlatform m_platform;

    // Built first, so the links and their checks work whatever fails after them.
    std::unique_ptr<EcosystemWorkspace> m_ownEcosystemWorkspace;
    std::unique_ptr<EcosystemURLOpener> m_ownEcosystemOpener;
    std::unique_ptr<EcosystemLinksModel> m_ecosystemLinks;

    // Declared so that tear-down runs from the bottom up: the synchronisation service
    // (cancelling its run and loop) goes before the client, registry and store it uses.
    std::shared_ptr<VurHistoryStore> m_history;
    std::exception_ptr m_historyError;
    std::optional<QString> m_interruptedRestoreMessage;
    std::unique_ptr<QRPayeeTemplates> m_qrTemplates;
    std::unique_ptr<TransferExclusions> m_transferExclusions;
    std::unique_ptr<VurAccountRegistry> m_registry;
    std::exception_ptr m_registryError;
    std::unique_ptr<VurAccountsModel> m_accounts;
    std::unique_ptr<TokenSettingsModel> m_tokenSettings;
    std::unique_ptr<TaxSetAsideSettings> m_taxSettings;
    std::unique_ptr<OverviewPreferences> m_overviewPreferences;
    std::unique_ptr<VurAPIClient> m_client;
    std::unique_ptr<VurSyncService> m_sync;
    std::unique_ptr<MovementNotesModel> m_notes;
    std::unique_ptr<SidebarAttention> m_attention;
    std::unique_ptr<AccountWorkspace> m_workspace;
    std::unique_ptr<CalendarEventBackend> m_ownCalendarBackend;
    std::unique_ptr<CalendarExportService> m_calendarExport;
    // The alerts model's monitor refreshes the cache, so it goes before it; both clients
    // outlive the models that call them.
    std::unique_ptr<CNBRateClient> m_cnbClient;
    std::unique_ptr<CNBHistoryClient> m_cnbHistoryClient;
    std::unique_ptr<CNBRateCache> m_cnbRates;
    std::unique_ptr<CNBTodayRefresh> m_cnbTodayRefresh;
    std::unique_ptr<Notifier> m_ownNotifier;
    std::unique_ptr<CurrencyAlertNotifications> m_alertNotifications;
    std::unique_ptr<CurrencyAlertsModel> m_currencyAlerts;
    std::unique_ptr<CNBHistoryModel> m_cnbHistory;
    std::unique_ptr<CurrencyPreferences> m_currencyPreferences;
    std::unique_ptr<VurBackupService> m_backup;
    // Its checks read the backup service, so it goes first.
    std::unique_ptr<AutomaticBackupModel> m_automaticBackup;
    std::unique_ptr<SceneActivity> m_scene;
    // Last, so that they go first: they listen to the models above.
    std::unique_ptr<ReviewModule> m_reviewModule;
    std::unique_ptr<SubscriptionsModule> m_subscriptionsModule;
    std::unique_ptr<MovementIndexShelf> m_movementIndexShelf;
    std::unique_ptr<MenuBarFiguresModel> m_menuBarFigures;
    std::unique_ptr<FreeMemoryReturn> m_freeMemoryReturn;
};

} // namespace zorvik
