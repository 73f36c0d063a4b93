/*
 * Registers the tax set-aside screen for the Taxes section and the tax summary among the settings
 * cards.
 */
#include "ui/tax/tax_module.h"

#include "ui/kit/screen_registry.h"
#include "ui/tax/tax_set_aside_screen.h"
#include "ui/tax/tax_settings_summary.h"

namespace zorvik {

void registerTaxModule(ScreenRegistry &screens)
{
    screens.setScreen<TaxSetAsideScreen>(DashboardSection::Taxes);
    screens.settingsCards().setCard<TaxSettingsSummary>(SettingsCard::TaxSummary);
}

} // namespace zorvik
