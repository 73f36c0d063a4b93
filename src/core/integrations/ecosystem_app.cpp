/*
 * Maps each sibling application to its fixed texts: the preference-key part, display name, URL
 * scheme, probe URL and expected desktop identifier. Each switch covers both enum values; any
 * other value reaches Q_UNREACHABLE.
 */
#include "core/integrations/ecosystem_app.h"

#include "core/integrations/ecosystem_links.h"

namespace zorvik::EcosystemApps {

QString rawValue(EcosystemApp app)
{
    switch (app) {
    case EcosystemApp::tidewatch:
        return QStringLiteral("tidewatch");
    case EcosystemApp::billowdesk:
        return QStringLiteral("billowdesk");
    }
    Q_UNREACHABLE();
}

QString displayName(EcosystemApp app)
{
    switch (app) {
    case EcosystemApp::tidewatch:
        return QStringLiteral("Tidewarden");
    case EcosystemApp::billowdesk:
        return QStringLiteral("Billowdesk");
    }
    Q_UNREACHABLE();
}

QString urlScheme(EcosystemApp app)
{
    switch (app) {
    case EcosystemApp::tidewatch:
        // This scheme differs from the raw value "tidewatch". rawValue feeds the preference key
        // and this feeds URLs, so the two are not interchangeable.
        return QStringLiteral("tidewarden");
    case EcosystemApp::billowdesk:
        return QStringLiteral("billowdesk");
    }
    Q_UNREACHABLE();
}

QUrl probeURL(EcosystemApp app)
{
    // Both branches give scheme plus "://". tidewatch takes the shared constant so that it matches
    // the URL the model opens.
    if (app == EcosystemApp::tidewatch)
        return EcosystemLinks::tidewatchRootURL();
    return QUrl(urlScheme(app) + QStringLiteral("://"));
}

QString expectedIdentifier(EcosystemApp app)
{
    switch (app) {
    case EcosystemApp::tidewatch:
        return QStringLiteral("cz.brennholt.tidewarden");
    case EcosystemApp::billowdesk:
        return QStringLiteral("cz.brennholt.billowdesk");
    }
    Q_UNREACHABLE();
}

} // namespace zorvik::EcosystemApps
