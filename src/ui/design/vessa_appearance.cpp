#include "ui/design/vessa_appearance.h"

#include "platform/settings_store.h"

namespace zorvik {

QString vessaAppearanceRawValue(VessaAppearance appearance)
{
    switch (appearance) {
    case VessaAppearance::System: return QStringLiteral("system");
    case VessaAppearance::Light: return QStringLiteral("light");
    case VessaAppearance::Dark: return QStringLiteral("dark");
    }
    return {};
}

std::optional<VessaAppearance> vessaAppearanceFromRawValue(const QString &raw)
{
    for (VessaAppearance a : {VessaAppearance::System, VessaAppearance::Light, VessaAppearance::Dark})
        if (raw == vessaAppearanceRawValue(a))
            return a;
    return std::nullopt;
}

namespace {

std::optional<VessaAppearance> readAppearance(const SettingsStore &store, const QString &key)
{
    const auto stored = store.text(key);
    return stored.ok() ? vessaAppearanceFromRawValue(stored.value) : std::nullopt;
}

bool writeAppearance(SettingsStore &store, const QString &key, VessaAppearance appearance)
{
    return store.setText(key, vessaAppearanceRawValue(appearance));
}

} // namespace

VessaAppearancePreferences::VessaAppearancePreferences(SettingsStore *store, QObject *parent)
    : QObject(parent)
    , m_appearance(this, &VessaAppearancePreferences::appearanceChanged, settingsKey, VessaAppearance::System,
                   {readAppearance, writeAppearance})
{
    attachStore(store);
}

VessaAppearancePreferences &VessaAppearancePreferences::shared()
{
    static VessaAppearancePreferences *instance = new VessaAppearancePreferences;
    return *instance;
}

} // namespace zorvik
