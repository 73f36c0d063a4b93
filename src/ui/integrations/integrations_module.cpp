#include "ui/integrations/integrations_module.h"

#include "ui/integrations/settings_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerIntegrationsModule(ScreenRegistry &screens)
{
    screens.setScreen<SettingsScreen>(DashboardSection::Settings);
}

} // namespace zorvik
