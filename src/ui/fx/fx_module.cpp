/*
 * Registers CurrenciesScreen as the screen for the Currencies dashboard section.
 */
#include "ui/fx/fx_module.h"

#include "ui/fx/currencies_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerFxModule(ScreenRegistry &screens)
{
    screens.setScreen<CurrenciesScreen>(DashboardSection::Currencies);
}

} // namespace zorvik
