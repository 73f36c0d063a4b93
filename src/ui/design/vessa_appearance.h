#pragma once

#include "ui/design/stored_preference.h"

#include <QObject>
#include <QString>
#include <optional>

namespace zorvik {

class SettingsStore;

// What the user chose: follow the desktop, or force light or dark.
enum class VessaAppearance { System, Light, Dark };

QString vessaAppearanceRawValue(VessaAppearance appearance);
std::optional<VessaAppearance> vessaAppearanceFromRawValue(const QString &raw);

// The stored appearance choice. The settings window writes it, the appearance root
// follows it.
class VessaAppearancePreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::VessaAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)

public:
    static inline const QString settingsKey = QStringLiteral("zorvik.appearance");

    explicit VessaAppearancePreferences(SettingsStore *store = nullptr, QObject *parent = nullptr);

    static VessaAppearancePreferences &shared();
    void attachStore(SettingsStore *store) { m_appearance.attachStore(store); }

    VessaAppearance appearance() const { return m_appearance.value(); }
    void setAppearance(VessaAppearance appearance) { m_appearance.set(appearance); }

Q_SIGNALS:
    void appearanceChanged(zorvik::VessaAppearance appearance);
    void writeFailed();

private:
    StoredPreference<VessaAppearancePreferences, VessaAppearance> m_appearance;
};

} // namespace zorvik
