#pragma once

#include <QByteArray>

namespace zorvik {

// Hands a desktop activation token (xdg-activation on Wayland, a startup id on X11) to
// the next window that asks to come forward: without one the compositor refuses.
void adoptActivationToken(const QByteArray &token);

} // namespace zorvik
