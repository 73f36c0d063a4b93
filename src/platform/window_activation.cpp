#include "platform/window_activation.h"

#include <QtGlobal>

namespace zorvik {

void adoptActivationToken(const QByteArray &token)
{
    if (token.isEmpty())
        return;
    // Qt's platform plugins read the token from the environment when a window is activated.
    qputenv("XDG_ACTIVATION_TOKEN", token);
    qputenv("DESKTOP_STARTUP_ID", token);
}

} // namespace zorvik
