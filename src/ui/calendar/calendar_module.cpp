/*
 * Registers CalendarScreen as the screen for the dashboard's Calendar section.
 */
#include "ui/calendar/calendar_module.h"

#include "ui/calendar/calendar_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerCalendarModule(ScreenRegistry &screens)
{
    screens.setScreen<CalendarScreen>(DashboardSection::Calendar);
}

} // namespace zorvik
