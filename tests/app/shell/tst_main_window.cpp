/*
 * Tests the main window and the app object around it, using widgets shown on screen. Most tests
 * build a TestAppContainer, then either a ZorvikMainWindow on its environment or a ZorvikApp on
 * its platform, which holds its own window and commands. Navigation, accounts and sync go through
 * the container, and each test checks what the window shows in response. Text size and privacy are
 * shared preferences that outlive a test, so cleanup resets them. Tests with worker threads hold
 * the pool with PoolHold so a screen can be left, or an account switched, before a worker's result
 * lands.
 */
#include "app/about_zorvik_window.h"
#include "core/accounts/history_import_period.h"
#include "app/vur_app_services.h"
#include "app/zorvik_app.h"
#include "app/zorvik_commands.h"
#include "app/zorvik_main_window.h"
#include "app/window_placement.h"
#include "ui/accounts/sync_control.h"
#include "ui/accounts/sync_toolbar_group.h"
#include "core/accounts/token_settings_model.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/kit/undo_manager.h"
#include "core/history/vur_history_store.h"
#include "core/movement_screen/movements_screen_model.h"
#include "support/app/test_app_container.h"
#include "support/transaction_builder.h"
#include "support/worker_hold.h"
#include "ui/movements/movements_view.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/worker_hold.h"
#include "support/ui/screenshot.h"
#include "support/ui/sync_widgets.h"
#include "support/ui/retired_screens.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_text_preferences.h"
#include "core/accounts/vur_sync_service.h"
#include "ui/design/privacy_preferences.h"
#include "ui/accounts/account_texts.h"
#include "ui/shell/dashboard_sidebar.h"
#include "ui/shell/dashboard_sidebar_row.h"
#include "ui/shell/privacy_notice.h"
#include "ui/shell/section_area.h"
#include "ui/accounts/account_editor.h"
#include "ui/design/vessa_button.h"
#include "ui/overview/vur_welcome_card.h"
#include "ui/subscriptions/subscription_list_row.h"
#include "ui/subscriptions/subscriptions_screen.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QSplitter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolBar>

using namespace zorvik;
using S = DashboardSection;

namespace {

// Scans every top-level widget, so a second main window would be counted wherever it came from.
QList<ZorvikMainWindow *> mainWindows()
{
    QList<ZorvikMainWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<ZorvikMainWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

// Each call gets a fresh id, "Nájem" and 9800, marked Inbound. Only its presence is checked, to
// see whether a pending request survives an account change.
QRPrefillRequest someQRRequest()
{
    return QRPrefillRequest{QUuid::createUuid(), std::nullopt, QStringLiteral("Nájem"), Decimal::fromInt(9800),
                            QRPrefillRequest::Source::Inbound, std::nullopt};
}

// The smallest and the largest text, as the column "size".
void textSizeRows()
{
    // The size is stored as an int, and tests cast it back to VessaTextSize before applying it.
    QTest::addColumn<int>("size");
    QTest::newRow("standard") << int(VessaTextSize::Standard);
    QTest::newRow("largest") << int(VessaTextSize::Largest);
}

// Every height a widget takes, as it takes it.
class HeightLog : public QObject {
public:
    // Heights are appended in the order the resize events arrive.
    explicit HeightLog(QWidget *widget) { widget->installEventFilter(this); }
    QList<int> heights;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            heights.append(static_cast<QResizeEvent *>(event)->size().height());
        // Returning false lets each resize reach the widget, so logging never changes the layout.
        return false;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Privacy and text size are shared preferences, so a test that changes them would otherwise
    // carry the change into the next test.
    void cleanup()
    {
        PrivacyPreferences::shared().setEnabled(false);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void startsAtItsSizeAndKeepsItsMinimums()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        ZorvikMainWindow *window = zorvik.mainWindow();
        // The window has this size from construction, before it is shown.
        QCOMPARE(window->size(), QSize(1280, 900));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->sidebar()->width(), 230);

        // Below the content's minimum the window stops where the screen ends and the
        // content scrolls instead of shrinking.
        window->resize(600, 400);
        QApplication::processEvents();
        // At 600 × 400 the splitter still keeps at least 1024 wide, and together with the toolbar
        // at least 720 high.
        QVERIFY(window->splitter()->width() >= 1024);
        QVERIFY(window->toolbar()->height() > 0);
        QVERIFY(window->toolbar()->height() + window->splitter()->height() >= 720);
        const QSize room = window->screen()->availableGeometry().size();
        // The minimum the window applies is minimumWindowSize, and it must fit in the screen's
        // available area, so the window can always be placed whole.
        QCOMPARE(window->minimumWindowSize(), window->minimumSize());
        QVERIFY(window->minimumSize().width() <= room.width() && window->minimumSize().height() <= room.height());
        auto *content = qobject_cast<QScrollArea *>(window->centralWidget());
        QVERIFY(content);
        QCOMPARE(content->widget(), window->splitter());

        window->resize(1600, 1000);
        QApplication::processEvents();
        // Sizes outside the sidebar's range are clamped: asking for 600 gives 280, and asking for
        // 50 gives 220.
        window->splitter()->setSizes({600, 1000});
        QCOMPARE(window->sidebar()->width(), 280);
        window->splitter()->setSizes({50, 1550});
        QCOMPARE(window->sidebar()->width(), 220);

        // The synchronisation controls sit at the toolbar's trailing end.
        const QList<QAction *> toolbarItems = window->toolbar()->actions();
        // The last toolbar action's widget is the sync group, and the toolbar cannot be dragged
        // elsewhere.
        QCOMPARE(window->toolbar()->widgetForAction(toolbarItems.last()), window->syncToolbarGroup());
        QVERIFY(!window->toolbar()->isMovable());
    }

    // The toolbar lies within the content's 720-point minimum, so the window with its frame
    // and menu bar fits a 1280 × 800 screen whole, at every text size.
    void aWindowAtItsMinimumHeightDoesNotScroll_data() { textSizeRows(); }
    void aWindowAtItsMinimumHeightDoesNotScroll()
    {
        QFETCH(int, size);
        VessaTextPreferences::shared().setSize(VessaTextSize(size));
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        ZorvikMainWindow *window = zorvik.mainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The menu bar's height is counted only when the window shows a visible menu widget, so
        // the content gets exactly 720.
        const int menu = window->menuWidget() && window->menuWidget()->isVisible() ? window->menuWidget()->height() : 0;
        window->resize(1280, 720 + menu);
        QApplication::processEvents();
        auto *content = qobject_cast<QScrollArea *>(window->centralWidget());
        QVERIFY(content);
        // The scroll range updates after layout, and a maximum of 0 means there is nothing to
        // scroll.
        QTRY_COMPARE(content->verticalScrollBar()->maximum(), 0);
        QCOMPARE(window->toolbar()->height() + window->splitter()->height(), 720);
        // estimatedWindowFrame stands in for the frame and title bar, and together with the window
        // they must fit 800 pixels.
        QVERIFY(window->height() + estimatedWindowFrame.top() + estimatedWindowFrame.bottom() <= 800);
        test::saveScreenshot(window, QStringLiteral("main-window-1280x800-%1").arg(QTest::currentDataTag()));
    }

    // The sync button's text changes as a run starts, ends and counts down; the toolbar, and
    // with it everything below it, keeps its height all the way.
    void toolbarKeepsItsHeightThroughASync_data() { textSizeRows(); }
    void toolbarKeepsItsHeightThroughASync()
    {
        QFETCH(int, size);
        VessaTextPreferences::shared().setSize(VessaTextSize(size));
        TestAppContainer app;
        // One account is added, so the sync button has something to run.
        VurSyncService *sync = app.services().sync();
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        QToolBar *toolbar = window.toolbar();
        SyncToolbarGroup *group = window.syncToolbarGroup();
        SyncControl *control = group->control();
        QCOMPARE(control->text(), QStringLiteral("Synchronizovat"));
        const int height = toolbar->height();
        // From here on, every resize of the toolbar is recorded, and each must equal the first
        // height.
        const HeightLog log(toolbar);
        // What the toolbar takes from the group, measured as soon as a label changes: before
        // a layout pass, which can hide or keep a jump depending on the order it runs in.
        const auto measure = [group] {
            return std::max(group->sizeHint().height(), group->minimumSizeHint().height());
        };
        // Every measure taken later must equal this one.
        const int groupHeight = measure();
        QList<int> measures;
        // probe is the context of the three connections, so they end with this function, before
        // the locals they capture by reference go away.
        QObject probe;
        for (auto signal : {&VurSyncService::isSyncRunningChanged, &VurSyncService::nextRequestAtChanged,
                            &VurSyncService::stateChanged})
            connect(sync, signal, &probe, [&] { measures.append(measure()); });

        // The click lands on the control's centre, after checking nothing covers that point, so it
        // goes through as a user's would.
        const QPoint at = control->mapTo(&window, control->rect().center());
        QCOMPARE(window.childAt(at), control);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(sync->isSyncRunning());
        QCOMPARE(control->text(), QStringLiteral("Načítám…"));
        // Only the layouts move on; the run waits for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(toolbar->height(), height);

        QVERIFY(synctest::waitForRunEnd(app));
        QApplication::processEvents();
        QVERIFY2(control->text().startsWith(QStringLiteral("Zkus za ")), qPrintable(control->text()));
        QCOMPARE(toolbar->height(), height);
        // Through the countdown, a second at a time, back to "Synchronizovat".
        for (int second = 0; second < 60 && !control->isEnabled(); ++second) {
            synctest::tick(app, &window);
            measures.append(measure());
            QApplication::processEvents();
            QCOMPARE(toolbar->height(), height);
        }
        QCOMPARE(control->text(), QStringLiteral("Synchronizovat"));
        // Each measure taken on a signal or a tick equals the first, so no label ever asked the
        // toolbar for more height.
        for (int measured : measures)
            QCOMPARE(measured, groupHeight);
        for (int taken : log.heights)
            QCOMPARE(taken, height);
    }

    void screensGetTheWindowsOwnEnvironment()
    {
        TestAppContainer app;
        ViewEnvironment seen;
        ScreenFactory factory;
        // The entry records the environment the Overview screen is built with. Overview is built
        // while the window is constructed, so seen is filled by the next line.
        factory.setEntry(S::Overview, [&seen](const ViewEnvironment &environment, QWidget *parent) {
            seen = environment;
            return new QLabel(parent);
        });
        ZorvikMainWindow window(app.environment(), factory);
        // Screens get a copy of the container's environment, with usesGlobalSync set and the
        // window's own undo manager in place of the container's. The sync service is the same one,
        // and the container's own environment keeps usesGlobalSync false.
        QVERIFY(seen.usesGlobalSync);
        QVERIFY(seen.undoManager);
        QCOMPARE(seen.undoManager, window.undoManager());
        QVERIFY(seen.undoManager != &app.undoManager);
        QCOMPARE(seen.sync, app.services().sync());
        QVERIFY(!app.environment().usesGlobalSync);
    }

    // The welcome card's button and a subscription row's default accessibility action
    // open their sheets over the main window.
    void screensOpenTheirSheetsOverTheWindow()
    {
        TestAppContainer app;
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *welcome = window.sectionArea()->currentScreen()->findChild<VurWelcomeCard *>();
        QVERIFY(welcome);
        // The welcome card's button opens the account editor.
        welcome->button()->click();
        QVERIFY(welcome->editor());
        // The editor's parent is the window itself, not the card.
        QCOMPARE(welcome->editor()->parentWidget(), &window);
        QVERIFY(welcome->editor()->isVisible());
        welcome->editor()->reject();
        // editor() turns null only after the event loop runs, so it is checked with QTRY.
        QTRY_VERIFY(!welcome->editor());

        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // Three months of history gives the subscriptions screen rows to show.
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths));
        app.navigation.setSelection(S::Subscriptions);
        auto *screen = qobject_cast<SubscriptionsScreen *>(window.sectionArea()->currentScreen());
        QVERIFY(screen);
        QTRY_VERIFY(!screen->rows().isEmpty());
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(screen->rows().first());
        QVERIFY(row && row->actionInterface());
        // The default press action of the first row's accessible interface opens the row's detail,
        // just as clicking the row would.
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(screen->detail());
        QCOMPARE(screen->detail()->parentWidget()->window(), &window);
        QVERIFY(screen->detail()->isVisible());
        // editing holds the first row's entry id with false.
        QCOMPARE(screen->editing(), (SubscriptionDetailRequest{screen->rows().first()->entry().id, false}));
        screen->detail()->reject();
        QTRY_VERIFY(!screen->detail());
    }

    // A section whose figures come from a worker, left through the sidebar before they
    // land: the screen goes, and its figures landing later touch nothing.
    void sectionsLeftBeforeTheirFiguresAreSafe_data()
    {
        QTest::addColumn<int>("section");
        QTest::newRow("reports") << int(S::Reports);
        QTest::newRow("currencies") << int(S::Currencies);
        QTest::newRow("subscriptions") << int(S::Subscriptions);
    }
    void sectionsLeftBeforeTheirFiguresAreSafe()
    {
        QFETCH(int, section);
        TestAppContainer app;
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths));
        // Workers are left idle after the sync, so the only pending work is what the section
        // starts.
        waitForWorkers();
        QApplication::processEvents();

        // No turn of the event loop while the pool is held: painting waits for the pool too.
        // From its sidebar row when its group is open, else as the palette chooses it.
        const auto open = [&](S chosen) {
            if (DashboardSidebarRow *row = window.sidebar()->row(chosen))
                row->click();
            else
                app.navigation.setSelection(chosen);
        };
        // From here to letGo no worker runs, so the section's figures are still pending when the
        // screen is left.
        PoolHold hold;
        open(S(section));
        QPointer<QWidget> opened = window.sectionArea()->currentScreen();
        QVERIFY(opened);
        QVERIFY(app.navigation.selection() == S(section));
        open(S::Overview);
        // Once Overview is chosen, the left screen is retired. Deleting retired screens here lets
        // the QPointer show it is gone before its figures land.
        deleteRetiredScreens();
        QVERIFY(!opened);
        // Only now do the workers finish. Their results arrive with no screen to receive them, and
        // Overview must still be selected.
        hold.letGo();
        waitForWorkers();
        QApplication::processEvents();
        QVERIFY(app.navigation.selection() == S::Overview);
        QVERIFY(window.sectionArea()->currentScreen());
    }

    void titleAndNoticeFollowPrivacyAndTheActiveAccount()
    {
        TestAppContainer app;
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        // With no account, the title is the app's name and the notice is hidden.
        QCOMPARE(window.windowTitle(), QStringLiteral("Zorvik"));
        QVERIFY(!window.privacyNotice()->isVisible());

        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // The title follows the active account's name, including after a rename.
        QCOMPARE(window.windowTitle(), QStringLiteral("Firma"));
        QVERIFY(accounts->rename(accounts->registry()->active()->id, QStringLiteral("Domácnost")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Domácnost"));

        PrivacyPreferences::shared().setEnabled(true);
        // With privacy on, the account name is hidden behind the app's name and the notice shows.
        QCOMPARE(window.windowTitle(), QStringLiteral("Zorvik"));
        QVERIFY(window.privacyNotice()->isVisible());
        QCOMPARE(window.privacyNotice()->objectName(), QStringLiteral("privacy-notice"));
        // Above every screen, the settings screen too.
        app.navigation.setSelection(S::Settings);
        QVERIFY(window.privacyNotice()->isVisible());
        QVERIFY(window.privacyNotice()->geometry().bottom() < window.sectionArea()->geometry().top());

        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(!window.privacyNotice()->isVisible());
        // Turning privacy off brings back the current name, which is the renamed one.
        QCOMPARE(window.windowTitle(), QStringLiteral("Domácnost"));
    }

    void anotherAccountRebuildsTheScreenAndClearsRequestsButARenameDoesNot()
    {
        TestAppContainer app;
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        app.navigation.setSelection(S::Taxes);
        // One short wait lets the selection build its screen before it is captured.
        QTest::qWait(1);
        QPointer<QWidget> screen = window.sectionArea()->currentScreen();
        app.navigation.setPendingQRRequest(someQRRequest());
        app.navigation.setPendingSettingsPane(SettingsPane::Data);

        // A rename keeps the same screen and the pending QR request.
        QVERIFY(accounts->rename(accounts->registry()->active()->id, QStringLiteral("Firma s.r.o.")));
        QTest::qWait(20);
        QCOMPARE(window.sectionArea()->currentScreen(), screen.data());
        QVERIFY(app.navigation.pendingQRRequest());

        // Adding another account rebuilds the screen for the same section. The old screen is
        // deleted and the QR request is cleared, but the pending settings pane is kept.
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QTRY_VERIFY(!screen);
        QCOMPARE(window.sectionArea()->currentScreen()->objectName(), QStringLiteral("screen-taxes"));
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Taxes));
        QVERIFY(!app.navigation.pendingQRRequest());
        QCOMPARE(app.navigation.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Data));
    }

    // With the history read on a worker, a switch shows no row of either account until the
    // read lands, then the rows of the account chosen last.
    void switchingShowsTheRowsOfTheAccountChosenLast_data()
    {
        QTest::addColumn<QList<int>>("choices"); // 1: the second account, 0: the first
        QTest::newRow("to the second") << QList<int>{1};
        QTest::newRow("there and back") << QList<int>{1, 0};
    }

    void switchingShowsTheRowsOfTheAccountChosenLast()
    {
        QFETCH(QList<int>, choices);
        TestAppContainer app;
        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        const QUuid first = accounts->registry()->active()->id;
        QUuid second;
        for (const LocalVurAccount &account : accounts->registry()->accounts())
            if (account.id != first)
                second = account.id;
        // The container is stopped before the history file is opened directly below.
        app.stop();
        const QList<QUuid> ids = {first, second};
        const QList<QStringList> rows = {{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")},
                                         {QStringLiteral("b1"), QStringLiteral("b2")}};
        {
            // a1 to a3 are stored for the first account and b1 to b2 for the second, dated one,
            // two and three days back. activate chooses which account each statement is stored
            // under.
            VurHistoryStore store(false, app.dataPath(QStringLiteral("VurHistory.sqlite")));
            for (int a = 0; a < 2; ++a) {
                VurStatement statement;
                statement.account.accountID = a == 0 ? QStringLiteral("2900123456") : QStringLiteral("2900654321");
                statement.account.bankID = QStringLiteral("2010");
                statement.account.currency = QStringLiteral("CZK");
                statement.account.closingBalance = Decimal::fromInt(1000);
                for (int i = 0; i < rows[a].size(); ++i)
                    statement.transactions.append(TransactionBuilder(rows[a][i])
                                                      .date(app.clock.now().addingSeconds(-86400.0 * (i + 1)))
                                                      .amount("-100")
                                                      .counterpart(QStringLiteral("Obchod")));
                store.activate(ids[a], std::nullopt);
                store.storeStatement(statement, app.clock.now(), std::nullopt);
            }
        }
        VurAppPlatform platform = app.platform();
        // With this flag, history is read on a worker, which the pool hold below can stall.
        platform.readsHistoryInBackground = true;
        ZorvikApp zorvik(platform);
        ZorvikMainWindow *window = zorvik.mainWindow();
        window->show();
        zorvik.navigation().setSelection(S::Transactions);
        // The movements view is either the current screen itself or a child of it.
        const auto movements = [window]() -> MovementsView * {
            QWidget *screen = window->sectionArea()->currentScreen();
            auto *view = qobject_cast<MovementsView *>(screen);
            return view ? view : screen ? screen->findChild<MovementsView *>() : nullptr;
        };
        // Gives nullopt while there is no view or it is still indexing, otherwise the row ids
        // sorted, so row order does not matter.
        const auto shownRows = [movements]() -> std::optional<QStringList> {
            MovementsView *view = movements();
            if (!view || view->model()->browser().isIndexing())
                return std::nullopt;
            QStringList shown = view->model()->rowIDs();
            shown.sort();
            return shown;
        };
        // The first account starts active, so its three rows show first.
        QTRY_COMPARE_WITH_TIMEOUT(shownRows(), std::optional<QStringList>(rows[0]), 30000);

        {
            // The event loop does not turn while the pool is held: painting needs the pool too.
            PoolHold hold;
            // While the read is held, each select leaves sync with no account and shows no rows at
            // all, not even the rows of the account just left.
            for (const int choice : choices) {
                QVERIFY(zorvik.services().accounts()->select(ids[choice]));
                QVERIFY(!zorvik.services().sync()->account());
                QVERIFY(shownRows().value_or(QStringList()).isEmpty());
            }
        }
        // After release, only the last choice's rows show. For "there and back" that is a1 to a3,
        // so a late read for the second account never replaces them.
        QTRY_COMPARE_WITH_TIMEOUT(shownRows(), std::optional<QStringList>(rows[choices.constLast()]), 30000);
        // The rows are checked once more after every worker is idle, so no later result can have
        // replaced them.
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(shownRows(), std::optional<QStringList>(rows[choices.constLast()]));
    }

    void showingTheWindowLooksAtTheKeychainAgain()
    {
        TestAppContainer app;
        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        TokenSettingsModel *token = app.services().tokenSettings();
        QVERIFY(token->hasToken());
        // Gone behind the model's back, as when the keyring is edited elsewhere.
        accounts->registry()->deleteToken(accounts->registry()->active()->id);
        QVERIFY(token->hasToken());

        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        // Showing the window makes the model check again and find the token gone.
        QVERIFY(!token->hasToken());
    }

    void theMenusCarryTheApplicationsCommands()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        QMenuBar *bar = zorvik.mainWindow()->menuBar();
        QStringList titles;
        // There are six top-level menus, in this order.
        for (QAction *menu : bar->actions())
            titles.append(menu->text());
        QCOMPARE(titles, (QStringList{QStringLiteral("Zorvik"), QStringLiteral("Úpravy"), QStringLiteral("Zobrazení"),
                                      QStringLiteral("Přejít"), QStringLiteral("Okno"), QStringLiteral("Nápověda")}));
        QStringList application;
        // The first menu's items are listed without separators.
        for (QAction *item : bar->actions().first()->menu()->actions()) {
            if (!item->isSeparator())
                application.append(item->text());
        }
        QCOMPARE(application,
                 (QStringList{QStringLiteral("O Zorvik"), QStringLiteral("Nastavení…"), QStringLiteral("Ukončit")}));

        ZorvikCommands &commands = zorvik.commands();
        QCOMPARE(commands.settingsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
        QCOMPARE(commands.openMainAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
        QCOMPARE(commands.quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        // The fifth menu holds the command that brings the main window forward.
        QVERIFY(bar->actions().at(4)->menu()->actions().contains(commands.openMainAction()));
        // No command makes a new window.
        for (QAction *action : zorvik.mainWindow()->findChildren<QAction *>())
            QVERIFY(action->shortcut() != QKeySequence(QKeySequence::New));
        for (QAction *action : commands.findChildren<QAction *>())
            QVERIFY(action->shortcut() != QKeySequence(QKeySequence::New));
    }

    void openingAgainNeverMakesASecondWindow()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        // Triggering twice still leaves exactly one main window among all top-level widgets.
        zorvik.commands().openMainAction()->trigger();
        zorvik.commands().openMainAction()->trigger();
        QCOMPARE(mainWindows().size(), 1);
        QVERIFY(zorvik.mainWindow()->isVisible());

        // No About window exists before its command first runs.
        QVERIFY(!zorvik.aboutWindow());
        zorvik.commands().aboutAction()->trigger();
        QPointer<AboutZorvikWindow> about = zorvik.aboutWindow();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("O Zorvik"));
        // In the middle of the main window's screen, not at its corner; the title bar it is
        // given may shift it by half its height.
        const QPoint middle = zorvik.mainWindow()->screen()->availableGeometry().center();
        // The allowed distance from the centre of the available area is the estimated title-bar
        // height.
        QVERIFY2((about->geometry().center() - middle).manhattanLength() <= estimatedWindowFrame.top(),
                 qPrintable(QStringLiteral("%1,%2").arg(about->x()).arg(about->y())));
        about->close();
        zorvik.commands().aboutAction()->trigger();
        // Closing keeps the same object, and the command shows it again instead of building
        // another.
        QCOMPARE(zorvik.aboutWindow(), about.data());
        QVERIFY(about->isVisible());
        // Closing the About window never ends the application; closing the main one does.
        QVERIFY(!about->testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(zorvik.mainWindow()->testAttribute(Qt::WA_QuitOnClose));
        // An empty second argument shows "—" in the parentheses.
        QCOMPARE(AboutZorvikWindow::versionText(QStringLiteral("0.1.0"), QString()), QStringLiteral("Verze 0.1.0 (—)"));
    }

    // Esc closes the About window as it closes a sheet, Ctrl+W as it closes a window; the
    // same window comes back from the command and closes so again.
    void theAboutWindowClosesOnItsKeys_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void theAboutWindowClosesOnItsKeys()
    {
        QFETCH(QKeySequence, key);
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        zorvik.presentMainWindow();
        // The loop runs twice, so the window brought back after closing answers the key again.
        for (int opening = 1; opening <= 2; ++opening) {
            zorvik.commands().aboutAction()->trigger();
            AboutZorvikWindow *about = zorvik.aboutWindow();
            // The window must be active so the key sequence reaches it.
            QVERIFY(QTest::qWaitForWindowActive(about));
            QTest::keySequence(about->windowHandle(), key);
            QVERIFY2(!about->isVisible(), qPrintable(QStringLiteral("opening %1").arg(opening)));
            QVERIFY(zorvik.mainWindow()->isVisible());
        }
    }

    void settingsComesForwardWhileAGuardHoldsTheSwitch()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        DashboardNavigation &navigation = zorvik.navigation();
        // held stays empty until the guard captures a navigation action.
        DashboardNavigation::Action held;
        const QUuid owner = QUuid::createUuid();
        navigation.installTransitionGuard(owner, [&held](DashboardNavigation::Action action) {
            held = std::move(action);
        });
        QVERIFY(!zorvik.mainWindow()->isVisible());

        // The command shows the window at once, but the guard takes the switch, so Overview stays
        // selected and held is filled.
        zorvik.commands().settingsAction()->trigger();
        QVERIFY(zorvik.mainWindow()->isVisible());
        QCOMPARE(navigation.selection(), OptionalDashboardSection(S::Overview));
        QVERIFY(held);

        // The guard is released before the held action runs, so the switch to Settings goes
        // through.
        navigation.releaseTransitions(owner);
        held();
        QCOMPARE(navigation.selection(), OptionalDashboardSection(S::Settings));
        QCOMPARE(zorvik.mainWindow()->sectionArea()->currentScreen()->objectName(), QStringLiteral("screen-settings"));
    }

    void editCommandsFollowTheWindowsUndoManager()
    {
        TestAppContainer app;
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        QAction *undo = window.undoAction();
        QAction *redo = window.redoAction();
        QCOMPARE(undo->text(), QStringLiteral("Zpět"));
        // With nothing registered, both commands start disabled.
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());

        int value = 1;
        std::function<void()> registerStep;
        // Each step registers an undo that restores the previous value and registers itself again.
        // Done during an undo, that registration becomes the redo. The action name is added to
        // both commands' texts.
        registerStep = [&] {
            const int previous = value;
            window.undoManager()->registerUndo(&window, [&, previous] {
                value = previous;
                registerStep();
                return true;
            });
            window.undoManager()->setActionName(QStringLiteral("změnu kategorie"));
        };
        registerStep();
        value = 2;
        QCOMPARE(undo->text(), QStringLiteral("Zpět změnu kategorie"));
        QVERIFY(undo->isEnabled());

        undo->trigger();
        QCOMPARE(value, 1);
        // With one step undone there is nothing left to undo, and redo carries the same name.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("Znovu změnu kategorie"));
        QVERIFY(redo->isEnabled());
    }

    // Larger text widens the sidebar up to its maximum, so no title is cut beside its
    // badge ("Ke kontrole" beside the count of a year's findings); back at the standard
    // size it returns to its ideal width.
    void theSidebarsTitlesStayWholeAtTheLargestText()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::twelveMonths));
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.resize(1440, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The text size changes after the window is shown, so the sidebar must widen while it is
        // on screen.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        // The review's count comes from a worker: the badge shows once it has landed.
        settleLoopAndWorkers();
        QCOMPARE(window.sidebar()->width(), ZorvikMainWindow::sidebarMaximumWidth);
        bool review = false;
        for (DashboardSidebarRow *row : window.sidebar()->findChildren<DashboardSidebarRow *>()) {
            if (!row->isVisible())
                continue;
            auto *title = qobject_cast<ElidedLabel *>(row->titleLabel());
            QVERIFY(title);
            // A title equal to its full text shows the label did not elide it.
            QCOMPARE(title->text(), title->fullText());
            if (row->section() == S::Review) {
                review = true;
                QVERIFY(row->badge() && row->badge()->isVisible());
            }
        }
        // The review row must have been among the visible rows, so its badge was actually checked.
        QVERIFY(review);
        test::saveScreenshot(&window, QStringLiteral("main-window-sidebar-largest"));
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        QApplication::processEvents();
        // Back at the standard size, the sidebar returns to its initial width.
        QCOMPARE(window.sidebar()->width(), ZorvikMainWindow::sidebarInitialWidth);
    }

    // Every section is reachable and shows its own screen, also after a year of history,
    // in both appearances and at the largest text size with privacy on.
    void everySectionShowsItsScreenAfterAYearOfHistory()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::twelveMonths));
        // More than 100 transactions confirms that twelve months of history are loaded.
        QVERIFY(app.services().sync()->transactions().size() > 100);
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::saveScreenshot(&window, QStringLiteral("main-window-overview-light"));
        // set with true as its first argument switches the fixed desktop appearance to dark.
        desktop.set(true, false);
        QTest::qWait(30);
        test::saveScreenshot(&window, QStringLiteral("main-window-overview-dark"));

        PrivacyPreferences::shared().setEnabled(true);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        for (const bool dark : {false, true}) {
            desktop.set(dark, false);
            for (const S section : allDashboardSections()) {
                app.navigation.setSelection(section);
                // Each section's screen is named "screen-" followed by the section's raw value,
                // which shows the right screen was built.
                QCOMPARE(window.sectionArea()->currentScreen()->objectName(),
                         QStringLiteral("screen-") + dashboardSectionRawValue(section));
                // Nested layouts settle over a few passes of the event loop.
                QTest::qWait(30);
                test::saveScreenshot(&window, QStringLiteral("main-window-%1-%2-private-largest")
                                                  .arg(dashboardSectionRawValue(section),
                                                       dark ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
