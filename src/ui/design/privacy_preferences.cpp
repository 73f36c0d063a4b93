/*
 * Stores the privacy flag under its settings key, off by default, and provides one process-wide
 * instance.
 */
#include "ui/design/privacy_preferences.h"

#include "platform/settings_store.h"

namespace zorvik {

namespace {

// A stored value that fails to read becomes nullopt, so StoredPreference falls back to the
// default, off.
std::optional<bool> readEnabled(const SettingsStore &store, const QString &key)
{
    const auto stored = store.boolean(key);
    return stored.ok() ? std::optional<bool>(stored.value) : std::nullopt;
}

bool writeEnabled(SettingsStore &store, const QString &key, bool enabled)
{
    return store.setBoolean(key, enabled);
}

} // namespace

PrivacyPreferences::PrivacyPreferences(SettingsStore *store, QObject *parent)
    : QObject(parent)
    , m_enabled(this, &PrivacyPreferences::isEnabledChanged, settingsKey, false, {readEnabled, writeEnabled})
{
    attachStore(store);
}

PrivacyPreferences &PrivacyPreferences::shared()
{
    // Created on first use and never deleted. It starts with no store, so the flag stays in memory
    // until attachStore is called.
    static PrivacyPreferences *instance = new PrivacyPreferences;
    return *instance;
}

} // namespace zorvik
