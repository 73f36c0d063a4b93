/*
 * Converts the appearance choice to and from its stored text. Keeps the choice as a stored
 * preference under settingsKey, defaulting to System. A process-wide instance is reached through
 * shared().
 */
#include "ui/design/vessa_appearance.h"

namespace zorvik {

QString vessaAppearanceRawValue(VessaAppearance appearance)
{
    switch (appearance) {
    case VessaAppearance::System: return QStringLiteral("system");
    case VessaAppearance::Light: return QStringLiteral("light");
    case VessaAppearance::Dark: return QStringLiteral("dark");
    }
    // Reached only for a value outside the enumerators; yields an empty string.
    return {};
}

std::optional<VessaAppearance> vessaAppearanceFromRawValue(const QString &raw)
{
    // Parsing compares against each enumerator's own raw value, so the two conversions stay in
    // step. Unknown text gives nullopt.
    for (VessaAppearance a : {VessaAppearance::System, VessaAppearance::Light, VessaAppearance::Dark})
        if (raw == vessaAppearanceRawValue(a))
            return a;
    return std::nullopt;
}

VessaAppearancePreferences::VessaAppearancePreferences(SettingsStore *store, QObject *parent)
    : QObject(parent)
    , m_appearance(this, &VessaAppearancePreferences::appearanceChanged, settingsKey, VessaAppearance::System,
                   rawTextCodec<vessaAppearanceRawValue, vessaAppearanceFromRawValue>())
{
    attachStore(store);
}

VessaAppearancePreferences &VessaAppearancePreferences::shared()
{
    // Created on first use and never deleted. It starts with no store until attachStore is called.
    static VessaAppearancePreferences *instance = new VessaAppearancePreferences;
    return *instance;
}

} // namespace zorvik
