#include "ui/overview/overview_module.h"

#include "ui/overview/account_overview_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerOverviewModule(ScreenRegistry &screens)
{
    screens.setScreen<AccountOverviewScreen>(DashboardSection::Overview);
}

} // namespace zorvik
