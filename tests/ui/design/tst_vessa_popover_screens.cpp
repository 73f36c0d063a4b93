#include "platform/x11_compositing.h"
#include "support/private_x_server.h"
#include "ui/design/vessa_popover.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <memory>

using namespace zorvik;
using namespace zorvik::test;

// On an X desktop of two screens with a compositing manager on the second only, run on a
// private X server: a popover is translucent where its anchor's screen composites, and
// square and opaque where it does not.
class VessaPopoverScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPopoverAsksAboutItsAnchorsScreen()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY(x11 && x11->connection());
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> compositor(
            xcb_connect(qgetenv("DISPLAY").constData(), nullptr), &xcb_disconnect);
        QVERIFY(!xcb_connection_has_error(compositor.get()));
        QVERIFY(ownCompositorSelection(compositor.get(), 1) != XCB_NONE);

        QSet<int> seen;
        for (QScreen *screen : QGuiApplication::screens()) {
            QWidget anchor;
            anchor.setScreen(screen);
            anchor.resize(100, 40);
            anchor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&anchor));
            const std::optional<int> xScreen = x11ScreenOf(x11->connection(), xcb_window_t(anchor.winId()));
            QVERIFY(xScreen);
            seen.insert(*xScreen);
            auto *popover = new VessaPopover(&anchor);
            QCOMPARE(popover->testAttribute(Qt::WA_TranslucentBackground), *xScreen == 1);
        }
        QCOMPARE(seen, (QSet<int>{0, 1}));
    }
};

int main(int argc, char **argv)
{
    PrivateXServer server(2);
    if (server.display().isEmpty()) {
        qCritical("Xvfb did not start (scripts/bootstrap installs it)");
        return 1;
    }
    // The display's default screen is the one without a compositing manager.
    qputenv("DISPLAY", server.display() + ".0");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    VessaPopoverScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vessa_popover_screens.moc"
