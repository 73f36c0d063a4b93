#pragma once

#include <QObject>
#include <QString>

namespace zorvik {

class SettingsStore;

// The switch of the command-line actions: off until the user turns them on. Read from
// the store once; afterwards the live value is the truth.
class ShortcutsPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabledValue NOTIFY enabledChanged)

public:
    static inline const QString enabledKey = QStringLiteral("zorvik.shortcuts.enabled");

    explicit ShortcutsPreferences(SettingsStore &defaults, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    // Held only; nothing is written.
    void setEnabledValue(bool enabled);
    // Held, then written on every call, so the store agrees with what the actions see.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void enabledChanged();

private:
    SettingsStore &m_defaults;
    bool m_enabled = false;
};

} // namespace zorvik
