#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace zorvik {

// The two sibling applications of the same maker that Zorvik can open, in the order
// every loop over them uses.
enum class EcosystemApp {
    tidewatch,
    billowdesk,
};

namespace EcosystemApps {

inline const QList<EcosystemApp> allCases{EcosystemApp::tidewatch, EcosystemApp::billowdesk};

// Part of the preference key.
QString rawValue(EcosystemApp app);
// Put unchanged (not inflected) into every text that names the application.
QString displayName(EcosystemApp app);
QString urlScheme(EcosystemApp app);
// The URL the presence check asks about: the scheme's root.
QUrl probeURL(EcosystemApp app);
// The desktop-file id without ".desktop".
QString expectedIdentifier(EcosystemApp app);

} // namespace EcosystemApps

} // namespace zorvik
