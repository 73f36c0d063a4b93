/*
 * Guards every hand-over to a sibling application. The public open builds the URL, and the private
 * open checks the switch, re-checks presence and calls the opener. Presence results are cached in
 * m_presence, which the constructor fills for each app, and presenceChanged fires only when a
 * stored value changes.
 */
#include "core/integrations/ecosystem_links_model.h"

#include "core/integrations/ecosystem_link_preferences.h"
#include "core/integrations/ecosystem_links.h"
#include "platform/ecosystem/ecosystem_url_opener.h"

namespace zorvik {

EcosystemLinksModel::EcosystemLinksModel(SettingsStore &defaults, const EcosystemWorkspace &workspace,
                                         EcosystemURLOpener &opener, QObject *parent)
    : QObject(parent), m_preferences(std::make_unique<EcosystemLinkPreferences>(defaults)), m_workspace(workspace),
      m_opener(opener)
{
    refreshPresence();
}

EcosystemLinksModel::~EcosystemLinksModel() = default;

EcosystemPresence EcosystemLinksModel::presence(EcosystemApp app) const
{
    return m_presence.value(app, EcosystemPresence::notFound);
}

void EcosystemLinksModel::refreshPresence()
{
    // Switched-off applications are checked too, so their status line stays true.
    for (const EcosystemApp app : EcosystemApps::allCases)
        storePresence(app, EcosystemPresences::check(app, m_workspace));
}

std::optional<QString> EcosystemLinksModel::open(EcosystemApp app, const std::optional<QString> &invoiceNumber)
{
    // tidewatch ignores any invoice number and always gets the root URL.
    if (app == EcosystemApp::tidewatch)
        return open(app, EcosystemLinks::tidewatchRootURL());
    // A missing number becomes empty text, which billowdeskNumber rejects, so billowdesk without a
    // number always gets invalidNumberMessage.
    const std::optional<QUrl> url = EcosystemLinks::billowdeskInvoiceURL(invoiceNumber.value_or(QString()));
    if (!url)
        return invalidNumberMessage;
    return open(app, *url);
}

std::optional<QString> EcosystemLinksModel::open(EcosystemApp app, const QUrl &url)
{
    const QString name = EcosystemApps::displayName(app);
    // The switch is tested first, so a switched-off app is refused without a presence check here.
    if (!m_preferences->isEnabled(app))
        return switchedOffTemplate.arg(name);
    // A fresh check on each open, stored so the status line follows what the open saw.
    const EcosystemPresence presence = EcosystemPresences::check(app, m_workspace);
    storePresence(app, presence);
    if (presence != EcosystemPresence::ready)
        return EcosystemPresences::explanation(presence, app);
    if (!m_opener.open(url))
        return openFailedTemplate.arg(name);
    return std::nullopt;
}

void EcosystemLinksModel::storePresence(EcosystemApp app, EcosystemPresence presence)
{
    const auto stored = m_presence.constFind(app);
    // An app not yet in the hash always gets inserted and signalled.
    if (stored != m_presence.cend() && *stored == presence)
        return;
    m_presence.insert(app, presence);
    Q_EMIT presenceChanged(app);
}

} // namespace zorvik
