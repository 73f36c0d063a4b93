#pragma once

#include "core/integrations/ecosystem_app.h"

#include <QString>

namespace zorvik {

class EcosystemWorkspace;

// Whether a sibling application's URL scheme is served by that very application.
enum class EcosystemPresence {
    ready,
    notFound,
    schemeUnavailable,
    differentHandler,
    unverifiable,
};

namespace EcosystemPresences {

// The short label of status lines.
QString statusLabel(EcosystemPresence presence);
// The refusal message of a hand-over that was not sent.
QString explanation(EcosystemPresence presence, EcosystemApp app);
// Asks the workspace afresh; nothing is remembered between calls.
EcosystemPresence check(EcosystemApp app, const EcosystemWorkspace &workspace);

} // namespace EcosystemPresences

} // namespace zorvik
