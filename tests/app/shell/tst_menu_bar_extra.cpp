// The tray icon's panel and what happens without a tray.
#include "app/menu_bar_panel.h"
#include "app/window_placement.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/single_instance.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/screenshot.h"
#include "support/worker_hold.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/menu_bar_dashboard.h"
#include "ui/overview/overview_card_parts.h"
#include "ui/overview/subscription_alert_row.h"
#include "core/kit/prague_day_tick.h"
#include "core/overview/menu_bar_figures_model.h"
#include "core/overview/demo_dashboard_data.h"
#include "foundation/money_format.h"

#include <QAction>
#include <memory>
#include <QApplication>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QScreen>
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

// A synchronised account and summary figures of its own made on a worker, landed once.
std::unique_ptr<MenuBarFiguresModel> figuresOnAWorker(TestAppContainer &app)
{
    if (!app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA)
        || !runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths))
        return nullptr;
    DerivedValueSignals::setSynchronousEverywhere(false);
    auto figures = std::make_unique<MenuBarFiguresModel>(app.services().sync(), app.services().transferExclusions(),
                                                         &app.clock, DerivedValue<MenuBarFigures>::Mode::concurrent);
    // The month comes first, its alert after it.
    if (!QTest::qWaitFor(
            [&] { return figures->figures().shown.mode == DashboardDataMode::Live && figures->hasCurrentAlerts(); }))
        return nullptr;
    return figures;
}

// Two synchronised accounts, the first one shown again.
struct TwoAccounts {
    QUuid first;
    QUuid second;
};

std::optional<TwoAccounts> twoSyncedAccounts(TestAppContainer &app)
{
    const QUuid first = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
    if (first.isNull() || !app.runSync())
        return std::nullopt;
    const QUuid second = app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
    if (second.isNull() || !app.runSync() || !app.services().accounts()->select(first))
        return std::nullopt;
    return TwoAccounts{first, second};
}

// One account with three months of history synchronised.
bool threeSyncedMonths(TestAppContainer &app)
{
    return app.services().accounts()->add(QStringLiteral("Firma s.r.o."), TestAppContainer::tokenA)
           && runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths);
}

// The summary's figures, alert included, as a direct computation makes them of what is
// shown now.
MenuBarFigures figuresNow(TestAppContainer &app)
{
    MenuBarInputs inputs = MenuBarFiguresModel::inputs(*app.services().sync(), app.clock.now());
    inputs.withAlerts = true;
    return MenuBarFigures::make(inputs);
}

// A shown panel, as the tray opens it, counting what its buttons ask for.
struct OpenPanel {
    explicit OpenPanel(TestAppContainer &app)
        : panel(app.environment(), [this] { ++opened; }, [this] { ++quits; }, false, app.services().menuBarFigures())
    {
        panel.fitHeight();
        panel.show();
    }
    MenuBarDashboard *dashboard() const { return panel.dashboard(); }
    QStringList texts() const { return panel.dashboard()->texts(); }

    int opened = 0;
    int quits = 0;
    MenuBarPanel panel;
};

} // namespace

class MenuBarExtraTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        DerivedValueSignals::setSynchronousEverywhere(false);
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
        // In the middle of the screen, not at its corner.
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((panel->geometry().center() - middle).manhattanLength() <= estimatedWindowFrame.top());
        // The same summary as the tray's popup.
        QVERIFY(panel->dashboard());
        QVERIFY(panel->dashboard()->texts().contains(QStringLiteral("Pro skutečná data si ulož token v Nastavení.")));
        QVERIFY(!zorvik.mainWindow()->isVisible());
        panel->openButton()->click();
        QVERIFY(zorvik.mainWindow()->isVisible());
        // Asked for again while it is open (behind the main window), it stays and comes forward.
        summary->trigger();
        QCOMPARE(zorvik.menuBarExtra().panel(), panel);
        QVERIFY(panel->isVisible());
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
        QVERIFY(!zorvik.mainWindow()->isVisible());
        zorvik.receive({std::nullopt, QByteArray()});
        QVERIFY(zorvik.mainWindow()->isVisible());
        zorvik.mainWindow()->close();
        // A link comes forward only when it is accepted.
        zorvik.receive({QStringLiteral("zorvik://prehled"), QByteArray("t")});
        QVERIFY(!zorvik.mainWindow()->isVisible());
        zorvik.receive({QStringLiteral("zorvik://taxes"), QByteArray("t")});
        QVERIFY(zorvik.mainWindow()->isVisible());
        QCOMPARE(zorvik.navigation().selection(), OptionalDashboardSection(DashboardSection::Taxes));
    }

    void init() { DerivedValueSignals::setSynchronousEverywhere(true); }

    void withoutAnAccount()
    {
        TestAppContainer app;
        {
            OpenPanel open(app);
            const QStringList texts = open.texts();
            for (const char *expected :
                 {"Bez historie", "Vyber Vur účet", "— Kč", "Čeká na první sync",
                  "Nejdřív synchronizuj pohyby za tento měsíc",
                  "Tenhle účet ještě nemá uložené pohyby. Vyber účet v Nastavení a spusť Sync.",
                  "Pro skutečná data si ulož token v Nastavení."})
                QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
            QVERIFY(!texts.contains(QStringLiteral("Uložený účet")));
        }
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        OpenPanel open(app);
        QVERIFY(open.texts().contains(QStringLiteral("Token je připravený k synchronizaci.")));
        QVERIFY(open.texts().contains(QStringLiteral("Firma")));
    }

    // The stored month with the first alert, a price change before any renewal.
    void storedMonthAndTheFirstAlert()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths));
        OpenPanel open(app);
        const MenuBarFigures &figures = open.dashboard()->figures();
        QCOMPARE(figures.shown.mode, DashboardDataMode::Live);
        QCOMPARE(figures.shown.interval, dashboardPeriodInterval(DashboardPeriod::Month, app.clock.now()));
        const QStringList texts = open.texts();
        const VurAccount account = *app.services().sync()->account();
        QVERIFY(texts.contains(QStringLiteral("Uložený účet")));
        QVERIFY(texts.contains(formatMoney(account.closingBalance, account.currency)));
        QVERIFY(texts.contains(MenuBarTexts::monthHeader(figures.shown)));
        QVERIFY(texts.contains(formatMoney(figures.shown.totals.income, figures.shown.currency)));
        QVERIFY(texts.contains(formatMoney(figures.shown.totals.expenses, figures.shown.currency)));
        QVERIFY(texts.contains(QStringLiteral("Zůstatek je z Vur. Pohyby najdeš v hlavním okně.")));
        QVERIFY(!open.dashboard()->findChild<DemoBadge *>());
        QVERIFY(!figures.alertSet.isDemo);
        const QList<SubscriptionAlertRow *> rows = open.dashboard()->findChildren<SubscriptionAlertRow *>();
        if (figures.alertSet.alerts.isEmpty()) {
            QVERIFY(rows.isEmpty());
        } else {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first()->detailLabel()->text(), figures.alertSet.alerts.first().detail());
            const bool anyPrice = std::any_of(figures.alertSet.alerts.cbegin(), figures.alertSet.alerts.cend(),
                                              [](const SubscriptionAlert &a) { return a.isPriceChange(); });
            QCOMPARE(figures.alertSet.alerts.first().isPriceChange(), anyPrice);
        }
    }

    // A month without stored movements shows the demo month; the alert still comes from the history.
    void demoMonth()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths));
        OpenPanel open(app);
        app.clock.advance(40 * 86400);
        // Midnight as both clocks see it: the figures' and the panel's.
        app.services().menuBarFigures()->findChild<PragueDayTick *>()->check();
        open.dashboard()->findChild<PragueDayTick *>()->check();
        const MenuBarFigures &figures = open.dashboard()->figures();
        QCOMPARE(figures.shown.mode, DashboardDataMode::Demo);
        QVERIFY(open.dashboard()->findChild<DemoBadge *>());
        QVERIFY(open.texts().contains(formatMoney(
            decimalFromDouble(DemoDashboardData::figures(DashboardPeriod::Month).income), QStringLiteral("CZK"))));
        QVERIFY(!figures.alertSet.isDemo);
        QVERIFY(!open.texts().contains(MenuBarTexts::demoAlert));
    }

    // The kept figures follow every input the summary reads, as a direct computation gives them.
    void figuresFollowTheHistory_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("synchronised") << QStringLiteral("sync");
        QTest::newRow("a month later") << QStringLiteral("later");
        QTest::newRow("another account, nothing stored") << QStringLiteral("switch");
        QTest::newRow("back to the synchronised account") << QStringLiteral("back");
    }

    void figuresFollowTheHistory()
    {
        QFETCH(QString, step);
        TestAppContainer app;
        VurAccountsModel *accounts = app.services().accounts();
        VurSyncService *sync = app.services().sync();
        MenuBarFiguresModel *kept = app.services().menuBarFigures();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        const MenuBarFigures empty = kept->figures();
        QVERIFY(runSyncToEnd(*sync, app.clock, HistoryImportPeriod::threeMonths));
        QVERIFY(kept->figures() != empty);
        const MenuBarFigures synced = kept->figures();
        const QUuid firm = accounts->registry()->active()->id;
        QUuid other;
        for (const LocalVurAccount &account : accounts->registry()->accounts())
            if (account.id != firm)
                other = account.id;
        if (step == QLatin1String("later")) {
            app.clock.advance(40 * 86400);
            kept->findChild<PragueDayTick *>()->check();
        } else if (step == QLatin1String("switch")) {
            QVERIFY(accounts->select(other));
        } else if (step == QLatin1String("back")) {
            QVERIFY(accounts->select(other));
            QVERIFY(accounts->select(firm));
            QCOMPARE(kept->figures(), synced);
        }
        const MenuBarFigures direct = MenuBarFigures::make(MenuBarFiguresModel::inputs(*sync, app.clock.now()));
        QCOMPARE(kept->figures(), direct);
        if (step == QLatin1String("later") || step == QLatin1String("switch"))
            QVERIFY(direct != synced);
        OpenPanel open(app);
        QCOMPARE(open.dashboard()->figures(), direct);
        // Without a stored account the month gives way to what to do.
        if (sync->account())
            QVERIFY(open.texts().contains(formatMoney(direct.shown.totals.income, direct.shown.currency)));
    }

    // Closed, the summary's figures still follow the history on a worker: a panel made
    // afterwards shows them at once, with nothing left to compute.
    void aPanelOpensOnFiguresMadeWhileItWasClosed()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        const std::unique_ptr<MenuBarFiguresModel> kept = figuresOnAWorker(app);
        QVERIFY(kept);
        MenuBarFiguresModel &figures = *kept;
        QCOMPARE(figures.figures(), MenuBarFigures::make(MenuBarFiguresModel::inputs(*sync, app.clock.now())));

        app.clock.advance(40 * 86400);
        figures.findChild<PragueDayTick *>()->check();
        // Asked for once the history is quiet; the margin only bounds a failure.
        QTRY_COMPARE_WITH_TIMEOUT(figures.figures().shown.mode, DashboardDataMode::Demo, 30000);

        MenuBarPanel panel(app.environment(), [] {}, [] {}, false, &figures);
        QCOMPARE(panel.dashboard()->figures(), figures.figures());
        QVERIFY(panel.dashboard()->findChild<DemoBadge *>());
    }

    // Closed, a change waits for the history to be quiet instead of a pass over it per edit;
    // a panel shown then asks at once, and one made while shown keeps asking at once.
    void aClosedSummaryWaitsForQuietAndAShownOneAsksAtOnce()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        const std::unique_ptr<MenuBarFiguresModel> kept = figuresOnAWorker(app);
        QVERIFY(kept);
        MenuBarFiguresModel &figures = *kept;
        const MenuBarFigures live = figures.figures();

        app.clock.advance(40 * 86400);
        figures.findChild<PragueDayTick *>()->check();
        QVERIFY(figures.isWaitingForQuiet());
        QCOMPARE(figures.figures(), live);

        MenuBarPanel panel(app.environment(), [] {}, [] {}, false, &figures);
        panel.show();
        QVERIFY(!figures.isWaitingForQuiet());
        QTRY_COMPARE(figures.figures().shown.mode, DashboardDataMode::Demo);
        QCOMPARE(panel.dashboard()->figures(), figures.figures());

        // Shown, the next change is not held back.
        Q_EMIT sync->subscriptionDecisionsChanged();
        QVERIFY(!figures.isWaitingForQuiet());

        panel.hide();
        Q_EMIT sync->subscriptionDecisionsChanged();
        QVERIFY(figures.isWaitingForQuiet());
    }

    // Opened right after a switch while every worker is held, the panel waits on its month:
    // neither the other account's figures nor those of a history superseded meanwhile show,
    // and once the workers go, only the figures of the history shown now are published.
    void figuresOfAnotherOrASupersededHistoryNeverShow()
    {
        TestAppContainer app;
        // The service's own values at once: only the summary's figures wait for a worker.
        app.synchronousFigures = true;
        const std::optional<TwoAccounts> accounts = twoSyncedAccounts(app);
        QVERIFY(accounts);
        VurAccountsModel *model = app.services().accounts();
        DerivedValueSignals::setSynchronousEverywhere(false);
        MenuBarFiguresModel figures(app.services().sync(), app.services().transferExclusions(), &app.clock,
                                    DerivedValue<MenuBarFigures>::Mode::concurrent);
        QTRY_VERIFY(figures.hasCurrentAlerts());
        const MenuBarFigures ofFirst = figures.figures();
        QCOMPARE(ofFirst, figuresNow(app));
        MenuBarPanel panel(app.environment(), [] {}, [] {}, true, &figures);
        panel.show();
        QVERIFY(panel.dashboard()->showsCurrentFigures());
        const QString firstIncome = formatMoney(ofFirst.shown.totals.income, ofFirst.shown.currency);
        QVERIFY(panel.dashboard()->texts().contains(firstIncome));

        QList<MenuBarFigures> published;
        connect(&figures, &MenuBarFiguresModel::figuresChanged, this, [&] { published.append(figures.figures()); });
        const auto waitsOnItsMonth = [&] {
            const QStringList texts = panel.dashboard()->texts();
            return !panel.dashboard()->showsCurrentFigures() && texts.count(MenuBarTexts::pendingFigure) == 2
                   && !texts.contains(firstIncome);
        };
        // Painting fills on the pool's workers too: nothing is painted while they are held,
        // only the summary's own request is let through.
        const auto requestMade = [&] { QCoreApplication::sendPostedEvents(&figures, QEvent::MetaCall); };
        PoolHold hold;
        QVERIFY(model->select(accounts->second));
        const MenuBarFigures ofSecond = figuresNow(app);
        QVERIFY(ofSecond != ofFirst);
        requestMade();
        QVERIFY(waitsOnItsMonth());
        QVERIFY(model->select(accounts->first));
        requestMade();
        // The first account's figures were made from its history as it was read before.
        QVERIFY(waitsOnItsMonth());

        hold.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(panel.dashboard()->showsCurrentFigures(), 30000);
        QCOMPARE(figures.figures().shown, figuresNow(app).shown);
        QTRY_VERIFY_WITH_TIMEOUT(panel.dashboard()->showsCurrentAlert(), 30000);
        QCOMPARE(figures.figures(), figuresNow(app));
        QVERIFY(panel.dashboard()->texts().contains(firstIncome));
        QVERIFY(!published.contains(ofSecond));
    }

    // Other work holding all workers but one, a panel opened right after a switch shows the
    // figures of the account switched to once its own computation (and the service's
    // subscription values it reads) has ended, not when the pool is idle.
    void aPanelOpenedWhileOtherWorkIsHeldShowsItsOwnFigures()
    {
        TestAppContainer app;
        const std::optional<TwoAccounts> accounts = twoSyncedAccounts(app);
        QVERIFY(accounts);
        DerivedValueSignals::setSynchronousEverywhere(false);
        MenuBarFiguresModel *figures = app.services().menuBarFigures();
        QTRY_VERIFY_WITH_TIMEOUT(figures->isCurrent() && !app.services().sync()->isComputingSubscriptionValues(), 30000);

        const PoolHold others(1);
        QVERIFY(app.services().accounts()->select(accounts->second));
        OpenPanel open(app);
        QTRY_VERIFY_WITH_TIMEOUT(open.dashboard()->showsCurrentFigures(), 30000);
        const MenuBarFigures direct = figuresNow(app);
        QCOMPARE(open.dashboard()->figures().shown, direct.shown);
        QVERIFY(open.texts().contains(formatMoney(direct.shown.totals.income, direct.shown.currency)));
        QVERIFY(!open.texts().contains(MenuBarTexts::pendingFigure));
        QTRY_VERIFY_WITH_TIMEOUT(open.dashboard()->showsCurrentAlert(), 30000);
        QCOMPARE(open.dashboard()->figures(), direct);
    }

    // While the service still makes the subscription values the alert reads, the month's
    // figures come without it and without a line in its place; the alert follows them.
    void theMonthComesFirstAndTheAlertWithTheSubscriptionValues()
    {
        TestAppContainer app;
        const std::optional<TwoAccounts> accounts = twoSyncedAccounts(app);
        QVERIFY(accounts);
        DerivedValueSignals::setSynchronousEverywhere(false);
        // The summary's figures at once: only the service's subscription values wait.
        MenuBarFiguresModel figures(app.services().sync(), app.services().transferExclusions(), &app.clock,
                                    DerivedValue<MenuBarFigures>::Mode::synchronous);
        QTRY_VERIFY_WITH_TIMEOUT(figures.hasCurrentAlerts(), 30000);
        MenuBarPanel panel(app.environment(), [] {}, [] {}, true, &figures);
        panel.show();
        const auto alertLines = [&] {
            return panel.dashboard()->findChildren<SubscriptionAlertRow *>().size()
                   + panel.dashboard()->findChildren<QWidget *>(QStringLiteral("menu-demo-alert")).size();
        };
        {
            PoolHold hold; // nothing is painted meanwhile: painting fills on the workers too
            QVERIFY(app.services().accounts()->select(accounts->second));
            QVERIFY(app.services().sync()->isComputingSubscriptionValues());
            QVERIFY(figures.isCurrent());
            QVERIFY(!figures.hasCurrentAlerts());
            QVERIFY(panel.dashboard()->showsCurrentFigures());
            QVERIFY(!panel.dashboard()->showsCurrentAlert());
            const MenuBarFigures direct = figuresNow(app);
            QCOMPARE(figures.figures().shown, direct.shown);
            QVERIFY(figures.figures().alertsPending);
            QVERIFY(panel.dashboard()->texts().contains(formatMoney(direct.shown.totals.income, direct.shown.currency)));
            QCOMPARE(alertLines(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(panel.dashboard()->showsCurrentAlert(), 30000);
        const MenuBarFigures direct = figuresNow(app);
        QCOMPARE(figures.figures(), direct);
        QCOMPARE(alertLines(), direct.alertSet.alerts.isEmpty() && !direct.alertSet.isDemo ? 0 : 1);
    }

    // Nothing of an account on view yet, and the subscription values ready: the alert reads
    // the payments they grouped, so the month comes with it in one run.
    void theMonthOfAnAccountNewOnViewComesWithItsAlertFromReadyValues()
    {
        TestAppContainer app;
        QVERIFY(threeSyncedMonths(app));
        DerivedValueSignals::setSynchronousEverywhere(false);
        VurSyncService *sync = app.services().sync();
        QTRY_VERIFY_WITH_TIMEOUT(workersIdle() && !sync->isComputingSubscriptionValues(), 30000);
        QCoreApplication::processEvents();
        MenuBarFiguresModel figures(sync, app.services().transferExclusions(), &app.clock,
                                    DerivedValue<MenuBarFigures>::Mode::concurrent);
        QList<MenuBarFigures> published;
        connect(&figures, &MenuBarFiguresModel::figuresChanged, this, [&] { published.append(figures.figures()); });
        MenuBarPanel panel(app.environment(), [] {}, [] {}, true, &figures);
        panel.show();
        QTRY_VERIFY_WITH_TIMEOUT(panel.dashboard()->showsCurrentAlert(), 30000);
        QCOMPARE(published.size(), 1);
        QVERIFY(!published.first().alertsPending);
        QCOMPARE(published.first(), figuresNow(app));
    }

    void privacyCoversTheFiguresOnly()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths));
        OpenPanel open(app);
        PrivacyPreferences::shared().setEnabled(true);
        const QList<VessaSensitive *> covers = open.dashboard()->findChildren<VessaSensitive *>();
        // Balance column, tax block, two metric values and the alert line.
        QVERIFY(covers.size() >= 4);
        for (VessaSensitive *cover : covers)
            QVERIFY(cover->isMasking());
        const auto covered = [&](const QWidget *widget) {
            return std::any_of(covers.cbegin(), covers.cend(),
                               [widget](VessaSensitive *c) { return c->holder()->isAncestorOf(widget); });
        };
        QVERIFY(covered(open.dashboard()->findChild<QWidget *>(QStringLiteral("menu-balance"))));
        QVERIFY(covered(open.dashboard()->findChild<QWidget *>(QStringLiteral("menu-tax-amount"))));
        QVERIFY(!covered(open.dashboard()->openButton()));
        QVERIFY(!covered(open.dashboard()->findChild<QWidget *>(QStringLiteral("menu-sync-status"))));
    }

    // Each button does its one thing and a popup closes after it.
    void theThreeButtons()
    {
        TestAppContainer app;
        int opened = 0;
        int quits = 0;
        MenuBarPanel popup(app.environment(), [&] { ++opened; }, [&] { ++quits; }, false);
        QVERIFY(popup.windowFlags().testFlag(Qt::Popup));
        const auto press = [&](VessaButton *button) {
            popup.show();
            button->click();
            QVERIFY(!popup.isVisible());
        };
        press(popup.dashboard()->openButton());
        QCOMPARE(opened, 1);
        QVERIFY(!app.navigation.selection() || *app.navigation.selection() != DashboardSection::Settings);
        press(popup.dashboard()->settingsButton());
        QCOMPARE(opened, 2);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(DashboardSection::Settings));
        QCOMPARE(app.navigation.pendingSettingsPane(), OptionalSettingsPane());
        press(popup.dashboard()->quitButton());
        QCOMPARE(quits, 1);
        QCOMPARE(opened, 2);
    }

    // Every amount shows whole at every text size: shrunk, or the two month figures one
    // above the other, but never missing its last digits.
    void amountsShowWhole_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("standard") << int(VessaTextSize::Standard);
        QTest::newRow("larger") << int(VessaTextSize::Larger);
        QTest::newRow("largest") << int(VessaTextSize::Largest);
    }
    void amountsShowWhole()
    {
        QFETCH(int, size);
        TestAppContainer app;
        QVERIFY(threeSyncedMonths(app));
        VessaTextPreferences::shared().setSize(VessaTextSize(size));
        OpenPanel open(app);
        QVERIFY(QTest::qWaitForWindowExposed(&open.panel));
        QTRY_VERIFY(open.dashboard()->showsCurrentFigures());
        open.panel.fitHeight();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        auto *balance = open.dashboard()->findChild<VessaFittingLabel *>(QStringLiteral("menu-balance"));
        QVERIFY(balance);
        QVERIFY(balance->fullText().contains(QStringLiteral("Kč")));
        QVERIFY2(!balance->isElided(), qPrintable(balance->text()));
        QVERIFY(QFontMetricsF(balance->font()).horizontalAdvance(balance->fullText()) <= balance->contentsRect().width());
        const QList<ShrinkingText *> amounts =
            open.dashboard()->findChildren<ShrinkingText *>(QStringLiteral("menu-metric-amount"));
        QCOMPARE(amounts.size(), 2);
        for (const ShrinkingText *amount : amounts)
            QVERIFY2(QFontMetricsF(amount->fittedFont()).horizontalAdvance(amount->text()) <= amount->width(),
                     qPrintable(amount->text()));
    }

    // Taller than its screen, the summary keeps within it and scrolls to its last button.
    void aPanelTallerThanTheScreenScrolls()
    {
        TestAppContainer app;
        QVERIFY(threeSyncedMonths(app));
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        ZorvikApp zorvik(app.platform(), ScreenFactory(), nullptr, false);
        MenuBarExtra &extra = zorvik.menuBarExtra();
        extra.toggle(zorvik.mainWindow());
        MenuBarPanel *panel = extra.panel();
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTRY_VERIFY(panel->dashboard()->showsCurrentFigures());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect area = panel->screen()->availableGeometry();
        QVERIFY2(panel->wantedHeight() > area.height(), "the summary must be taller than the screen here");
        QVERIFY(panel->height() <= area.height());
        QVERIFY(area.contains(panel->frameGeometry()));

        QWidget *quit = panel->dashboard()->quitButton();
        panel->scrollArea()->ensureWidgetVisible(quit);
        const QRect shown(quit->mapTo(panel, QPoint(0, 0)), quit->size());
        QVERIFY(panel->rect().contains(shown));
        extra.toggle();
    }

    void panelLooksFinished()
    {
        TestAppContainer app;
        QVERIFY(threeSyncedMonths(app));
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
