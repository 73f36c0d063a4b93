/*
 * Checks the X11 compositing queries on a private X server with two screens. In the test, one
 * connection claims the compositor selection on screen 1 only, and a second connection creates a
 * window on each screen and asks which screen each lies on and whether it composites. The test
 * runs once with DISPLAY naming screen 0 and once with screen 1, and the answers must not change.
 * It then destroys the selection owner and a window, and the answers must change.
 */
#include "platform/x11_compositing.h"
#include "support/private_x_server.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace zorvik;
using namespace zorvik::test;

namespace {
using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
} // namespace

// A private X server with two screens, a compositing manager on the second only.
class DesktopCompositingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateXServer> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        // Two screens, so windows can be placed on different screens of one server.
        m_server = std::make_unique<PrivateXServer>(2);
        QVERIFY2(!m_server->display().isEmpty(), "Xvfb did not start (scripts/bootstrap installs it)");
    }

    void cleanupTestCase() { m_server.reset(); }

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
        // The server's display with a screen suffix, such as ":N.1".
        const QByteArray display = m_server->display() + '.' + QByteArray::number(displayScreen);
        const QByteArray previous = qgetenv("DISPLAY");
        qputenv("DISPLAY", display);
        // Restores DISPLAY even when a failed check returns early.
        const auto restore = qScopeGuard([&] { qputenv("DISPLAY", previous); });

        Connection compositor(xcb_connect(display.constData(), nullptr), &xcb_disconnect);
        QVERIFY(!xcb_connection_has_error(compositor.get()));
        // Claims the compositing manager selection for screen 1; XCB_NONE means the claim failed.
        const xcb_window_t selectionOwner = ownCompositorSelection(compositor.get(), 1);
        QVERIFY(selectionOwner != XCB_NONE);

        Connection app(xcb_connect(display.constData(), nullptr), &xcb_disconnect);
        QVERIFY(!xcb_connection_has_error(app.get()));
        const xcb_window_t first = xcbWindowOn(app.get(), 0);
        const xcb_window_t second = xcbWindowOn(app.get(), 1);
        QCOMPARE(x11ScreenOf(app.get(), first), std::optional(0));
        QCOMPARE(x11ScreenOf(app.get(), second), std::optional(1));
        QVERIFY(!x11ScreenComposites(app.get(), 0));
        QVERIFY(x11ScreenComposites(app.get(), 1));
        QVERIFY(!x11WindowComposites(app.get(), first));
        QVERIFY(x11WindowComposites(app.get(), second));

        // The compositing manager's window goes: asked again, the screen no longer composites.
        xcb_destroy_window(compositor.get(), selectionOwner);
        // Makes sure the server has handled the destroy before the other connection asks.
        xcbRoundTrip(compositor.get());
        QVERIFY(!x11WindowComposites(app.get(), second));
        // A window that is gone lies on no screen.
        xcb_destroy_window(app.get(), second);
        // The destroy and this query go through the same connection, so the server sees them in
        // order.
        QCOMPARE(x11ScreenOf(app.get(), second), std::nullopt);
        QVERIFY(!x11WindowComposites(app.get(), second));
    }
};

QTEST_GUILESS_MAIN(DesktopCompositingTest)
#include "tst_desktop_compositing.moc"
