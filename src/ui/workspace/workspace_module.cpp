#include "ui/workspace/workspace_module.h"

#include "ui/workspace/budgets_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerWorkspaceModule(ScreenRegistry &screens)
{
    screens.setScreen<BudgetsScreen>(DashboardSection::Budgets);
}

} // namespace zorvik
