#include "core/integrations/settings_pane_table.h"

namespace zorvik::SettingsPaneTable {

QList<SettingsPaneCard> cards(SettingsPane pane)
{
    // Account and backup data is private: those two panes are covered card by card. The
    // tax summary's settings are not; it covers its month and amount itself.
    switch (pane) {
    case SettingsPane::Accounts:
        return {{SettingsCard::Account, true},
                {SettingsCard::TokenConnection, true},
                {SettingsCard::TransferAccounts, true},
                {SettingsCard::TaxSummary}};
    case SettingsPane::Synchronization:
        return {{SettingsCard::Synchronization}};
    case SettingsPane::Data:
        return {{SettingsCard::AutomaticBackup, true}, {SettingsCard::Backup, true}, {SettingsCard::LocalData, true}};
    case SettingsPane::Notifications:
        return {{SettingsCard::Notifications}, {SettingsCard::Calendar}};
    case SettingsPane::Appearance:
        return {{SettingsCard::Appearance}, {SettingsCard::Keyboard}};
    case SettingsPane::Integrations:
        return {{SettingsCard::Ecosystem}};
    }
    return {};
}

} // namespace zorvik::SettingsPaneTable
