#pragma once

#include "core/integrations/ecosystem_app.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace zorvik {

class SettingsStore;

// Whether outgoing links to each sibling application are allowed. On unless the user
// switched them off; read from the store once, afterwards the live values are the truth.
class EcosystemLinkPreferences : public QObject {
    Q_OBJECT

public:
    static QString enabledKey(EcosystemApp app);

    explicit EcosystemLinkPreferences(SettingsStore &defaults, QObject *parent = nullptr);

    bool isEnabled(EcosystemApp app) const;
    // Held, then written on every call, also when nothing changed.
    void setEnabled(bool enabled, EcosystemApp app);

Q_SIGNALS:
    void enabledChanged(EcosystemApp app);

private:
    SettingsStore &m_defaults;
    QHash<EcosystemApp, bool> m_enabled;
};

} // namespace zorvik
