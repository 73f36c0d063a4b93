/*
 * Tells whether an X screen has a compositing manager by checking whether that screen's
 * `_NET_WM_CM_S<n>` selection has an owner. A window's screen is found by matching the root from
 * its geometry against the roots in the connection setup. Without a window, the screen named by
 * $DISPLAY is used. A test override, when set, comes before any desktop query, and platforms other
 * than xcb count as compositing.
 */
#include "platform/desktop_compositing.h"
#include "platform/x11_compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace zorvik {

namespace {

// Empty until a test sets it, and it stays set until reset to nullopt.
std::optional<bool> &compositesOverride()
{
    static std::optional<bool> value;
    return value;
}

// xcb allocates replies with malloc, so they are freed with std::free.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The screen $DISPLAY names, for a question about no window in particular.
int defaultX11Screen()
{
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    // A display string that cannot be parsed falls back to screen 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    return screen;
}

} // namespace

std::optional<int> x11ScreenOf(xcb_connection_t *connection, xcb_window_t window)
{
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    // The screen number is the root's index, so a window under the second root is screen 1.
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem;
         xcb_screen_next(&roots), ++screen) {
        if (roots.data->root == geometry->root)
            return screen;
    }
    return std::nullopt;
}

bool x11ScreenComposites(xcb_connection_t *connection, int screen)
{
    // For screen 0, the name is `_NET_WM_CM_S0`.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
                              nullptr),
        &std::free);
    if (!atom)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    // A failed request or an unowned selection both mean no compositing.
    return owner && owner->owner != XCB_NONE;
}

bool x11WindowComposites(xcb_connection_t *connection, xcb_window_t window)
{
    const std::optional<int> screen = x11ScreenOf(connection, window);
    return screen && x11ScreenComposites(connection, *screen);
}

bool desktopComposites(const QWindow *window)
{
    if (compositesOverride())
        return *compositesOverride();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // An xcb platform without a connection is treated as not compositing.
    if (!connection)
        return false;
    // winId() creates the platform window if it does not exist yet.
    if (window)
        return x11WindowComposites(connection, xcb_window_t(window->winId()));
    return x11ScreenComposites(connection, defaultX11Screen());
}

void setDesktopCompositesOverride(std::optional<bool> composites)
{
    compositesOverride() = composites;
}

} // namespace zorvik
