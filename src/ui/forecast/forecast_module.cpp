/*
 * Registers the expense forecast screen as the screen that the registry shows for the Forecast
 * dashboard section.
 */
#include "ui/forecast/forecast_module.h"

#include "ui/forecast/expense_forecast_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerForecastModule(ScreenRegistry &screens)
{
    screens.setScreen<ExpenseForecastScreen>(DashboardSection::Forecast);
}

} // namespace zorvik
