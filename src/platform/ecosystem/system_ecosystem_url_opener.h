#pragma once

#include "platform/ecosystem/ecosystem_url_opener.h"

namespace zorvik {

// Launches the scheme's default application through GIO, the same view of the handlers
// the workspace checks (the desktop's own opener might pick another one).
class SystemEcosystemURLOpener : public EcosystemURLOpener {
public:
    bool open(const QUrl &url) override;
};

} // namespace zorvik
