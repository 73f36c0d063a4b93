// The tray icon's panel and what happens without a tray.
#include "app/menu_bar_panel.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/single_instance.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/screenshot.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zorvik;

namespace {

QAction *windowMenuAction(ZorvikMainWindow *window, const QString &identifier)
{
    for (QAction *menu : window->menuBar()->actions())
        if (menu->menu())
            for (QAction *action : menu->menu()->actions())
                if (action->objectName() == identifier)
                    return action;
    return nullptr;
}

} // namespace

class MenuBarExtraTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        PrivacyPreferences::shared().setEnabled(false);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void withoutATrayTheSummaryIsAWindowOfTheWindowMenu()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform(), ScreenFactory(), nullptr, false);
        QVERIFY(!zorvik.menuBarExtra().hasTray());
        QAction *summary = windowMenuAction(zorvik.mainWindow(), QStringLiteral("command-summary"));
        QVERIFY(summary);
        summary->trigger();
        MenuBarPanel *panel = zorvik.menuBarExtra().panel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(!panel->windowFlags().testFlag(Qt::Popup));
        QCOMPARE(panel->width(), MenuBarPanel::panelWidth);
        QVERIFY(!zorvik.mainWindow()->isVisible());
        panel->openButton()->click();
        QVERIFY(zorvik.mainWindow()->isVisible());
        // Without a tray, closing the main window ends the application.
        // Quitting ends the application's loop with 0; the safety timer would end it with 7.
        QTimer::singleShot(0, zorvik.mainWindow(), &QWidget::close);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!zorvik.mainWindow()->isVisible());
    }

    void aLaterLaunchBringsTheClosedWindowBack()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform(), ScreenFactory(), nullptr, true);
        QSignalSpy links(&zorvik, &ZorvikApp::inboundLink);
        QVERIFY(!zorvik.mainWindow()->isVisible());
        zorvik.receive({std::nullopt, QByteArray()});
        QVERIFY(zorvik.mainWindow()->isVisible());
        QCOMPARE(links.size(), 0);
        zorvik.mainWindow()->close();
        zorvik.receive({QStringLiteral("zorvik://prehled"), QByteArray("t")});
        QVERIFY(zorvik.mainWindow()->isVisible());
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().first().toString(), QStringLiteral("zorvik://prehled"));
    }

    void panelLooksFinished()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma s.r.o."), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths));
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        for (const bool dark : {false, true}) {
            desktop.set(dark, false);
            for (const bool largest : {false, true}) {
                VessaTextPreferences::shared().setSize(largest ? VessaTextSize::Largest : VessaTextSize::Standard);
                PrivacyPreferences::shared().setEnabled(largest);
                MenuBarPanel panel(app.environment(), [] {}, [] {}, true);
                panel.fitHeight();
                panel.show();
                QVERIFY(QTest::qWaitForWindowExposed(&panel));
                QTest::qWait(30);
                test::saveScreenshot(&panel, QStringLiteral("menu-bar-panel-%1%2")
                                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                      largest ? QStringLiteral("-private-largest") : QString()));
            }
        }
    }
};

QTEST_MAIN(MenuBarExtraTest)
#include "tst_menu_bar_extra.moc"
