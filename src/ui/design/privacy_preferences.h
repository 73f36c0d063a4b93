#pragma once

#include "ui/design/stored_preference.h"

#include <QObject>
#include <QString>

namespace zorvik {

class SettingsStore;

// Privacy mode: one flag for the whole application that hides every personal value.
class PrivacyPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)

public:
    static inline const QString settingsKey = QStringLiteral("zorvik.privacy.enabled");

    explicit PrivacyPreferences(SettingsStore *store = nullptr, QObject *parent = nullptr);

    static PrivacyPreferences &shared();
    void attachStore(SettingsStore *store) { m_enabled.attachStore(store); }

    bool isEnabled() const { return m_enabled.value(); }
    // Always writes the flag; observers hear only a real change.
    void setEnabled(bool enabled) { m_enabled.set(enabled); }
    void toggle() { setEnabled(!isEnabled()); }

Q_SIGNALS:
    void isEnabledChanged(bool enabled);
    void writeFailed();

private:
    StoredPreference<PrivacyPreferences, bool> m_enabled;
};

} // namespace zorvik
