#pragma once

#include <optional>

namespace zorvik {

// Whether the desktop blends a translucent window with what lies behind it. A plain X11
// window manager (openbox, i3) without a compositing manager shows black where a window is
// transparent; Wayland always composites, and so do the offscreen and embedded platforms.
// Asked anew each time, since a compositing manager can be started or ended at any moment.
bool desktopComposites();

// Tests decide the answer; nullopt asks the desktop again.
void setDesktopCompositesOverride(std::optional<bool> composites);

} // namespace zorvik
