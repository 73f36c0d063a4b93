#pragma once

#include "core/integrations/ecosystem_app.h"
#include "core/integrations/ecosystem_presence.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace zorvik {

class EcosystemLinkPreferences;
class EcosystemURLOpener;
class EcosystemWorkspace;
class SettingsStore;

// The one guarded way to open a sibling application: the link must be switched on and the
// URL scheme must be served by the expected application, checked again before every
// hand-over. Refusals are Czech sentences for the caller to show. Main thread only.
class EcosystemLinksModel : public QObject {
    Q_OBJECT

public:
    static inline const QString switchedOffTemplate =
        QStringLiteral("Propojení s appkou %1 máš vypnuté. Zapni si ho v Nastavení → Propojení.");
    static inline const QString openFailedTemplate =
        QStringLiteral("Appku %1 se nepodařilo otevřít. Spusť ji a zkus to znovu.");
    static inline const QString invalidNumberMessage = QStringLiteral(
        "Zadej přesné číslo faktury, nejvýše 128 znaků bez řídicích znaků. Nevkládej token ani jiné přihlašovací údaje.");

    // The preferences are read from `defaults`; the workspace and opener are not owned and
    // must outlive the model. Checks every application once.
    EcosystemLinksModel(SettingsStore &defaults, const EcosystemWorkspace &workspace, EcosystemURLOpener &opener,
                        QObject *parent = nullptr);
    ~EcosystemLinksModel() override;

    EcosystemLinkPreferences &preferences() const { return *m_preferences; }

    // The last stored result; notFound before the first check.
    EcosystemPresence presence(EcosystemApp app) const;
    void refreshPresence();

    // None when the URL was handed over, otherwise the message to show. The invoice
    // number counts only for billowdesk.
    std::optional<QString> open(EcosystemApp app, const std::optional<QString> &invoiceNumber = std::nullopt);

Q_SIGNALS:
    void presenceChanged(EcosystemApp app);

private:
    std::optional<QString> open(EcosystemApp app, const QUrl &url);
    void storePresence(EcosystemApp app, EcosystemPresence presence);

    std::unique_ptr<EcosystemLinkPreferences> m_preferences;
    QHash<EcosystemApp, EcosystemPresence> m_presence;
    const EcosystemWorkspace &m_workspace;
    EcosystemURLOpener &m_opener;
};

} // namespace zorvik
