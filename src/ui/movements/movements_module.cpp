/*
 * Registers MovementsView as the screen the registry shows for the dashboard's Transactions
 * section.
 */
#include "ui/movements/movements_module.h"

#include "ui/movements/movements_view.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerMovementsModule(ScreenRegistry &screens)
{
    screens.setScreen<MovementsView>(DashboardSection::Transactions);
}

} // namespace zorvik
