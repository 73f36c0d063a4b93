#pragma once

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
    void attachStore(SettingsStore *store);

    bool isEnabled() const { return m_enabled; }
    // Always writes the flag; observers hear only a real change.
    void setEnabled(bool enabled);
    void toggle() { setEnabled(!m_enabled); }

Q_SIGNALS:
    void isEnabledChanged(bool enabled);
    void writeFailed();

private:
    SettingsStore *m_store = nullptr;
    bool m_enabled = false;
};

} // namespace zorvik
