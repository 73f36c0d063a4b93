// What a screen reader hears with privacy on: no amount, balance or account number on any
// screen of the main window, in the sheets that show figures, or in the tray panel.
#include "app/menu_bar_panel.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/shell/dashboard_navigation.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/task_driver.h"
#include "support/ui/accessibility_walk.h"
#include "ui/design/privacy_preferences.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/overview/menu_bar_dashboard.h"
#include "ui/shell/section_area.h"
#include "ui/subscriptions/subscription_service_detail.h"

#include <QApplication>
#include <QTest>
#include <memory>

using namespace zorvik;
using S = DashboardSection;

// Registers the enum with Qt's meta-type system so that addColumn and QFETCH in everyScreen can
// carry a DashboardSection through each data row.
Q_DECLARE_METATYPE(DashboardSection)

namespace {

// Lets queued refreshes and deferred deletions of replaced widgets happen.
void settle()
{
    // processEvents alone does not deliver DeferredDelete events outside a running event loop, so
    // each pass also sends them. Widgets replaced through deleteLater then leave the tree before
    // it is walked. Repeated passes let work posted during one pass run in the next.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The ČNB's rates are public: they stay while privacy mode is on.
const QRegularExpression publicRates(QStringLiteral("/(cnb-tile-|favorite-rate-|currency-rates|currency-history)"));

// Nothing heard with privacy on, though figures are heard without it when `hasFigures`.
void checkHeard(QWidget *root, bool hasFigures)
{
    // Privacy goes off first to prove the tree is shown and, where expected, that the detector
    // finds figures. An empty result with privacy on then means masking worked, not that the view
    // was blank.
    PrivacyPreferences::shared().setEnabled(false);
    settle();
    const QList<test::HeardText> open = test::heardTexts(root);
    QVERIFY2(!open.isEmpty(), "nothing heard: the widget is not shown");
    if (hasFigures)
        QVERIFY2(!test::figuresHeard(root, publicRates).isEmpty(), "no figure heard without privacy");
    PrivacyPreferences::shared().setEnabled(true);
    settle();
    // Texts whose location matches publicRates are not returned, so exchange-rate tiles and
    // currency screens may still be heard with numbers.
    const QStringList heard = test::figuresHeard(root, publicRates);
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join(u'\n')));
}

} // namespace

// All tests share one app container and one main window, built once in initTestCase. cleanup runs
// after every test function, failing ones included, and turns the shared privacy preference off
// again.
class PrivacyAccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    std::unique_ptr<ZorvikMainWindow> window;

    VurSyncService *sync() { return app->services().sync(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Privacy stays off while data is loaded and the window is built, so every view starts out
        // showing real figures.
        PrivacyPreferences::shared().setEnabled(false);
        app = std::make_unique<TestAppContainer>();
        app->synchronousFigures = true;
        app->bank.setForeignPayments(true);
        // One account is added, then twelve months of history are synced and ČNB rates are
        // refreshed. This gives the screens both balances and public rates to speak.
        QVERIFY(app->services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*sync(), app->clock, HistoryImportPeriod::twelveMonths));
        QVERIFY(finishTask(app->services().cnbRates()->refresh({app->clock.now()}, true), app->clock));
        // A confirmed monthly service, so the forecast and the calendar have payments too.
        for (const SubscriptionEntry &entry : sync()->subscriptionEntries()) {
            // Only entries whose title contains Vodafone are confirmed. After the decision the
            // list is read again, and the cadence is set on the entry with the same id as it
            // stands now.
            if (!entry.title.contains(QStringLiteral("Vodafone")))
                continue;
            sync()->decideSubscription(entry, SubscriptionDecision::Confirmed);
            for (const SubscriptionEntry &decided : sync()->subscriptionEntries())
                if (decided.id == entry.id)
                    sync()->setSubscriptionCadence(SubscriptionCadence::Monthly, decided);
        }
        // The window is built last, from the same environment, so its screens open on the data
        // prepared above.
        window = std::make_unique<ZorvikMainWindow>(app->environment(), ScreenFactory());
        window->resize(1200, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { PrivacyPreferences::shared().setEnabled(false); }

    void cleanupTestCase()
    {
        // The window is released before the container whose environment it was built from.
        window.reset();
        app.reset();
    }

    // The detector itself: figures in the application's own formats, and texts that only
    // look numeric.
    void figuresAreRecognised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("figure");
        // Amounts use the non-breaking space of the application's own number format. Without it
        // these rows would not match what the screens actually produce.
        QTest::newRow("crowns") << QStringLiteral("Výdaje, 26\u00A0456,28\u00A0Kč") << true;
        QTest::newRow("negative crowns") << QStringLiteral("−1\u00A0200\u00A0Kč") << true;
        QTest::newRow("euros by code") << QStringLiteral("Celkem 9,99 EUR") << true;
        QTest::newRow("euro sign first") << QStringLiteral("€ 12") << true;
        QTest::newRow("two decimals alone") << QStringLiteral("48 500,00") << true;
        QTest::newRow("account number") << QStringLiteral("Účet 19-2000145399/0800") << true;
        QTest::newRow("iban") << QStringLiteral("CZ65 0800 0000 1920 0014 5399") << true;
        QTest::newRow("date") << QStringLiteral("Odhad obnovy 5. 3. 2025") << false;
        QTest::newRow("time") << QStringLiteral("Poslední načtení: 14. 6. 2026 10:00.") << false;
        QTest::newRow("date with slashes") << QStringLiteral("uloženo 6/14/2026, 8:00 AM") << false;
        QTest::newRow("count") << QStringLiteral("Aktivní (3)") << false;
        QTest::newRow("percent") << QStringLiteral("15 % z příjmů") << false;
        // The placeholder heard in place of a hidden amount must not itself count as a figure, or
        // every masked screen would fail.
        QTest::newRow("mask") << QStringLiteral("Příjmy, Soukromé údaje jsou skryté") << false;
        // A currency code alone, with no number, is not a figure.
        QTest::newRow("currency named without amount") << QStringLiteral("Zobrazit výdaje v EUR") << false;
    }
    void figuresAreRecognised()
    {
        QFETCH(QString, text);
        QFETCH(bool, figure);
        QCOMPARE(test::tellsAFigure(text), figure);
    }

    void everyScreen_data()
    {
        QTest::addColumn<S>("section");
        QTest::addColumn<bool>("hasFigures");
        // Sections missing from this list still get a row; for them checkHeard only requires that
        // something is heard with privacy off.
        const QList<S> withFigures{S::Overview,      S::Transactions, S::Budgets, S::Forecast, S::Currencies,
                                   S::Subscriptions, S::Taxes,        S::Reports};
        // Each row is named after the section's raw value, so a failure points straight at the
        // screen.
        for (S section : allDashboardSections())
            QTest::newRow(qPrintable(dashboardSectionRawValue(section))) << section << withFigures.contains(section);
    }
    void everyScreen()
    {
        QFETCH(S, section);
        QFETCH(bool, hasFigures);
        app->navigation.setSelection(section);
        settle();
        // Checks that navigation actually replaced the screen, so a stale one left from the
        // previous row cannot pass in its place.
        QCOMPARE(window->sectionArea()->currentScreen()->objectName(),
                 QStringLiteral("screen-") + dashboardSectionRawValue(section));
        checkHeard(window.get(), hasFigures);
    }

    void movementDetailSheet()
    {
        const VurTransaction movement = sync()->transactions().first();
        // The sheet is parented to the main window and deleted on close. Its deferred deletion is
        // delivered by the next settle.
        auto *sheet = new MovementDetailView(app->environment(), MovementDetailNavigation(movement.id, {}),
                                             MovementDetailSection::data, {}, false, window.get());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        checkHeard(sheet, true);
        sheet->close();
    }

    void subscriptionDetailSheet()
    {
        const QList<SubscriptionEntry> entries = sync()->subscriptionEntries();
        // Guards entries.first() below; at least one detected subscription is required.
        QVERIFY(!entries.isEmpty());
        auto *sheet = new SubscriptionServiceDetail(app->environment(), SubscriptionDetailRequest{entries.first().id, false},
                                                    window.get());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        checkHeard(sheet, true);
        sheet->close();
    }

    // The tray panel after a synchronisation: the month's income and spending included.
    void trayPanel()
    {
        // The panel lives on the stack and is destroyed when the test returns. Its two callbacks
        // do nothing here.
        MenuBarPanel panel(app->environment(), [] {}, [] {}, false);
        // The height is fitted before showing so every row of the panel is laid out when the tree
        // is walked.
        panel.fitHeight();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        checkHeard(&panel, true);
    }
};

QTEST_MAIN(PrivacyAccessibilityTest)
#include "tst_privacy_accessibility.moc"
