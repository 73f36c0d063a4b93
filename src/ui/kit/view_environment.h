#pragma once

#include <QList>

class QObject;

namespace zorvik {

class AccountWorkspace;
class AutomaticBackupModel;
class CalendarExportService;
class CNBHistoryModel;
class CNBRateCache;
class CNBTodayRefresh;
class Clock;
class CurrencyAlertsModel;
class CurrencyPreferences;
class DashboardNavigation;
class EcosystemLinksModel;
class MovementIndexShelf;
class MovementNotesModel;
class OverviewPreferences;
class PrivacyPreferences;
class QRPayeeTemplates;
class SceneActivity;
class SettingsStore;
class ShortcutNavigationRuntime;
class ShortcutsPreferences;
class SidebarAttention;
class TaxSetAsideSettings;
class TokenSettingsModel;
class TransferExclusions;
class UndoManager;
class VessaTextPreferences;
class VurAccountRegistry;
class VurAccountsModel;
class VurBackupService;
class VurSyncService;

// What a window, screen, sheet or control may use, handed down by value. The pointers
// do not own; the models outlive every widget. A parent may give its children a copy
// with a flag changed. Nothing else reaches the container or a global.
struct ViewEnvironment {
    DashboardNavigation *navigation = nullptr;
    VurAccountsModel *accounts = nullptr;
    VurSyncService *sync = nullptr;
    TokenSettingsModel *tokenSettings = nullptr;
    TransferExclusions *transferExclusions = nullptr;
    MovementNotesModel *notes = nullptr;
    MovementIndexShelf *movementIndexShelf = nullptr;
    QRPayeeTemplates *qrTemplates = nullptr;
    // Adds reminders to the calendar and tells which ones are there.
    CalendarExportService *calendarExport = nullptr;
    AccountWorkspace *workspace = nullptr;
    CNBRateCache *cnbRates = nullptr;
    // Keeps today's ticket fresh while a screen showing rates is shown.
    CNBTodayRefresh *cnbTodayRefresh = nullptr;
    CNBHistoryModel *cnbHistory = nullptr;
    CurrencyAlertsModel *currencyAlerts = nullptr;
    CurrencyPreferences *currencyPreferences = nullptr;
    PrivacyPreferences *privacy = nullptr;
    VessaTextPreferences *textSize = nullptr;
    SettingsStore *settings = nullptr;
    // The switch of the command-line actions and the runtime that carries them out.
    ShortcutsPreferences *shortcutsPreferences = nullptr;
    ShortcutNavigationRuntime *shortcuts = nullptr;
    // The active account's tax percent and basis, and the month the tax views show.
    TaxSetAsideSettings *taxSettings = nullptr;
    // The overview's stored card layout, shared by every window.
    OverviewPreferences *overviewPreferences = nullptr;
    // Assembles backups and previews restores.
    VurBackupService *backup = nullptr;
    // The one guarded way to open the sibling applications.
    EcosystemLinksModel *ecosystemLinks = nullptr;
    // The scheduled encrypted backups.
    AutomaticBackupModel *automaticBackup = nullptr;
    // What waits for the user behind the sidebar's rows.
    SidebarAttention *attention = nullptr;
    // The window's own.
    UndoManager *undoManager = nullptr;
    // The time views show and compute with, and sleep on between refreshes.
    Clock *clock = nullptr;
    // Whether the window is in front.
    SceneActivity *scene = nullptr;
    // The window's toolbar carries the synchronisation controls, so embedded banners
    // and empty states show none of their own.
    bool usesGlobalSync = false;

    // The accounts' registry; none without accounts or without a readable registry.
    VurAccountRegistry *accountRegistry() const;

    // Every long-lived object a view may listen to, each once: the models above that are
    // set, the registry behind `accounts` and the theme's shared notifier. Whatever listens
    // to the window's models (a left screen's sweep) takes them from here, so a model added
    // above belongs in this list too; a test reads the members and fails on one left out.
    QList<QObject *> models() const;

    ViewEnvironment withUsesGlobalSync(bool value) const
    {
        ViewEnvironment copy = *this;
        copy.usesGlobalSync = value;
        return copy;
    }
};

} // namespace zorvik
