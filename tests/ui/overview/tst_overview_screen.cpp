/*
 * Checks the overview dashboard's behaviour as the window builds it from the overview module's
 * registry entry. Each test owns a TestAppContainer and drives the screen through real services:
 * the account model, sync, overview preferences, tax settings, rates and navigation. It then
 * checks states, card rows, card identity and texts. makeScreen, saveLayout and synced set up most
 * tests, and ShownOverview bundles them for the tax-card tests. init and cleanup switch
 * derived-value signals to synchronous delivery and reset the look around every test, so a change
 * made by a test is visible in its next statement.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/kit/prague_day_tick.h"
#include "core/overview/overview_texts.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/set_aside_summary.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "support/app/test_app_container.h"
#include "support/task_driver.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/accounts/live_account_summary.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_period_picker.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/kit/screen_registry.h"
#include "ui/overview/cashflow_card.h"
#include "ui/overview/currencies_card.h"
#include "ui/overview/dashboard_attention_card.h"
#include "ui/overview/dashboard_data_disclosure.h"
#include "ui/overview/dashboard_metrics.h"
#include "ui/overview/dashboard_tax_card.h"
#include "ui/overview/overview_customization_sheet.h"
#include "ui/overview/overview_dashboard.h"
#include "ui/overview/overview_module.h"
#include "ui/reports/monthly_changes_card.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/privacy_preferences.h"
#include "ui/accounts/account_editor.h"
#include "ui/overview/vur_welcome_card.h"
#include "ui/fx/fx_disclaimer.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/tax/tax_month_picker.h"
#include "ui/tax/tax_progress_tile.h"
#include "ui/tax/tax_disclaimer.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace zorvik;
using C = OverviewCard;

namespace {

// The overview as the window builds it: from the overview module's registry entry.
std::unique_ptr<OverviewDashboard> makeScreen(TestAppContainer &app, int width = 1100)
{
    // The screen is created through the registry with global sync on, so it follows the
    // container's shared sync service. It has no parent, and the caller owns it through the
    // returned unique_ptr.
    ScreenRegistry registry;
    registerOverviewModule(registry);
    auto *screen = qobject_cast<OverviewDashboard *>(
        registry.create(DashboardSection::Overview, app.environment().withUsesGlobalSync(true), nullptr));
    screen->resize(width, 900);
    return std::unique_ptr<OverviewDashboard>(screen);
}

// Writes the layout through the preferences service. A screen that already exists re-lays its
// cards from the saved layout, as attentionBesideTheCashflowIsNarrow relies on.
void saveLayout(TestAppContainer &app, const QList<C> &order, const QSet<C> &hidden = {},
                DashboardPeriod period = DashboardPeriod::Month)
{
    OverviewConfiguration layout;
    layout.order = order;
    layout.hidden = hidden;
    layout.defaultPeriod = period;
    app.services().overviewPreferences()->save(layout);
}

// findChildren walks every descendant regardless of visibility, so this counts created cards, not
// painted ones. The set collapses duplicate names.
QSet<QString> cardIdentifiers(const QWidget &screen)
{
    QSet<QString> names;
    for (const QWidget *widget : screen.findChildren<QWidget *>()) {
        if (widget->objectName().startsWith(QStringLiteral("overview-card-")))
            names.insert(widget->objectName());
    }
    return names;
}

QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

bool synced(TestAppContainer &app)
{
    // The && short-circuits, so sync runs only if the account was added. Either failure returns
    // false.
    return app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA) && app.runSync();
}

// The overview on view after one synchronisation, every card in the default layout.
struct ShownOverview {
    ShownOverview()
    {
        // synchronousFigures is set before the first sync, so the figures exist as soon as runSync
        // returns.
        app.synchronousFigures = true;
        ok = synced(app);
        screen = makeScreen(app);
        screen->show();
        // ok stays false if the account, the sync or the exposure failed. Tests check it before
        // anything else.
        ok = ok && QTest::qWaitForWindowExposed(screen.get());
    }
    // Returns null when the Reserve card is absent or is not a DashboardTaxCard.
    DashboardTaxCard *taxCard() const { return qobject_cast<DashboardTaxCard *>(screen->card(C::Reserve)); }

    TestAppContainer app;
    std::unique_ptr<OverviewDashboard> screen;
    bool ok = false;
};

} // namespace

class OverviewScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // With synchronous signals, a sync, a preference change or a clock tick updates the screen
        // before the next check. cleanup() switches this back.
        DerivedValueSignals::setSynchronousEverywhere(true);
        test::resetLook();
    }

    void cleanup()
    {
        DerivedValueSignals::setSynchronousEverywhere(false);
        test::resetLook();
    }

    // The click clears the accounts' message, which redraws the card: the clicked button
    // stays the same widget, and the editor opens.
    void theWelcomeButtonOutlivesItsClick()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        auto screen = makeScreen(app);
        VurWelcomeCard *welcome = screen->welcomeCard();
        QVERIFY(welcome);
        // An empty name and token are rejected, which puts an error message on the welcome card.
        QVERIFY(!app.services().accounts()->add(QString(), QString()));
        QVERIFY(welcome->errorMessage());
        // QPointer becomes null if the button is deleted, so the next checks prove the click did
        // not replace it.
        const QPointer<VessaButton> button = welcome->button();
        button->click();
        QVERIFY(button);
        QCOMPARE(welcome->button(), button.data());
        QVERIFY(!welcome->errorMessage());
        QVERIFY(welcome->editor());
        // Rejecting closes the editor it opened, so nothing remains open when the test ends.
        welcome->editor()->reject();
    }

    // Welcome without account and token; the heading over the first-load state with a
    // token; the cards and the note once a statement is stored.
    void statesFollowTheAccountAndTheToken()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        auto screen = makeScreen(app);
        QCOMPARE(screen->objectName(), QStringLiteral("screen-overview"));
        QCOMPARE(screen->state(), OverviewDashboard::State::Welcome);
        QVERIFY(!screen->isHeadingVisible());
        QVERIFY(screen->welcomeCard());
        QCOMPARE(screen->welcomeCard()->button()->text(), QStringLiteral("Připojit Vur účet…"));
        QVERIFY(screen->welcomeCard()->button()->isEnabled());
        QVERIFY(cardIdentifiers(*screen).isEmpty());

        // Adding an account without syncing already switches the screen to the first-load state.
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QCOMPARE(screen->state(), OverviewDashboard::State::FirstLoad);
        QVERIFY(screen->isHeadingVisible());
        QVERIFY(!screen->welcomeCard());
        auto *firstLoad = screen->findChild<VessaSyncEmptyState *>();
        QVERIFY(firstLoad);
        QVERIFY(labelTexts(firstLoad).contains(QStringLiteral("Připraveno k prvnímu načtení")));
        QVERIFY(cardIdentifiers(*screen).isEmpty());
        QVERIFY(!screen->disclosure());

        // The first stored statement moves the screen to cards and creates the data disclosure.
        QVERIFY(app.runSync());
        QCOMPARE(screen->state(), OverviewDashboard::State::Cards);
        QVERIFY(screen->disclosure());
        QVERIFY(!screen->findChild<VessaSyncEmptyState *>());
        auto *balance = qobject_cast<LiveAccountSummary *>(screen->card(C::Balance));
        QVERIFY(balance);
        QVERIFY(balance->isBalance());
        QCOMPARE(screen->heading()->subtitleLabel()->text(),
                 dashboardPeriodRangeLabel(DashboardPeriod::Month, app.clock.now()));
    }

    void allCardsHiddenLeavesTheWayBack()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        const QList<C> all = allOverviewCards();
        // Every card is listed in order and every card is hidden.
        saveLayout(app, all, QSet<C>(all.cbegin(), all.cend()));
        auto screen = makeScreen(app);
        QVERIFY(screen->rows().isEmpty());
        QVERIFY(cardIdentifiers(*screen).isEmpty());
        QVERIFY(screen->allHiddenCard());
        QVERIFY(labelTexts(screen->allHiddenCard())
                    .contains(QStringLiteral("Všechny karty jsou skryté. Můžeš je znovu zapnout přes Přizpůsobit Přehled.")));
        QVERIFY(screen->disclosure());
        auto *choose = screen->findChild<VessaButton *>(QStringLiteral("overview-choose-cards"));
        QVERIFY(choose);
        choose->click();
        QVERIFY(screen->customizationSheet());
        screen->customizationSheet()->reject();
        QVERIFY(!app.navigation.showingOverviewCustomization());
    }

    void widthDecidesWhetherCardsPair_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The limits are one pixel apart and scale with text size: 925 = 740 × 1.25 and 1110 = 740
        // × 1.5.
        QTest::newRow("standard 739") << VessaTextSize::Standard << 739 << false;
        QTest::newRow("standard 740") << VessaTextSize::Standard << 740 << true;
        QTest::newRow("larger 924") << VessaTextSize::Larger << 924 << false;
        QTest::newRow("larger 925") << VessaTextSize::Larger << 925 << true;
        QTest::newRow("largest 1109") << VessaTextSize::Largest << 1109 << false;
        QTest::newRow("largest 1110") << VessaTextSize::Largest << 1110 << true;
    }

    void widthDecidesWhetherCardsPair()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        QFETCH(bool, wide);
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        saveLayout(app, {C::Expenses, C::Income, C::Cashflow, C::Attention, C::Totals});
        VessaTextPreferences::shared().setSize(size);
        // The screen is built narrow and then resized after being shown, so pairing must follow a
        // resize, not just the construction width.
        auto screen = makeScreen(app, 600);
        screen->show();
        screen->resize(width, 900);
        QCOMPARE(screen->isWide(), wide);
        const QList<QList<C>> pairs{{C::Expenses, C::Income}, {C::Cashflow, C::Attention}, {C::Totals}};
        const QList<QList<C>> alone{{C::Expenses}, {C::Income}, {C::Cashflow}, {C::Attention}, {C::Totals}};
        // When wide, neighbouring cards share a row and an odd last card stands alone. When
        // narrow, each card gets its own row. Rows after the listed cards are not compared.
        QCOMPARE(screen->rows().mid(0, wide ? 3 : 5), wide ? pairs : alone);
        // The whole width counts, the margins included.
        QCOMPARE(screen->width(), width);
    }

    void attentionBesideTheCashflowIsNarrow()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        saveLayout(app, {C::Cashflow, C::Attention, C::Expenses});
        auto screen = makeScreen(app, 1200);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QCOMPARE(screen->rows().first(), (QList<C>{C::Cashflow, C::Attention}));
        // Attention beside cash flow takes the fixed constant width, and cash flow takes the rest
        // of the 1200-pixel screen.
        QCOMPARE(screen->cardSlot(C::Attention)->width(), OverviewDashboard::attentionBesideCashflowWidth);
        QVERIFY(screen->cardSlot(C::Cashflow)->width() > 600);

        // Re-saving with attention first stops the pairing. Each card then has its own row, and
        // attention is full width again.
        saveLayout(app, {C::Attention, C::Cashflow, C::Expenses});
        QCOMPARE(screen->rows().mid(0, 2), (QList<QList<C>>{{C::Attention}, {C::Cashflow}}));
        QVERIFY(screen->cardSlot(C::Attention)->width() > 600);
    }

    // Only the shown cards exist; the card whose view comes later stays out.
    void identifiersOnlyOfVisibleCards()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        // Income and Budgets are hidden, leaving eight cards with identifiers.
        saveLayout(app, allOverviewCards(), {C::Income, C::Budgets});
        auto screen = makeScreen(app);
        QCOMPARE(cardIdentifiers(*screen),
                 (QSet<QString>{"overview-card-balance", "overview-card-totals", "overview-card-monthlyChanges",
                                "overview-card-cashflow", "overview-card-attention", "overview-card-expenses",
                                "overview-card-reserve", "overview-card-currencies"}));
        QVERIFY(screen->cardSlot(C::MonthlyChanges));
        QVERIFY(screen->cardSlot(C::Reserve));
        // Hidden cards get no slot at all, while shown cards that build their content later still
        // have one.
        QVERIFY(!screen->cardSlot(C::Income));
    }

    // The month's changes follow the clock, not the chosen period, and hide behind privacy
    // without a way to dismiss the cover.
    void monthlyChangesCardIsMaskedByPrivacy()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        saveLayout(app, allOverviewCards());
        auto screen = makeScreen(app);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        auto *card = qobject_cast<MonthlyChangesCard *>(screen->card(C::MonthlyChanges));
        QVERIFY(card);
        QCOMPARE(card->card()->title(), std::optional<QString>(QStringLiteral("Co se tento měsíc změnilo")));
        QVERIFY(!card->privacyCover()->isMasking());
        // The shared privacy preference is switched directly, and the card's cover follows at
        // once.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(card->privacyCover()->isMasking());
        QVERIFY(!card->privacyCover()->canDismiss());
    }

    // The period's cards are made anew with its figures; the others stay as they are.
    void periodChangeReachesOnlyThePeriodCards()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        auto screen = makeScreen(app);
        QCOMPARE(screen->period(), DashboardPeriod::Month);
        // QPointers detect which cards are destroyed by the period change. Cards that are not tied
        // to the period must survive it.
        const QPointer<QWidget> attention = screen->card(C::Attention);
        const QPointer<QWidget> currencies = screen->card(C::Currencies);
        const QPointer<QWidget> budgets = screen->card(C::Budgets);
        const QPointer<QWidget> reserve = screen->card(C::Reserve);
        const QPointer<QWidget> totals = screen->card(C::Totals);
        const QPointer<QWidget> cashflow = screen->card(C::Cashflow);
        QVERIFY(attention && currencies && budgets && reserve && totals && cashflow);

        screen->periodPicker()->segment(DashboardPeriod::Year)->click();
        QCOMPARE(screen->selectedPeriod(), std::optional(DashboardPeriod::Year));
        QVERIFY(attention && currencies && budgets && reserve);
        // Totals and cash flow are rebuilt. The year chart has 12 buckets, and the totals card now
        // carries the live history object name.
        QVERIFY(!totals && !cashflow);
        QCOMPARE(screen->shownFigures()->history.period, DashboardPeriod::Year);
        auto *chart = qobject_cast<AnnualCashflowCard *>(screen->card(C::Cashflow));
        QVERIFY(chart);
        QCOMPARE(chart->chart()->series().buckets.size(), 12);
        QCOMPARE(screen->heading()->subtitleLabel()->text(),
                 dashboardPeriodRangeLabel(DashboardPeriod::Year, app.clock.now()));
        QCOMPARE(screen->card(C::Totals)->objectName(), QStringLiteral("history-cashflow-metrics"));
    }

    // The tax card shows the month the tax views share, not the overview's period; its
    // picker writes that month, and the tile and the data disclosure follow at once.
    void taxCardFollowsTheTaxMonth()
    {
        ShownOverview shown;
        QVERIFY(shown.ok);
        TestAppContainer &app = shown.app;
        OverviewDashboard *screen = shown.screen.get();
        DashboardTaxCard *card = shown.taxCard();
        QVERIFY(card);
        QVERIFY(!card->card()->title());
        QVERIFY(card->card()->minimumCardHeight() >= 220);
        QVERIFY(!card->monthPicker()->currentMonthButton());
        QVERIFY(!card->tile()->captionLabel());
        QCOMPARE(card->noteLabel()->text(),
                 QStringLiteral("Orientační cíl podle vybraného měsíce; skutečný odklad zadáváš ručně."));
        TaxSetAsideSettings &tax = *app.services().taxSettings();
        VurSyncService &sync = *app.services().sync();
        // The lambda recomputes the expected tile from the current settings on every call, so each
        // comparison follows the latest change.
        const auto tile = [&] { return TaxViews::progressTile(sync.setAside(tax.month(), tax)); };
        QCOMPARE(card->tile()->titleLabel()->text(), tile().title);
        QCOMPARE(card->tile()->detailLabel()->text(), tile().detail);

        const ReserveMonth earlier = tax.month().shifted(-1);
        QComboBox *menu = card->monthPicker()->menu();
        // Menu entries carry the month start in seconds since the reference date. The previous
        // month must be one of them.
        const int index = menu->findData(earlier.start().secondsSinceReference());
        QVERIFY(index >= 0);
        menu->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to act like a
        // user's choice.
        Q_EMIT menu->activated(index);
        QCOMPARE(tax.month(), earlier);
        QCOMPARE(card->tile()->titleLabel()->text(), QStringLiteral("Odklad na daň · ") + TaxViews::monthTitle(earlier));
        QCOMPARE(card->tile()->detailLabel()->text(), tile().detail);
        QVERIFY(screen->disclosure()->texts().contains(DataDisclosureTexts::setAsideLine(sync.setAside(earlier, tax))));
        // The card keeps its identity: a month change updates it in place instead of rebuilding
        // it.
        QCOMPARE(screen->card(C::Reserve), card);

        // A change of the settings elsewhere reaches the card too.
        tax.setPercent(0);
        QCOMPARE(card->tile()->detailLabel()->text(), tile().detail);
    }

    // An environment without the tax settings leaves the tax card out; the other cards stay.
    void withoutTaxSettingsTheTaxCardStaysOut()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        ViewEnvironment environment = app.environment().withUsesGlobalSync(true);
        // Without tax settings the registry still builds the screen, but the Reserve card is
        // absent.
        environment.taxSettings = nullptr;
        ScreenRegistry registry;
        registerOverviewModule(registry);
        std::unique_ptr<OverviewDashboard> screen(
            qobject_cast<OverviewDashboard *>(registry.create(DashboardSection::Overview, environment, nullptr)));
        screen->resize(1100, 900);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QVERIFY(!screen->card(C::Reserve));
        QVERIFY(screen->card(C::Totals));
    }

    // "Otevřít Daně" asks the navigation for the section, so a held change holds it too.
    void taxCardOpensTaxesThroughTheGuard()
    {
        ShownOverview shown;
        QVERIFY(shown.ok);
        TestAppContainer &app = shown.app;
        app.navigation.setSelection(DashboardSection::Overview);
        DashboardTaxCard *card = shown.taxCard();
        QVERIFY(card);
        DashboardNavigation::Action held;
        const QUuid owner = QUuid::createUuid();
        // The guard stores the requested action instead of running it. The click must therefore
        // leave the selection on Overview until held() is called.
        app.navigation.installTransitionGuard(owner, [&](DashboardNavigation::Action action) { held = action; });
        card->openButton()->click();
        QCOMPARE(app.navigation.selection(), std::optional(DashboardSection::Overview));
        QVERIFY(held);
        held();
        QCOMPARE(app.navigation.selection(), std::optional(DashboardSection::Taxes));
        // Releasing the guard afterwards must not leave any QR request pending.
        app.navigation.releaseTransitions(owner);
        QVERIFY(!app.navigation.pendingQRRequest());
    }

    // Privacy hides the tile, with no way to lift the cover; the month stays choosable.
    void taxCardHidesItsTileInPrivacy()
    {
        ShownOverview shown;
        QVERIFY(shown.ok);
        DashboardTaxCard *card = shown.taxCard();
        QVERIFY(card);
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(card->tile()->cover()->isMasking());
        QVERIFY(!card->tile()->cover()->canDismiss());
        // The tile's labels are hidden, while the month picker and the open button stay usable.
        QVERIFY(!card->tile()->titleLabel()->isVisible());
        QVERIFY(!card->tile()->centerLabel()->isVisible());
        QVERIFY(card->monthPicker()->menu()->isEnabled());
        QVERIFY(card->openButton()->isEnabled());
    }

    void periodWithoutMovementsShowsDemoFigures()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        auto screen = makeScreen(app);
        QVERIFY(!screen->shownFigures()->isDemo());
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("history-cashflow-metrics")));
        // A month later nothing is stored for the current month yet.
        app.clock.advance(40 * 86400);
        screen->findChild<PragueDayTick *>()->check();
        QVERIFY(screen->shownFigures()->isDemo());
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("demo-cashflow-metrics")));
        // The balance card keeps the stored balance and every stored movement.
        auto *balance = qobject_cast<LiveAccountSummary *>(screen->card(C::Balance));
        QVERIFY(balance);
        // The count is compared in the Czech locale format against all stored transactions, not
        // just the current period's.
        QVERIFY(balance->countLabel()->text().contains(
            QLocale(QStringLiteral("cs_CZ")).toString(app.services().sync()->transactions().size())));
    }

    // Midnight on an idle screen moves the current period without any other change.
    void pragueMidnightOnAnIdleScreen()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        // With Week as the saved period, a seven-day jump must move the interval to the week
        // containing the new clock time.
        saveLayout(app, allOverviewCards(), {}, DashboardPeriod::Week);
        auto screen = makeScreen(app);
        const DateInterval before = screen->shownFigures()->history.interval;
        app.clock.advance(7 * 86400);
        screen->findChild<PragueDayTick *>()->check();
        const DateInterval after = screen->shownFigures()->history.interval;
        QCOMPARE(after, dashboardPeriodInterval(DashboardPeriod::Week, app.clock.now()));
        QVERIFY(after.start > before.start);
        QCOMPARE(screen->heading()->subtitleLabel()->text(),
                 dashboardPeriodRangeLabel(DashboardPeriod::Week, app.clock.now()));
    }

    void savedLayoutClearsTheChosenPeriod()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        auto screen = makeScreen(app);
        // A period chosen on the screen overrides the saved default until a layout is applied.
        screen->setSelectedPeriod(DashboardPeriod::Week);
        app.navigation.setShowingOverviewCustomization(true);
        OverviewCustomizationSheet *sheet = screen->customizationSheet();
        QVERIFY(sheet);
        // The combo index is taken as int(DashboardPeriod::Year), which relies on the picker
        // listing periods in enum order.
        sheet->periodPicker()->setCurrentIndex(int(DashboardPeriod::Year));
        Q_EMIT sheet->periodPicker()->activated(int(DashboardPeriod::Year));
        sheet->applyButton()->click();
        QVERIFY(!app.navigation.showingOverviewCustomization());
        QCOMPARE(app.services().overviewPreferences()->configuration().defaultPeriod, DashboardPeriod::Year);
        // Applying the sheet drops the screen's own choice, so the period falls back to the newly
        // saved Year.
        QCOMPARE(screen->selectedPeriod(), std::nullopt);
        QCOMPARE(screen->period(), DashboardPeriod::Year);
        QCOMPARE(screen->shownFigures()->history.period, DashboardPeriod::Year);
    }

    // Every way of closing the sheet clears the flag, so the next request opens it again.
    void closingTheSheetClearsTheRequest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("apply") << "apply";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("screen closed") << "screen";
    }

    void closingTheSheetClearsTheRequest()
    {
        QFETCH(QString, how);
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        auto screen = makeScreen(app);
        // A second round proves that a closed sheet can be opened again by the next request.
        for (int round = 0; round < 2; ++round) {
            app.navigation.showOverviewCustomization();
            QPointer<OverviewCustomizationSheet> sheet = screen->customizationSheet();
            QVERIFY(sheet);
            QVERIFY(sheet->isVisible());
            if (how == QStringLiteral("apply"))
                sheet->applyButton()->click();
            else if (how == QStringLiteral("cancel"))
                sheet->cancelButton()->click();
            else if (how == QStringLiteral("escape"))
                QTest::keyClick(sheet, Qt::Key_Escape);
            else
                screen = makeScreen(app);
            QVERIFY(!app.navigation.showingOverviewCustomization());
            // QTRY_VERIFY keeps checking until the sheet is gone, allowing its deletion to be
            // deferred.
            QTRY_VERIFY(!sheet);
        }
    }

    // The menu command and the palette reach the same one step; from another section the
    // overview is shown first and opens the sheet when it is built.
    void commandAndPaletteOpenTheSheet()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        QVERIFY(synced(app));
        app.navigation.setSelection(DashboardSection::Transactions);
        // A request made from Transactions first switches the selection to Overview. The screen
        // built afterwards opens the sheet while it is being constructed.
        app.navigation.showOverviewCustomization();
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(DashboardSection::Overview));
        auto screen = makeScreen(app);
        QVERIFY(screen->customizationSheet());
        screen->customizationSheet()->reject();
        QVERIFY(!app.navigation.showingOverviewCustomization());
        // The screen's own button sets the navigation flag and opens the sheet, just like the
        // command.
        screen->customizeButton()->click();
        QVERIFY(screen->customizationSheet());
        QVERIFY(app.navigation.showingOverviewCustomization());
    }

    void currenciesCardReadsTheNewestTicket()
    {
        TestAppContainer app;
        CurrenciesCard card(app.environment(), true, false);
        // Before any rates are fetched, both tiles and the source line show the missing-rate
        // texts. Without a synced account the head label is shown.
        QCOMPARE(card.euroTile()->value(), QStringLiteral("kurz chybí"));
        QCOMPARE(card.dollarTile()->value(), QStringLiteral("kurz chybí"));
        QCOMPARE(card.sourceLabel()->text(), QStringLiteral("Chybí kurz ČNB — otevři Měny a zkus Obnovit kurzy."));
        QCOMPARE(card.headLabel()->text(), QStringLiteral("Účet ještě nemáš načtený."));
        QVERIFY(card.findChild<FXDisclaimer *>(QStringLiteral("fx-disclaimer")));

        // finishTask drives the rate refresh for today to completion against the test clock. The
        // card then reads the newest stored rates.
        QVERIFY(finishTask(app.services().cnbRates()->refresh({app.clock.now()}, true), app.clock));
        const std::optional<CNBDailyRates> latest = app.services().cnbRates()->latest();
        QVERIFY(latest);
        QCOMPARE(card.euroTile()->value(), CurrenciesCardTexts::tileValue(QStringLiteral("EUR"), latest));
        QVERIFY(card.euroTile()->value() != QStringLiteral("kurz chybí"));
        QCOMPARE(card.sourceLabel()->text(), CurrenciesCardTexts::sourceLine(latest));

        QVERIFY(synced(app));
        // Once the account is synced, the head label no longer exists.
        QVERIFY(!card.headLabel());
    }

    void welcomeAndDisclosureTexts()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        // The welcome texts are read from a screen built before any account exists. After the
        // sync, a new screen is built for the disclosure.
        auto welcome = makeScreen(app);
        const QStringList greeting = labelTexts(welcome->welcomeCard());
        QVERIFY(greeting.contains(QStringLiteral("Vítej ve Zorvik")));
        QVERIFY(greeting.contains(
            QStringLiteral("Přehled Vur účtů, pohybů a pravidelných výdajů na tvém počítači.")));
        QVERIFY(greeting.contains(QStringLiteral("Zorvik je úplně zdarma. Bez nákupů a registrace.")));
        QVERIFY(greeting.contains(QStringLiteral("2. Připoj účet na tomto počítači")));

        QVERIFY(synced(app));
        auto screen = makeScreen(app);
        DashboardDataDisclosure *note = screen->disclosure();
        QVERIFY(note);
        // The disclosure starts collapsed with its content hidden, and the toggle expands it.
        QVERIFY(!note->isExpanded());
        QVERIFY(note->content()->isHidden());
        note->toggle()->click();
        QVERIFY(note->isExpanded());
        const QStringList texts = note->texts();
        QVERIFY(texts.first().startsWith(
            QStringLiteral("Součty a grafy vycházejí jen z historie uložené na tomhle počítači pro vybraný účet.")));
        const TaxSetAsideSettings &tax = *app.services().taxSettings();
        QVERIFY(texts.contains(DataDisclosureTexts::setAsideLine(app.services().sync()->setAside(tax.month(), tax))));
        // The texts start with the local-history note, include the current tax month's set-aside
        // line and end with the tax disclaimer.
        QCOMPARE(texts.last(), TaxDisclaimer::text);
    }

    void looks()
    {
        TestAppContainer app;
        app.synchronousFigures = true;
        {
            // The block destroys the welcome screen before the sync, so it cannot switch to cards
            // while its looks are captured.
            auto welcome = makeScreen(app, 1100);
            test::inEveryLook([&](const QString &look) {
                test::saveScreenshot(welcome.get(), QStringLiteral("overview-welcome-") + look);
            });
        }
        QVERIFY(synced(app));
        // 1100 is saved as "wide" and 720 as "narrow", split at 800.
        for (const int width : {1100, 720}) {
            auto screen = makeScreen(app, width);
            screen->show();
            test::inEveryLook([&](const QString &look) {
                // For each look, the screen is resized to 2200 pixels tall and given a short wait
                // so the layout settles before capture.
                screen->resize(width, 2200);
                QTest::qWait(10);
                test::saveScreenshot(screen.get(),
                                     QStringLiteral("overview-%1-%2").arg(width > 800 ? "wide" : "narrow", look));
            });
        }
    }
};

QTEST_MAIN(OverviewScreenTest)
#include "tst_overview_screen.moc"
