#include "platform/x11_compositing.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace zorvik;

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

xcb_screen_t *rootOf(xcb_connection_t *connection, int screen)
{
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && roots.rem; ++i)
        xcb_screen_next(&roots);
    return roots.rem ? roots.data : nullptr;
}

xcb_window_t windowOn(xcb_connection_t *connection, int screen)
{
    const xcb_screen_t *root = rootOf(connection, screen);
    if (!root)
        return XCB_NONE;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, 0, nullptr);
    xcb_flush(connection);
    return window;
}

// Takes the selection a compositing manager of `screen` owns, as one would, from a window
// of its own; that window, or none.
xcb_window_t ownCompositorSelection(xcb_connection_t *connection, int screen)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
                              nullptr),
        &std::free);
    if (!atom)
        return XCB_NONE;
    const xcb_window_t owner = windowOn(connection, screen);
    xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
    // A round trip: the server has taken the selection before anyone asks.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> now(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return now && now->owner == owner ? owner : XCB_NONE;
}

// Waits until the server has handled every request sent so far on `connection`.
void roundTrip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

// A private X server with two screens, a compositing manager on the second only.
class DesktopCompositingTest : public QObject {
    Q_OBJECT

    QProcess m_server;
    QByteArray m_display;

    Connection connect(const QByteArray &display) const
    {
        Connection connection(xcb_connect(display.constData(), nullptr), &xcb_disconnect);
        return connection;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        QVERIFY2(!xvfb.isEmpty(), "Xvfb is missing: scripts/bootstrap installs it");
        // The server picks a free display itself and writes its number once it accepts clients.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("320x240x24"), QStringLiteral("-screen"),
                              QStringLiteral("1"), QStringLiteral("320x240x24")});
        QVERIFY(m_server.waitForStarted());
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(60000))
            number += m_server.readAllStandardOutput();
        QVERIFY2(number.endsWith('\n'), "Xvfb did not start");
        m_display = ':' + number.trimmed();
    }

    void cleanupTestCase()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }

    // The answer follows the window's screen, whatever screen $DISPLAY names.
    void eachWindowIsAskedAboutItsOwnScreen_data()
    {
        QTest::addColumn<int>("displayScreen");
        QTest::newRow("display names screen 0") << 0;
        QTest::newRow("display names screen 1") << 1;
    }
    void eachWindowIsAskedAboutItsOwnScreen()
    {
        QFETCH(int, displayScreen);
        const QByteArray display = m_display + '.' + QByteArray::number(displayScreen);
        const QByteArray previous = qgetenv("DISPLAY");
        qputenv("DISPLAY", display);
        const auto restore = qScopeGuard([&] { qputenv("DISPLAY", previous); });

        Connection compositor = connect(display);
        QVERIFY(!xcb_connection_has_error(compositor.get()));
        const xcb_window_t selectionOwner = ownCompositorSelection(compositor.get(), 1);
        QVERIFY(selectionOwner != XCB_NONE);

        Connection app = connect(display);
        QVERIFY(!xcb_connection_has_error(app.get()));
        const xcb_window_t first = windowOn(app.get(), 0);
        const xcb_window_t second = windowOn(app.get(), 1);
        QCOMPARE(x11ScreenOf(app.get(), first), std::optional(0));
        QCOMPARE(x11ScreenOf(app.get(), second), std::optional(1));
        QVERIFY(!x11ScreenComposites(app.get(), 0));
        QVERIFY(x11ScreenComposites(app.get(), 1));
        QVERIFY(!x11WindowComposites(app.get(), first));
        QVERIFY(x11WindowComposites(app.get(), second));

        // The compositing manager's window goes: asked again, the screen no longer composites.
        xcb_destroy_window(compositor.get(), selectionOwner);
        roundTrip(compositor.get());
        QVERIFY(!x11WindowComposites(app.get(), second));
        // A window that is gone lies on no screen.
        xcb_destroy_window(app.get(), second);
        QCOMPARE(x11ScreenOf(app.get(), second), std::nullopt);
        QVERIFY(!x11WindowComposites(app.get(), second));
    }
};

QTEST_GUILESS_MAIN(DesktopCompositingTest)
#include "tst_desktop_compositing.moc"
