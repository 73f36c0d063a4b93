#pragma once

#include <optional>

class QWindow;

namespace zorvik {

// Whether the desktop blends a translucent window with what lies behind it, on the screen
// of `window` (none: the display's default screen). A plain X11 window manager (openbox,
// i3) without a compositing manager shows black where a window is transparent; each X
// screen has a compositing manager of its own or none. Wayland always composites, and so
// do the offscreen and embedded platforms. Asked anew each time, since a compositing
// manager can be started or ended at any moment.
bool desktopComposites(const QWindow *window = nullptr);

// Tests decide the answer; nullopt asks the desktop again.
void setDesktopCompositesOverride(std::optional<bool> composites);

} // namespace zorvik
