/*
 * Derives two things from the environment's pointers: the accounts' registry, and the list of
 * long-lived objects a view may listen to. models() lays every QObject member, the registry and
 * the theme's shared notifier out in member order, then walks that array once to build a list
 * without nulls or repeats.
 */
#include "ui/kit/view_environment.h"

#include "core/accounts/token_settings_model.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/backup/automatic_backup_model.h"
#include "core/backup/vur_backup_service.h"
#include "core/calendar/calendar_export_service.h"
#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_today_refresh.h"
#include "core/fx/currency_alerts_model.h"
#include "core/fx/currency_preferences.h"
#include "core/integrations/ecosystem_links_model.h"
#include "core/integrations/shortcuts_preferences.h"
#include "core/kit/undo_manager.h"
#include "core/movement_screen/movement_index_shelf.h"
#include "core/notes/movement_notes_model.h"
#include "core/overview/overview_layout.h"
#include "core/qr/qr_payee_templates.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/shortcut_navigation_runtime.h"
#include "core/shell/sidebar_attention.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/scene_activity.h"

namespace zorvik {

VurAccountRegistry *ViewEnvironment::accountRegistry() const
{
    // Null when no accounts model is set; otherwise whatever the model's registry() returns.
    return accounts ? accounts->registry() : nullptr;
}

QList<QObject *> ViewEnvironment::models() const
{
    // In the order of the members; `settings` and `clock` are no QObjects and say nothing.
    QObject *const all[]{navigation, accounts, accountRegistry(), sync, tokenSettings, transferExclusions, notes,
                         movementIndexShelf, qrTemplates, calendarExport, workspace, cnbRates, cnbTodayRefresh,
                         cnbHistory, currencyAlerts, currencyPreferences, privacy, textSize, shortcutsPreferences,
                         shortcuts, taxSettings, overviewPreferences, backup, ecosystemLinks, automaticBackup,
                         attention, undoManager, scene, &VessaTheme::changes()};
    // The theme's notifier is the address of a shared object, so it is the one entry that is never
    // null.
    QList<QObject *> present;
    for (QObject *model : all) {
        // Drops unset members and repeats, keeping first positions, so one object set in two
        // members appears once: all = {a, null, a, b} gives {a, b}.
        if (model && !present.contains(model))
            present.append(model);
    }
    return present;
}

} // namespace zorvik
