#pragma once

#include "core/integrations/settings_pane.h"

#include <QString>
#include <optional>

namespace zorvik {

class DashboardNavigation;
class SettingsStore;

// The pane the settings show: the one last chosen, kept in the user defaults; a pending
// request of the navigation wins once and becomes the stored choice.
namespace SettingsPaneChoice {

inline const QString settingsKey = QStringLiteral("zorvik.settings.pane");

// The stored pane; accounts when nothing, or no known raw value, is stored.
SettingsPane stored(const SettingsStore *store);
void store(SettingsStore *store, SettingsPane pane);
// Takes the navigation's pending pane (clearing it first) and stores it; none when
// nothing was pending.
std::optional<SettingsPane> applyPending(DashboardNavigation &navigation, SettingsStore *store);

} // namespace SettingsPaneChoice

} // namespace zorvik
