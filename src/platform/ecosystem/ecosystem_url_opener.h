#pragma once

#include <QUrl>

namespace zorvik {

// Hands a URL to the application that handles it.
class EcosystemURLOpener {
public:
    virtual ~EcosystemURLOpener() = default;

    // True when the system accepted the hand-over.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace zorvik
