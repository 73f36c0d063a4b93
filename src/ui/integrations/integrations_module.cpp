/*
 * Registers the settings screen and the cards of this area. The Settings entry builds a
 * TokenSettingsView from the environment, the shared card registry and the parent each time the
 * screen is created, and seven card types are entered into the registry under their SettingsCard
 * keys, which is how each card is bound to its place in that view.
 */
#include "ui/integrations/integrations_module.h"

#include "ui/integrations/appearance_settings_card.h"
#include "ui/integrations/calendar_settings_section.h"
#include "ui/integrations/ecosystem_settings_card.h"
#include "ui/integrations/keyboard_settings_section.h"
#include "ui/integrations/local_data_settings_section.h"
#include "ui/integrations/notification_settings_section.h"
#include "ui/integrations/synchronization_settings_section.h"
#include "ui/integrations/token_settings_view.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerIntegrationsModule(ScreenRegistry &screens)
{
    // The cards are looked up when the view is built, so areas entered later count too.
    screens.setEntry(DashboardSection::Settings,
                     [cards = screens.sharedSettingsCards()](const ViewEnvironment &environment,
                                                             QWidget *parent) -> QWidget * {
                         return new TokenSettingsView(environment, cards, parent);
                     });
    SettingsCardRegistry &cards = screens.settingsCards();
    cards.setCard<SynchronizationSettingsSection>(SettingsCard::Synchronization);
    cards.setCard<NotificationSettingsSection>(SettingsCard::Notifications);
    cards.setCard<CalendarSettingsSection>(SettingsCard::Calendar);
    cards.setCard<AppearanceSettingsCard>(SettingsCard::Appearance);
    cards.setCard<KeyboardSettingsSection>(SettingsCard::Keyboard);
    cards.setCard<LocalDataSettingsSection>(SettingsCard::LocalData);
    cards.setCard<EcosystemSettingsCard>(SettingsCard::Ecosystem);
}

} // namespace zorvik
