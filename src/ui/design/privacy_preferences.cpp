#include "ui/design/privacy_preferences.h"

#include "platform/settings_store.h"

namespace zorvik {

PrivacyPreferences::PrivacyPreferences(SettingsStore *store, QObject *parent)
    : QObject(parent)
{
    attachStore(store);
}

PrivacyPreferences &PrivacyPreferences::shared()
{
    static PrivacyPreferences *instance = new PrivacyPreferences;
    return *instance;
}

void PrivacyPreferences::attachStore(SettingsStore *store)
{
    m_store = store;
    if (!store)
        return;
    const auto stored = store->boolean(settingsKey);
    const bool enabled = stored.ok() && stored.value;
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Q_EMIT isEnabledChanged(m_enabled);
    }
}

void PrivacyPreferences::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Q_EMIT isEnabledChanged(m_enabled);
    }
    if (m_store && !m_store->setBoolean(settingsKey, enabled))
        Q_EMIT writeFailed();
}

} // namespace zorvik
