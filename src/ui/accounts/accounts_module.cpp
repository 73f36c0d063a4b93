/*
 * Registers this area's two settings cards with the screen registry, the account list and the
 * token connection section, each under its own key.
 */
#include "ui/accounts/accounts_module.h"

#include "ui/accounts/account_settings_card.h"
#include "ui/accounts/token_connection_section.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerAccountsModule(ScreenRegistry &screens)
{
    screens.settingsCards().setCard<AccountSettingsCard>(SettingsCard::Account);
    screens.settingsCards().setCard<TokenConnectionSection>(SettingsCard::TokenConnection);
}

} // namespace zorvik
