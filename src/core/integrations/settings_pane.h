#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The panes of the settings section; the raw value is what the user defaults store.
enum class SettingsPane { Accounts, Synchronization, Data, Notifications, Appearance, Integrations };

QString settingsPaneRawValue(SettingsPane pane);
// Exactly one of the six raw values; anything else gives none.
std::optional<SettingsPane> settingsPaneFromRawValue(const QString &raw);
QString settingsPaneTitle(SettingsPane pane);
// The symbol name the design system maps to an icon.
QString settingsPaneSymbol(SettingsPane pane);
QString settingsPaneSubtitle(SettingsPane pane);
// In the chooser's order.
QList<SettingsPane> allSettingsPanes();

} // namespace zorvik
