#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace zorvik {

// The number of the X screen that `window` lies on: the place of its root among the
// display's roots. Nullopt when the window is gone.
std::optional<int> x11ScreenOf(xcb_connection_t *connection, xcb_window_t window);

// Whether a compositing manager serves X screen `screen`: it owns the selection
// _NET_WM_CM_S<screen>.
bool x11ScreenComposites(xcb_connection_t *connection, int screen);

// Whether a compositing manager serves the X screen `window` lies on.
bool x11WindowComposites(xcb_connection_t *connection, xcb_window_t window);

} // namespace zorvik
