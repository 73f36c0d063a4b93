/*
 * Keeps an on/off switch per sibling application. It is loaded from the settings store once in the
 * constructor, and then the in-memory hash answers every query.
 */
#include "core/integrations/ecosystem_link_preferences.h"

#include "platform/settings_store.h"

namespace zorvik {

QString EcosystemLinkPreferences::enabledKey(EcosystemApp app)
{
    // Example: tidewatch gives "zorvik.ecosystem.tidewatch.enabled".
    return QStringLiteral("zorvik.ecosystem.") + EcosystemApps::rawValue(app) + QStringLiteral(".enabled");
}

EcosystemLinkPreferences::EcosystemLinkPreferences(SettingsStore &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    for (const EcosystemApp app : EcosystemApps::allCases) {
        const QString key = enabledKey(app);
        // An absent key means on. A value that is present but fails to read as a boolean means
        // off.
        if (m_defaults.value(key).isAbsent()) {
            m_enabled.insert(app, true);
            continue;
        }
        const SettingsRead<bool> stored = m_defaults.boolean(key);
        m_enabled.insert(app, stored.ok() && stored.value);
    }
}

bool EcosystemLinkPreferences::isEnabled(EcosystemApp app) const
{
    // The true default applies only to an app missing from the hash, and the constructor fills
    // every app.
    return m_enabled.value(app, true);
}

void EcosystemLinkPreferences::setEnabled(bool enabled, EcosystemApp app)
{
    // Computed before the insert, so the signal fires only on a real change.
    const bool changed = isEnabled(app) != enabled;
    m_enabled.insert(app, enabled);
    if (changed)
        Q_EMIT enabledChanged(app);
    // A failed write leaves the live switch as chosen; the next change writes again.
    (void)m_defaults.setBoolean(enabledKey(app), enabled);
}

} // namespace zorvik
