#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zorvik::test {

// A private X server (Xvfb) with `screens` screens of its own, on a display it picks
// itself; ended with the object. Needs no application object, so a test can start it
// before the one it connects to the server.
class PrivateXServer {
public:
    explicit PrivateXServer(int screens)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset")};
        for (int screen = 0; screen < screens; ++screen)
            arguments << QStringLiteral("-screen") << QString::number(screen) << QStringLiteral("320x240x24");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(xvfb, arguments);
        if (!m_process.waitForStarted())
            return;
        // The server writes its display's number once it accepts clients.
        QByteArray number;
        while (!number.endsWith('\n') && m_process.waitForReadyRead(60000))
            number += m_process.readAllStandardOutput();
        if (number.endsWith('\n'))
            m_display = ':' + number.trimmed();
    }
    ~PrivateXServer()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // ":N", or empty when the server did not start.
    QByteArray display() const { return m_display; }

private:
    QProcess m_process;
    QByteArray m_display;
};

// A small window of `connection` on X screen `screen`, or none.
inline xcb_window_t xcbWindowOn(xcb_connection_t *connection, int screen)
{
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && roots.rem; ++i)
        xcb_screen_next(&roots);
    if (!roots.rem)
        return XCB_NONE;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, roots.data->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, roots.data->root_visual, 0, nullptr);
    xcb_flush(connection);
    return window;
}

// Takes the selection a compositing manager of `screen` owns, as one would, from a window of
// its own; that window, or none. Returns once the server has given it the selection.
inline xcb_window_t ownCompositorSelection(xcb_connection_t *connection, int screen)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
                              nullptr),
        &std::free);
    if (!atom)
        return XCB_NONE;
    const xcb_window_t owner = xcbWindowOn(connection, screen);
    xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> now(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return now && now->owner == owner ? owner : XCB_NONE;
}

// Returns once the server has handled every request sent so far on `connection`.
inline void xcbRoundTrip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace zorvik::test
