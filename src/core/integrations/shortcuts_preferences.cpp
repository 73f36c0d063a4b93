#include "core/integrations/shortcuts_preferences.h"

#include "platform/settings_store.h"

namespace zorvik {

ShortcutsPreferences::ShortcutsPreferences(SettingsStore &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    const SettingsRead<bool> stored = m_defaults.boolean(enabledKey);
    m_enabled = stored.ok() && stored.value;
}

void ShortcutsPreferences::setEnabledValue(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void ShortcutsPreferences::setEnabled(bool enabled)
{
    setEnabledValue(enabled);
    // A failed write leaves the live switch as chosen; the next change writes again.
    (void)m_defaults.setBoolean(enabledKey, enabled);
}

} // namespace zorvik
