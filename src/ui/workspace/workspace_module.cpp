/*
 * Registers the budgets screen under its dashboard section and the transfer-accounts card under
 * its settings slot.
 */
#include "ui/workspace/workspace_module.h"

#include "ui/workspace/budgets_screen.h"
#include "ui/workspace/transfer_accounts_card.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerWorkspaceModule(ScreenRegistry &screens)
{
    screens.setScreen<BudgetsScreen>(DashboardSection::Budgets);
    screens.settingsCards().setCard<TransferAccountsCard>(SettingsCard::TransferAccounts);
}

} // namespace zorvik
