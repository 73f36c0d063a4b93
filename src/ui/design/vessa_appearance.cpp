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

VessaAppearancePreferences::VessaAppearancePreferences(SettingsStore *store, QObject *parent)
    : QObject(parent)
{
    attachStore(store);
}

VessaAppearancePreferences &VessaAppearancePreferences::shared()
{
    static VessaAppearancePreferences *instance = new VessaAppearancePreferences;
    return *instance;
}

void VessaAppearancePreferences::attachStore(SettingsStore *store)
{
    m_store = store;
    if (!store)
        return;
    const auto stored = store->text(settingsKey);
    const VessaAppearance appearance =
        stored.ok() ? vessaAppearanceFromRawValue(stored.value).value_or(VessaAppearance::System) : VessaAppearance::System;
    if (appearance != m_appearance) {
        m_appearance = appearance;
        Q_EMIT appearanceChanged(m_appearance);
    }
}

void VessaAppearancePreferences::setAppearance(VessaAppearance appearance)
{
    if (appearance != m_appearance) {
        m_appearance = appearance;
        Q_EMIT appearanceChanged(m_appearance);
    }
    if (m_store && !m_store->setText(settingsKey, vessaAppearanceRawValue(appearance)))
        Q_EMIT writeFailed();
}

} // namespace zorvik
