/*
 * Tests the placement of the main window, first on plain rectangles, then on the real window.
 * fittedWindowRect places a window with given frame margins, preferred and minimum size on an
 * available area; chooseWindowPlacement keeps a remembered placement only where it lies on a
 * screen and otherwise falls back to the fitted rectangle without maximising; storeWindowPlacement
 * and storedWindowPlacement round-trip a placement through a settings store under
 * windowPlacementKey. The window tests present the main window, check its opening size against the
 * fitted rectangle, close it so the placement is stored, and start a new application on the same
 * settings to see where it reopens.
 */
#include "app/window_placement.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "support/app/test_app_container.h"

#include <QSplitter>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolBar>

using namespace zorvik;

// Needed so an optional placement can be a QTest data column.
Q_DECLARE_METATYPE(std::optional<zorvik::WindowPlacement>)

namespace {

// The same preferred size, minimum and frame margins feed every call, so the rows below can be
// worked out by hand.
const QSize preferred(1280, 900);
const QSize minimum(1024, 720);
const QMargins frame(1, 38, 1, 1);

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitsTheAvailableArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // 1280 + 2 by 900 + 39 fits; centred with its frame.
        QTest::newRow("large screen") << QRect(0, 0, 1920, 1080) << QRect(320, 108, 1280, 900);
        // A 900-px screen with a 28-px panel: only the height shrinks.
        QTest::newRow("900 px tall") << QRect(0, 28, 1440, 872) << QRect(80, 66, 1280, 833);
        // Neither way fits: width 1280 − 2 = 1278, height 800 − 39 = 761, placed at the area's
        // left plus 1 and top plus 38.
        QTest::newRow("second screen, offset")
            << QRect(1920, 0, 1280, 800) << QRect(1921, 38, 1278, 761);
        // Never below the content minimum; the title bar stays on the area.
        QTest::newRow("smaller than the minimum") << QRect(0, 0, 800, 600) << QRect(1, 38, 1024, 720);
    }
    // In the large-screen row, (1920 − 1282) / 2 = 319 plus the 1-px left margin gives 320, and
    // (1080 − 939) / 2 = 70 plus the 38-px top gives 108; in the 900 px row the height is 872 − 39
    // = 833.
    void fitsTheAvailableArea()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect rect = fittedWindowRect(available, frame, preferred, minimum);
        QCOMPARE(rect, expected);
        // Containment with the frame is checked only when the framed size fits the area, which
        // leaves out the row smaller than the minimum.
        if (rect.size().grownBy(frame).width() <= available.width()
            && rect.size().grownBy(frame).height() <= available.height())
            QVERIFY(available.contains(rect.marginsAdded(frame)));
    }

    void remembersOnlyWhatLiesOnAScreen_data()
    {
        QTest::addColumn<std::optional<WindowPlacement>>("remembered");
        QTest::addColumn<WindowPlacement>("expected");
        // The fallback for every row that is not kept: fitted to the first screen, which the test
        // passes as the fallback area.
        const QRect fitted = fittedWindowRect(QRect(0, 0, 1440, 900), frame, preferred, minimum);
        QTest::newRow("nothing remembered") << std::optional<WindowPlacement>() << WindowPlacement{fitted, false};
        QTest::newRow("on the first screen") << std::optional(WindowPlacement{QRect(50, 60, 1100, 760), false})
                                             << WindowPlacement{QRect(50, 60, 1100, 760), false};
        QTest::newRow("on the second screen")
            << std::optional(WindowPlacement{QRect(1600, 100, 1200, 800), false})
            << WindowPlacement{QRect(1600, 100, 1200, 800), false};
        QTest::newRow("maximised") << std::optional(WindowPlacement{QRect(40, 40, 1200, 800), true})
                                   << WindowPlacement{QRect(40, 40, 1200, 800), true};
        // A maximised placement off every screen falls back to the fitted rectangle and loses its
        // maximised flag.
        QTest::newRow("off every screen") << std::optional(WindowPlacement{QRect(5000, 3000, 1200, 800), true})
                                          << WindowPlacement{fitted, false};
        // From x −1400 to −100, wholly left of the first screen, so it is not kept.
        QTest::newRow("left of the first screen")
            << std::optional(WindowPlacement{QRect(-1400, 0, 1300, 800), false}) << WindowPlacement{fitted, false};
        // The position is kept and only the size is raised to 1024 × 720.
        QTest::newRow("too small is raised to the minimum")
            << std::optional(WindowPlacement{QRect(10, 10, 300, 200), false})
            << WindowPlacement{QRect(10, 10, 1024, 720), false};
    }
    void remembersOnlyWhatLiesOnAScreen()
    {
        QFETCH(std::optional<WindowPlacement>, remembered);
        QFETCH(WindowPlacement, expected);
        // Two screens side by side; the second starts at x 1440, where the second-screen row lies.
        const QList<QRect> screens{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
        QCOMPARE(chooseWindowPlacement(remembered, screens, screens.first(), frame, preferred, minimum), expected);
    }

    void theStoreKeepsThePlacement()
    {
        // An empty store has no placement.
        MemorySettingsStore store;
        QCOMPARE(storedWindowPlacement(store), std::nullopt);
        // A negative x and the maximised flag both survive the round trip.
        const WindowPlacement placement{QRect(-20, 35, 1300, 850), true};
        QVERIFY(storeWindowPlacement(store, placement));
        QCOMPARE(storedWindowPlacement(store), std::optional(placement));
        // Anything else under the key is ignored.
        QVERIFY(store.setDictionary(windowPlacementKey, {{QStringLiteral("x"), QStringLiteral("10")}}));
        QCOMPARE(storedWindowPlacement(store), std::nullopt);
        QVERIFY(store.setText(windowPlacementKey, QStringLiteral("1280x900")));
        QCOMPARE(storedWindowPlacement(store), std::nullopt);
    }

    void theWindowOpensFittedAndRemembersWhereItWasLeft()
    {
        // Depends on the primary screen of the platform the test runs on.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        TestAppContainer app;
        {
            ZorvikApp zorvik(app.platform());
            ZorvikMainWindow *window = zorvik.mainWindow();
            // Worked out with the window's own frame estimate and minimum size, not the constants
            // above.
            const QRect fitted = fittedWindowRect(available, window->assumedFrame(), preferred,
                                                  window->minimumWindowSize());
            window->present();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->size(), fitted.size());
            // The toolbar lies within the content's 720-point minimum height.
            QVERIFY(window->splitter()->width() >= 1024
                    && window->toolbar()->height() + window->splitter()->height() >= 720);
            // The geometry set here is what closing stores.
            window->setGeometry(available.left() + 30, available.top() + 40, 1100, 820);
            window->close();
            // Stored as a normal placement, since the window was not maximised.
            QCOMPARE(storedWindowPlacement(app.settings),
                     std::optional(WindowPlacement{QRect(available.left() + 30, available.top() + 40, 1100, 820),
                                                   false}));
        }
        // A second application on the same container reads the settings the first one stored.
        ZorvikApp again(app.platform());
        again.mainWindow()->present();
        QVERIFY(QTest::qWaitForWindowExposed(again.mainWindow()));
        QCOMPARE(again.mainWindow()->geometry(),
                 QRect(available.left() + 30, available.top() + 40, 1100, 820));
    }

    void theWindowOpensMaximisedWhenItWasLeftSo()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        TestAppContainer app;
        const QRect normal(available.left() + 10, available.top() + 20, 1050, 800);
        // Stored before the application exists, so its start reads it.
        QVERIFY(storeWindowPlacement(app.settings, {normal, true}));
        ZorvikApp zorvik(app.platform());
        ZorvikMainWindow *window = zorvik.mainWindow();
        window->present();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->isMaximized());
        // While maximised, the window still keeps the remembered normal rectangle.
        QCOMPARE(window->normalGeometry(), normal);
        window->close();
        // Closing a maximised window stores its normal rectangle with the flag set, unchanged from
        // the start.
        QCOMPARE(storedWindowPlacement(app.settings), std::optional(WindowPlacement{normal, true}));
    }

    void aWindowLeftOffEveryScreenOpensFitted()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        TestAppContainer app;
        // Far off every screen and maximised, so the start must fall back.
        QVERIFY(storeWindowPlacement(app.settings, {QRect(-9000, -9000, 1200, 800), true}));
        ZorvikApp zorvik(app.platform());
        ZorvikMainWindow *window = zorvik.mainWindow();
        const QRect fitted =
            fittedWindowRect(available, window->assumedFrame(), preferred, window->minimumWindowSize());
        window->present();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The fallback drops the maximised flag.
        QVERIFY(!window->isMaximized());
        QCOMPARE(window->size(), fitted.size());
        // Only the overlap with the available area is checked, not an exact position.
        QVERIFY(available.intersects(window->geometry()));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
