/*
 * Reads and writes the chosen settings pane under one key, and turns a pending navigation request
 * into that choice. Without a store, with a failed read or with an unknown value, the accounts
 * pane is used.
 */
#include "core/shell/settings_pane_choice.h"

#include "core/shell/dashboard_navigation.h"
#include "platform/settings_store.h"

namespace zorvik::SettingsPaneChoice {

SettingsPane stored(const SettingsStore *store)
{
    if (!store)
        return SettingsPane::Accounts;
    const auto raw = store->text(settingsKey);
    // A failed read and an unknown raw value both fall back to accounts.
    return raw.ok() ? settingsPaneFromRawValue(raw.value).value_or(SettingsPane::Accounts) : SettingsPane::Accounts;
}

void store(SettingsStore *store, SettingsPane pane)
{
    // A failed write only forgets the choice for the next visit.
    if (store)
        (void)store->setText(settingsKey, settingsPaneRawValue(pane));
}

std::optional<SettingsPane> applyPending(DashboardNavigation &navigation, SettingsStore *settings)
{
    const auto pending = navigation.pendingSettingsPane();
    if (!pending)
        return std::nullopt;
    // The request is cleared before storing, so it is taken once even when there is no store or
    // the write fails.
    navigation.setPendingSettingsPane(std::nullopt);
    store(settings, *pending);
    return pending;
}

} // namespace zorvik::SettingsPaneChoice
