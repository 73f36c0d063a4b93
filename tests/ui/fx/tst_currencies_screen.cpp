/*
 * Tests the currencies screen and its cards against fake ČNB sources and a manual clock. Each test
 * builds its own FxModels, then makes a CurrenciesScreen or a single card from the models'
 * environment. It drives the widget with clicks, preference changes, clock steps and event
 * processing, then checks panels, the refresh loop, the rates table, the favourites strip, the
 * converter and the history card. The shared text and privacy preferences and the clipboard belong
 * to the whole process, so every FxModels resets them. advanceUntil moves the clock one second at
 * a time whenever asynchronous work has to finish.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/fx/currency_alert_views.h"
#include "core/fx/currency_history_series.h"
#include "core/fx/currency_history_view.h"
#include "core/fx/currency_freshness.h"
#include "core/fx/currency_preferences.h"
#include "core/movements/workspace_search_state.h"
#include "core/accounts/account_scope.h"
#include "support/app/test_app_container.h"
#include "support/sync_service_fixture.h"
#include "support/worker_hold.h"
#include "support/ui/screenshot.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/workspace_search_field.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/fx/currencies_screen.h"
#include "ui/fx/currency_alert_editor.h"
#include "ui/fx/currency_alerts_card.h"
#include "ui/fx/currency_converter_card.h"
#include "ui/fx/currency_freshness_card.h"
#include "ui/fx/currency_history_card.h"
#include "ui/fx/currency_history_chart.h"
#include "ui/fx/currency_rates_table.h"
#include "ui/fx/foreign_currency_spending_card.h"
#include "app/screen_factory.h"

#include "fx_screen_fixture.h"

#include <QClipboard>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace zorvik;
using namespace zorvik::fxtest;
using Panel = CurrenciesScreen::Panel;

// Lets QTest::addColumn<VessaTextSize> and QFETCH carry the enum in the data-driven tests
// codesAndWidth and convertedAmountFitsTheCard; without it those data columns do not compile.
Q_DECLARE_METATYPE(zorvik::VessaTextSize)

namespace {

// A synchronisation service over an in-memory history that pays in dirhams, a currency
// ČNB does not list: only the movements bring it to the screen's codes.
class DirhamHistory : private synctest::FakeStoreServiceFixture {
public:
    // Puts one account's stored history into a fake store behind a real VurSyncService, so the
    // screen sees the movement currencies the way it would in the app.
    DirhamHistory()
    {
        // Resets the fixture's service state before the account and its history are placed on it.
        resetService();
        local.accountKey = QStringLiteral("fx-key");
        // The stored history for the local account. It is copied into the lambda below, so the
        // change on the next line must come first.
        StoredVurHistory history = synctest::storedHistory(local, QStringLiteral("654321"));
        // Only the second transaction switches to dirhams; the test below then expects the
        // movement currencies to be exactly AED and CZK.
        history.transactions[1].currency = QStringLiteral("AED");
        // The history is captured by value, so the fake store receives its own copy under the
        // local account's scope; `this` is captured to read local.id when the store is filled.
        VurSyncService::Dependencies d = serviceDependencies([this, history](FakeSyncHistoryStore &fake) {
            fake.byScope.insert(accountScope(local.id), history);
        });
        // The service always sees this fixture's account as the active one, so it reads the
        // history inserted above.
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        // The service is owned here, so a pointer to it in an environment is valid only while this
        // DirhamHistory lives.
        sync = std::make_unique<VurSyncService>(std::move(d));
    }

    // The account the history and the active-account callback both refer to; its id picks the
    // scope in the fake store.
    LocalVurAccount local;
    std::unique_ptr<VurSyncService> sync;
};

} // namespace

// Each private slot is one QTest case, and each slot ending in _data supplies rows to the slot of
// the same name. Every case makes fresh models, so no case depends on the order the cases run in.
class CurrenciesScreenTest : public QObject {
    Q_OBJECT

    // A row's star, its row scrolled into the table's view first as the user would.
    static QAbstractButton *starOf(CurrenciesScreen &screen, const QString &code)
    {
        CurrencyRatesTable *table = screen.ratesTable();
        // indexOf gives -1 for a code the table does not list or has filtered out, and then no
        // star is looked for.
        const int row = int(table->rowCodes().indexOf(code));
        if (row < 0)
            return nullptr;
        // Stars exist only for rows in view (see aRowsStarComesWithTheRowIntoView), so without the
        // scroll a row further down would have no button to find.
        table->table()->scrollTo(table->table()->model()->index(row, 0));
        return findIdentified<QAbstractButton>(&screen, QStringLiteral("currency-favorite-") + code);
    }

private Q_SLOTS:
    // The Currencies section of the factory must produce a CurrenciesScreen; qobject_cast returns
    // null for any other widget and fails the check.
    void theFactoryBuildsTheScreen()
    {
        FxModels models;
        // Declared after the models, so the screen is destroyed before the models it points to.
        std::unique_ptr<QWidget> screen(ScreenFactory().create(DashboardSection::Currencies, models.environment(), nullptr));
        QVERIFY(qobject_cast<CurrenciesScreen *>(screen.get()));
    }

    // The movements' currencies join the codes from a worker while the service's index is
    // still being made, and at once, with no worker, once it is.
    void movementCurrenciesJoinTheCodes()
    {
        FxModels models;
        ViewEnvironment environment = models.environment();
        // Taken before the service exists, so the index the service starts stays queued until
        // letGo below.
        auto hold = std::make_unique<PoolHold>();
        DirhamHistory history; // its index waits in the pool
        environment.sync = history.sync.get();
        // The precondition for the worker path: the list of movement currencies is not made yet.
        QVERIFY(!history.sync->movementCurrenciesIfMade());
        auto first = std::make_unique<CurrenciesScreen>(environment);
        // A second screen asks too and is destroyed while its request still waits. The release
        // then runs with one of the two asking screens gone, and only the first must gain AED.
        auto closed = std::make_unique<CurrenciesScreen>(environment);
        QVERIFY(!first->codes().contains(QStringLiteral("AED")));
        closed.reset();
        hold->letGo();
        // QTRY_VERIFY keeps running the event loop until the worker's result reaches the first
        // screen, or until QTest's timeout.
        QTRY_VERIFY(first->codes().contains(QStringLiteral("AED")));
        // Lets the pool finish, so the service's stored list is set before it is read on the next
        // line.
        waitForWorkers();
        // value_or turns a missing list into an empty one, so a missing list fails the comparison
        // instead of being dereferenced.
        QCOMPARE(history.sync->movementCurrenciesIfMade().value_or(QStringList()),
                 (QStringList{QStringLiteral("AED"), QStringLiteral("CZK")}));

        // The pool is blocked again. The new screen can have AED only by reading the finished list
        // at once, because any new worker would wait.
        hold = std::make_unique<PoolHold>();
        CurrenciesScreen second(environment);
        // Compared without running the event loop, which proves the codes arrived synchronously.
        QCOMPARE(second.codes(), first->codes());
    }

    // The spending and alerts cards are made when their panel is first shown, in their
    // place under the picker and above the explanation, masked, with the screen's codes,
    // and kept from then on.
    void panelsAreMadeWhenFirstShown()
    {
        FxModels models;
        // A favourite set before the screen is made, so the screen's codes already carry a user
        // choice when the cards copy them.
        models.currencyPreferences.setFavorite(true, QStringLiteral("NOK"));
        CurrenciesScreen screen(models.environment());
        // Nothing of the shown panel is polished or laid out before the screen shows.
        QVERIFY(!screen.ratesTable()->testAttribute(Qt::WA_WState_Polished));
        screen.resize(1100, 900);
        screen.show();
        // Showing the screen makes neither card: the screen opens on the rates panel.
        QVERIFY(!screen.alertsCard());
        QVERIFY(!screen.spendingCard());
        QTRY_VERIFY(screen.ratesTable()->isVisible());

        // Segment 2 is the alerts panel, as the next line confirms; the later clicks use 1 for
        // spending and 0 for rates.
        screen.panelPicker()->segment(2)->click();
        QCOMPARE(screen.panel(), Panel::alerts);
        CurrencyAlertsCard *alerts = screen.alertsCard();
        QVERIFY(alerts);
        QVERIFY(!screen.spendingCard());
        QTRY_VERIFY(alerts->isVisible());
        // The card made late gets the screen's current codes when it is created.
        QCOMPARE(alerts->codes(), screen.codes());
        QVERIFY(!screen.ratesTable()->isVisible());
        QWidget *column = screen.scrollArea()->widget();
        // Measures tops in the scroll area's content widget, so the cards and the explanation are
        // compared in one coordinate system however deeply they are nested.
        const auto top = [column](QWidget *w) { return w->mapTo(column, QPoint(0, 0)).y(); };
        QWidget *explanation = screen.findChild<QWidget *>(QStringLiteral("currency-data-explanation"));
        QVERIFY(explanation);
        // The card's bottom must not pass the explanation's top. QTRY waits because the layout
        // settles only after events run.
        QTRY_VERIFY(top(alerts) + alerts->height() <= top(explanation));
        // True when any VessaSensitive under the screen wraps the card as its content, which is
        // the privacy cover.
        const auto masked = [&screen](QWidget *card) {
            const QList<VessaSensitive *> covers = screen.findChildren<VessaSensitive *>();
            return std::any_of(covers.cbegin(), covers.cend(), [card](VessaSensitive *c) { return c->content() == card; });
        };
        QTRY_VERIFY(masked(alerts));

        // Later codes reach the card made late.
        models.currencyPreferences.setFavorite(true, QStringLiteral("SEK"));
        // Setting a favourite updates the screen's codes at once, with no event loop.
        QVERIFY(screen.codes().contains(QStringLiteral("SEK")));
        // The alerts card follows the same change synchronously.
        QCOMPARE(alerts->codes(), screen.codes());

        // The spending card is made only now; the alerts card made earlier is hidden, not
        // destroyed.
        screen.panelPicker()->segment(1)->click();
        QWidget *spending = screen.spendingCard();
        QVERIFY(spending);
        QTRY_VERIFY(spending->isVisible());
        QVERIFY(!alerts->isVisible());
        QVERIFY(masked(spending));
        QTRY_VERIFY(top(spending) + spending->height() <= top(explanation));

        screen.panelPicker()->segment(2)->click();
        // Switching back keeps the same objects: both pointers compare equal to the ones seen
        // before.
        QCOMPARE(screen.alertsCard(), alerts);
        QCOMPARE(screen.spendingCard(), spending);
        QTRY_VERIFY(alerts->isVisible());

        // Back on rates, neither card made later stays visible.
        screen.panelPicker()->segment(0)->click();
        QTRY_VERIFY(screen.ratesTable()->isVisible());
        QVERIFY(!alerts->isVisible());
        QVERIFY(!spending->isVisible());
    }

    // A notification opened before or while the screen shows switches it to the alerts.
    void openedNotificationShowsTheAlerts()
    {
        FxModels models;
        // A pending open set before the screen exists.
        models.alerts.setOpenPending(true);
        CurrenciesScreen screen(models.environment());
        // Construction alone does not switch the panel.
        QCOMPARE(screen.panel(), Panel::rates);
        screen.show();
        // Showing the screen switches to alerts, and the next line checks that the pending flag
        // was consumed.
        QCOMPARE(screen.panel(), Panel::alerts);
        QVERIFY(!models.alerts.openPending());

        screen.panelPicker()->segment(0)->click();
        QCOMPARE(screen.panel(), Panel::rates);
        // On a shown screen a new pending open switches at once and is cleared again.
        models.alerts.setOpenPending(true);
        QCOMPARE(screen.panel(), Panel::alerts);
        QVERIFY(!models.alerts.openPending());

        screen.panelPicker()->segment(1)->click();
        // Clearing the flag never switches away: the screen stays on spending.
        models.alerts.setOpenPending(false);
        QCOMPARE(screen.panel(), Panel::spending);
    }

    // Today's ticket is asked for at once, then each minute only while the window is in
    // front; the loop ends when the screen is hidden or goes.
    void refreshLoopFollowsTheWindow_data()
    {
        // Whether the screen is only hidden (true) or destroyed (false) when the loop should stop.
        QTest::addColumn<bool>("hidden");
        QTest::newRow("screen hidden") << true;
        QTest::newRow("screen gone") << false;
    }
    void refreshLoopFollowsTheWindow()
    {
        QFETCH(bool, hidden);
        // An earlier hour than the fixture's default afternoon.
        FxModels models(QStringLiteral("2026-06-15 09:00"));
        // Every daily request fails; daily.asked counts the requests made.
        models.daily.allFail = true;
        auto screen = std::make_unique<CurrenciesScreen>(models.environment());
        // Making the screen asks nothing; the first request comes only after show.
        QCOMPARE(models.daily.asked.size(), 0);
        screen->show();
        QTRY_COMPARE(models.daily.asked.size(), 1);
        // The window leaves the front, which should pause the loop.
        models.scene.setActive(false);
        // The instant the next automatic check is due. The clock then moves 120 s past it, and
        // still no request may follow.
        const std::optional<Instant> due = models.rates.nextRefresh(models.clock.now(), false);
        QVERIFY(due);
        models.clock.advance(due->secondsSince(models.clock.now()) + 120);
        QCoreApplication::processEvents();
        QCOMPARE(models.daily.asked.size(), 1);
        models.scene.setActive(true);
        // Back in front, the second request must come within 61 clock seconds, one more than the
        // minute between checks.
        QVERIFY(advanceUntil(models.clock, [&] { return models.daily.asked.size() == 2; }, 61));
        QVERIFY(models.todayRefresh.isRunning());
        if (hidden)
            screen->hide();
        else
            screen.reset();
        // Hiding or destroying the screen stops the loop at once, before any event runs.
        QVERIFY(!models.todayRefresh.isRunning());
        // No sleep is left pending on the manual clock, so nothing could wake the loop later.
        QCOMPARE(models.clock.pendingSleepCount(), 0);
        if (!hidden)
            return;
        // Shown again: the loop runs again.
        screen->show();
        // Shown again, the same screen restarts its loop.
        QVERIFY(models.todayRefresh.isRunning());
    }

    // A download the screen started ends as a cancellation when the screen goes: no
    // failure is recorded for the day.
    void refreshesEndWithTheScreen_data()
    {
        // The start is either the automatic loop or the object name of a button that starts a
        // download.
        QTest::addColumn<QString>("start");
        QTest::newRow("automatic") << QStringLiteral("loop");
        QTest::newRow("heading button") << QStringLiteral("refresh-cnb");
        QTest::newRow("converter") << QStringLiteral("currency-converter-refresh");
    }
    void refreshesEndWithTheScreen()
    {
        QFETCH(QString, start);
        FxModels models;
        models.daily.allFail = true;
        // Keeps each request open; the clock later moves 10 s, past the hold.
        models.daily.hold = 5;
        // Inactive, so the loop cannot start a download before the chosen start does.
        models.scene.setActive(false);
        auto screen = std::make_unique<CurrenciesScreen>(models.environment());
        if (start == u"loop") {
            models.scene.setActive(true);
            screen->show();
            QTRY_VERIFY(models.rates.isLoading());
        } else {
            // The buttons are clicked on a screen that is never shown.
            auto *button = findIdentified<QAbstractButton>(screen.get(), start);
            QVERIFY(button->isEnabled());
            button->click();
        }
        QVERIFY(models.rates.isLoading());
        // The spy is connected only after loading has begun, so it counts only failures recorded
        // after the screen goes.
        QSignalSpy failures(&models.rates, &CNBRateCache::failuresChanged);
        // Destroying the screen must turn the held request into a cancellation.
        screen.reset();
        models.clock.advance(10);
        QCoreApplication::processEvents();
        // The request has ended, and no failuresChanged signal was emitted for it.
        QVERIFY(!models.rates.isLoading());
        QCOMPARE(failures.size(), 0);
    }

    void refreshButtonWaitsForTheManualSpacing()
    {
        FxModels models;
        CurrenciesScreen screen(models.environment());
        VessaButton *refresh = screen.refreshButton();
        QVERIFY(refresh->isEnabled());
        QCOMPARE(refresh->toolTip(), QStringLiteral("Zkontrolovat dnešní lístek ČNB"));
        // Holds the request for 3 s, so the loading state can be seen.
        models.daily.hold = 3;
        refresh->click();
        QVERIFY(models.rates.isLoading());
        // The button is disabled while the check runs.
        QVERIFY(!refresh->isEnabled());
        QVERIFY(advanceUntil(models.clock, [&] { return !models.rates.isLoading(); }));
        // It stays disabled after the check, and its tooltip names the time of the next manual
        // check.
        QVERIFY(!refresh->isEnabled());
        QVERIFY(refresh->toolTip().startsWith(QStringLiteral("Další ruční kontrola: ")));
        // Seen at the next redraw of the timeline after the spacing ends (hurried here).
        models.clock.advance(60);
        // Moving the clock alone does not enable the button; it changes only when the timeline
        // redraws.
        QVERIFY(!refresh->isEnabled());
        // Every timer under the screen is restarted at 1 ms, so the next redraw comes at once
        // instead of on its usual interval.
        for (QTimer *timeline : screen.findChildren<QTimer *>())
            timeline->start(1);
        // After the redraw the button is enabled and the tooltip is back to its idle text.
        QTRY_VERIFY(refresh->isEnabled());
        QCOMPARE(refresh->toolTip(), QStringLiteral("Zkontrolovat dnešní lístek ČNB"));
    }

    // While a refresh runs the card offers to stop it; the details list the schedule.
    void freshnessCardStopsAndExplains()
    {
        FxModels models;
        models.daily.hold = 5;
        CurrencyFreshnessCard card(models.environment());
        card.show();
        // With no refresh running, the stop button is hidden.
        QVERIFY(card.stopButton()->isHidden());
        QCOMPARE(card.rateDateLabel()->text(), QStringLiteral("Kurzy ČNB zatím nejsou načtené"));
        // A user-started refresh of two days, now and 86400 s earlier; launchTask hands back a
        // flag that is set when the task ends.
        auto done = launchTask(models.rates.refresh({models.clock.now(), models.clock.now().addingSeconds(-86400)}, true));
        QVERIFY(models.rates.isLoading());
        QVERIFY(!card.progress()->isHidden());
        QCOMPARE(card.statusLabel()->text(), QStringLiteral("Kontroluji dostupné lístky…"));
        QVERIFY(card.stopButton()->isEnabled());
        // Stopping puts the cache into its stopping state and disables the button, so it cannot be
        // pressed twice.
        card.stopButton()->click();
        QVERIFY(models.rates.isStopping());
        QVERIFY(!card.stopButton()->isEnabled());
        QVERIFY(advanceUntil(models.clock, [&] { return *done; }));
        // Only one day was asked for, so the stop took effect after the first request.
        QCOMPARE(models.daily.asked.size(), 1);
        QVERIFY(card.stopButton()->isHidden());
        QVERIFY(card.progress()->isHidden());
        // Stopped after the first day: Sunday's answer, Friday's ticket.
        QCOMPARE(card.rateDateLabel()->text(), QStringLiteral("ČNB · kurz z 12.06.2026"));

        card.infoButton()->click();
        QVERIFY(card.showsDetails());
        // The details open as a list of texts: the title first, and the schedule among them.
        const QStringList details = card.detailTexts();
        QCOMPARE(details.first(), QStringLiteral("Obnovování kurzů ČNB"));
        QVERIFY(details.contains(CurrencyFreshness::scheduleText));
        // Each detail text is shown in exactly one QLabel.
        QCOMPARE(card.details()->findChildren<QLabel *>().size(), details.size());
        card.details()->close();
        // QTRY because the details popup may finish closing only after events run.
        QTRY_VERIFY(!card.showsDetails());
    }

    // The search command brings the table into view, but only on the rates panel.
    void searchCommandScrollsToTheTable()
    {
        FxModels models;
        // Today's ticket is loaded first, so the table has enough rows to make the screen scroll.
        QVERIFY(models.checkToday());
        CurrenciesScreen screen(models.environment());
        screen.resize(1000, 700);
        screen.show();
        QScrollBar *bar = screen.scrollArea()->verticalScrollBar();
        // Waits for the layout to give the scroll bar a range before the scroll position is reset
        // to the top.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(0);
        WorkspaceSearchState *search = screen.ratesTable()->searchInput()->search()->state();
        screen.setPanel(Panel::alerts);
        // On the alerts panel a focus request leaves the scroll position alone.
        search->requestFocus();
        QCOMPARE(bar->value(), 0);
        screen.setPanel(Panel::rates);
        // Lets the panel switch finish its layout before focus is requested again.
        QCoreApplication::processEvents();
        search->requestFocus();
        // On the rates panel the same request scrolls the table into view.
        QVERIFY(bar->value() > 0);
    }

    void codesAndWidth_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        // The widest screen width that still counts as narrow at each text size; one more pixel
        // makes it wide. For example, standard is narrow at 1027 and wide at 1028, and each larger
        // size moves the limit by 245 px.
        QTest::addColumn<int>("narrow");
        QTest::newRow("standard") << VessaTextSize::Standard << 1027;
        QTest::newRow("larger") << VessaTextSize::Larger << 1272;
        QTest::newRow("largest") << VessaTextSize::Largest << 1517;
    }
    void codesAndWidth()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, narrow);
        FxModels models;
        models.currencyPreferences.setFavorite(true, QStringLiteral("NOK"));
        VessaTextPreferences::shared().setSize(size);
        CurrenciesScreen screen(models.environment());
        // No ticket yet: the fallback codes with the favourites, and CZK only in the converter.
        QCOMPARE(screen.codes(), (QStringList{QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                              QStringLiteral("NOK"), QStringLiteral("PLN"), QStringLiteral("USD")}));
        // The converter lists CZK in front of the screen's codes, which do not contain CZK.
        QCOMPARE(screen.converter()->codes(), QStringList{QStringLiteral("CZK")} + screen.codes());
        screen.resize(narrow, 900);
        screen.show();
        QVERIFY(!screen.isWide());
        // Narrow: the converter has no width cap.
        QCOMPARE(screen.converter()->maximumWidth(), QWIDGETSIZE_MAX);
        screen.resize(narrow + 1, 900);
        QVERIFY(screen.isWide());
        // Wide: the converter is capped at the screen's maximum converter width.
        QCOMPARE(screen.converter()->maximumWidth(), CurrenciesScreen::converterMaximumWidth);
        // In the wide layout the converter's top lines up with the history card's, so the two sit
        // side by side.
        QTRY_COMPARE(screen.converter()->y(), screen.historyCard()->y());
        QVERIFY(screen.converter()->width() <= CurrenciesScreen::converterMaximumWidth);
    }

    void ratesTableSearchAndHeight()
    {
        FxModels models;
        QVERIFY(models.checkToday());
        CurrenciesScreen screen(models.environment());
        CurrencyRatesTable *table = screen.ratesTable();
        // Today's ticket gives more than 20 rows.
        QVERIFY(table->rowCodes().size() > 20);
        // The full table is 330 px high; with one match below it shrinks to 74 px.
        QCOMPARE(table->table()->height(), 330);
        // Spaces around the text and lowercase letters still find EUR, because the search trims
        // the text and ignores case.
        table->searchInput()->setText(QStringLiteral("  eur "));
        QCOMPARE(table->rowCodes(), QStringList{QStringLiteral("EUR")});
        QCOMPARE(table->table()->height(), 74);
        QVERIFY(!table->table()->isHidden());
        // With no match the table is hidden and the no-match label is shown instead.
        table->searchInput()->setText(QStringLiteral("zzz"));
        QVERIFY(table->table()->isHidden());
        QVERIFY(!table->noMatchLabel()->isHidden());
        // The search text survives switching panels.
        screen.panelPicker()->segment(2)->click();
        screen.panelPicker()->segment(0)->click();
        QCOMPARE(table->searchInput()->text(), QStringLiteral("zzz"));
    }

    void starsFillTheStripAndTilesPickTheSource()
    {
        FxModels models;
        QVERIFY(models.checkToday());
        CurrenciesScreen screen(models.environment());
        screen.resize(1280, 900);
        screen.show();
        // The codes of the favourites strip's tiles, in their order on screen.
        const auto tileCodes = [&] {
            QStringList codes;
            for (auto *tile : screen.favoritesStrip()->tiles())
                codes.append(tile->code());
            return codes;
        };
        // Euro and dollar until the user chooses.
        QCOMPARE(tileCodes(), (QStringList{QStringLiteral("EUR"), QStringLiteral("USD")}));
        // Stars JPY, then CHF.
        for (const QString &code : {QStringLiteral("JPY"), QStringLiteral("CHF")})
            starOf(screen, code)->click();
        // The new favourites follow the two defaults with CHF before JPY, not in the order they
        // were clicked.
        QCOMPARE(tileCodes(), (QStringList{QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("CHF"), QStringLiteral("JPY")}));
        QVERIFY(screen.favoritesStrip()->tiles().last()->rateText().endsWith(QStringLiteral(" Kč")));
        // The third tile is CHF, and clicking it makes CHF the converter's source.
        screen.favoritesStrip()->tiles().at(2)->click();
        QCOMPARE(screen.preferences().source(), QStringLiteral("CHF"));
        QCOMPARE(screen.converter()->sourcePicker()->currentText(), QStringLiteral("CHF"));
        // Stored: a new screen starts with the same favourites.
        CurrenciesScreen again(models.environment());
        // The four favourites were stored in the shared settings, so a second screen reads them
        // back.
        QCOMPARE(again.preferences().favorites().size(), 4);
        // Without favourites the strip takes no room at all.
        for (const QString &code : {QStringLiteral("JPY"), QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("USD")})
            starOf(screen, code)->click();
        QVERIFY(screen.favoritesStrip()->isHidden());
    }

    // The table shows a few of its rows at a time: the rows in view have their stars, a
    // row below gets its own when it comes into view, by scrolling or by the search.
    void aRowsStarComesWithTheRowIntoView_data()
    {
        QTest::addColumn<bool>("bySearch");
        QTest::newRow("scrolled to") << false;
        QTest::newRow("found") << true;
    }
    void aRowsStarComesWithTheRowIntoView()
    {
        QFETCH(bool, bySearch);
        FxModels models;
        QVERIFY(models.checkToday());
        // ZAR, the last row, is a favourite, so its star must appear checked.
        models.currencyPreferences.setFavorite(true, QStringLiteral("ZAR"));
        CurrenciesScreen screen(models.environment());
        screen.resize(1280, 900);
        screen.show();
        QTableWidget *table = screen.ratesTable()->table();
        const QStringList rows = screen.ratesTable()->rowCodes();
        const auto star = [&screen](const QString &code) {
            return findIdentified<QAbstractButton>(&screen, QStringLiteral("currency-favorite-") + code);
        };
        // The first row's star appears once the shown table has laid out.
        QTRY_VERIFY(star(rows.first()));
        // The last row in view comes before the final row, so ZAR starts out of view and without a
        // star.
        QVERIFY(table->rowAt(table->viewport()->height() - 1) < rows.size() - 1);
        const QString last = rows.last();
        QCOMPARE(last, QStringLiteral("ZAR"));
        QVERIFY(!star(last));

        if (bySearch)
            screen.ratesTable()->searchInput()->setText(QStringLiteral("zar"));
        else
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        // The star is looked up at once, with no event loop, after the search or the scroll.
        QAbstractButton *shown = star(last);
        QVERIFY(shown);
        QVERIFY(shown->isChecked());
        // The star's parent is the cell widget in column 0 of ZAR's current row; the row is looked
        // up again because the search changes the rows.
        QCOMPARE(table->cellWidget(int(screen.ratesTable()->rowCodes().indexOf(last)), 0), shown->parentWidget());
        shown->click();
        // Unstarring updates the preferences at once.
        QVERIFY(!models.currencyPreferences.favorites().contains(last));
        // The star may be rebuilt, so it is found again and must come back unchecked.
        QTRY_VERIFY(star(last) && !star(last)->isChecked());
    }

    // How the conversion works is told under the toggle, made the first time it opens and
    // kept from then on, below the toggle.
    void explanationOpensWithItsToggle()
    {
        FxModels models;
        CurrenciesScreen screen(models.environment());
        screen.resize(1280, 900);
        screen.show();
        auto *toggle = findIdentified<QAbstractButton>(&screen, QStringLiteral("currency-explanation-toggle"));
        QVERIFY(toggle);
        // The link does not exist before the toggle first opens.
        QVERIFY(!findIdentified<QLabel>(&screen, QStringLiteral("currency-cnb-link")));

        toggle->click();
        // QPointer reads null if the label is deleted, so the checks below would catch a rebuilt
        // label.
        QPointer<QLabel> link = findIdentified<QLabel>(&screen, QStringLiteral("currency-cnb-link"));
        QVERIFY(link);
        QTRY_VERIFY(link->isVisible());
        QVERIFY(link->text().contains(QStringLiteral("Zdroj a pravidla kurzů ČNB")));
        QVERIFY(link->openExternalLinks());
        // The link is laid out below the toggle.
        QTRY_VERIFY(link->mapTo(&screen, QPoint(0, 0)).y() > toggle->mapTo(&screen, QPoint(0, 0)).y());

        toggle->click();
        QVERIFY(!link->isVisible());
        toggle->click();
        // Reopening shows the same label object: it was kept, not made again.
        QCOMPARE(findIdentified<QLabel>(&screen, QStringLiteral("currency-cnb-link")), link.data());
        QVERIFY(link->isVisible());
    }

    // The copied state ends with any change of what was copied; privacy only blocks copying.
    void converterCopies()
    {
        FxModels models;
        QVERIFY(models.checkToday());
        CurrenciesScreen screen(models.environment());
        CurrencyConverterCard *converter = screen.converter();
        // EUR to CZK, so today's ticket gives a result.
        screen.preferences().setSource(QStringLiteral("EUR"));
        screen.preferences().setTarget(QStringLiteral("CZK"));
        // The amount uses a space as the thousands separator.
        converter->setAmount(QStringLiteral("1 000"));
        QCOMPARE(converter->view().kind, CurrencyConverterView::Kind::result);
        QVERIFY(!converter->copied());
        converter->copyButton()->click();
        QVERIFY(converter->copied());
        // The clipboard gets exactly the result label's text, ending in the koruna sign.
        QCOMPARE(QApplication::clipboard()->text(), converter->resultLabel()->text());
        QVERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral("Kč")));
        QCOMPARE(converter->copyButton()->text(), QStringLiteral("Zkopírováno"));

        PrivacyPreferences::shared().setEnabled(true);
        // Privacy disables the copy button but keeps the copied state.
        QVERIFY(!converter->copyButton()->isEnabled());
        QVERIFY(converter->copied());
        // findChild with an empty name matches any object of the type, so this passes when any
        // cover sits under the converter.
        QVERIFY(findIdentified<VessaSensitive>(converter, QString())
                || converter->amountField()->parentWidget()->findChild<VessaSensitive *>());
        PrivacyPreferences::shared().setEnabled(false);

        // A new amount ends the copied state.
        converter->setAmount(QStringLiteral("2 000"));
        QVERIFY(!converter->copied());
        converter->copyButton()->click();
        // So does a new target currency.
        screen.preferences().setTarget(QStringLiteral("USD"));
        QVERIFY(!converter->copied());
        converter->copyButton()->click();
        // And a new date. 12 June 2026 is a Friday before the fixture's Monday.
        converter->setDate(pragueAt(QStringLiteral("2026-06-12 12:00")));
        QVERIFY(!converter->copied());
        // A past day without its own ticket: the missing-rate message, not today's rate.
        QCOMPARE(converter->view().kind, CurrencyConverterView::Kind::missingRate);
        QVERIFY(!converter->missingRateLabel()->isHidden());
        // The load button asks for that day's ticket, and the last request to the fake source
        // names that date.
        QVERIFY(converter->loadButton()->isEnabled());
        converter->loadButton()->click();
        QVERIFY(advanceUntil(models.clock, [&] { return !models.rates.isLoading(); }));
        QCOMPARE(models.daily.asked.last(), QStringLiteral("2026-06-12"));
        QCOMPARE(converter->view().kind, CurrencyConverterView::Kind::result);
        // The rate line names the day it came from.
        QVERIFY(converter->rateLabel()->text().startsWith(QStringLiteral("Kurz ČNB z 12.06.2026 · 1 EUR = ")));

        // A negative amount shows the input error and hides the missing-rate message.
        converter->amountField()->setText(QStringLiteral("-1"));
        QVERIFY(!converter->inputErrorLabel()->isHidden());
        QVERIFY(converter->missingRateLabel()->isHidden());
        converter->todayButton()->click();
        // The today button returns the date to the clock's current instant.
        QCOMPARE(converter->date(), models.clock.now());
        // The date picker ranges from 1 January 1991 up to the clock's day, 15 June 2026.
        QCOMPARE(converter->dateEdit()->maximumDate(), QDate(2026, 6, 15));
        QCOMPARE(converter->dateEdit()->minimumDate(), QDate(1991, 1, 1));
    }

    // The history card loads the period's years, points at a day and hands it over.
    // The converted amount keeps to one line inside the card: it shrinks to 70 % first and
    // only then is elided; the copied value stays whole.
    void convertedAmountFitsTheCard_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("amount");
        // 13 characters long, so it takes the whole-fit check later, which applies to amounts
        // under 20 characters.
        const QString billions = QStringLiteral("2984691330,86");
        // 22 characters long, so it is only required to fit, shrunk or elided.
        const QString largest = QStringLiteral("999999999999999,999999");
        // Two widths times three text sizes times two amounts give 12 rows, named like "standard,
        // 1024 px, billions".
        for (const int width : {1024, 1600}) {
            for (const auto &[name, size] : {std::pair("standard", VessaTextSize::Standard),
                                             std::pair("larger", VessaTextSize::Larger),
                                             std::pair("largest", VessaTextSize::Largest)}) {
                QTest::addRow("%s, %d px, billions", name, width) << size << width << billions;
                QTest::addRow("%s, %d px, largest amount", name, width) << size << width << largest;
            }
        }
    }
    void convertedAmountFitsTheCard()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        QFETCH(QString, amount);
        FxModels models;
        VessaTextPreferences::shared().setSize(size);
        CurrenciesScreen screen(models.environment());
        CurrencyConverterCard *converter = screen.converter();
        // The same currency on both sides, so the view is a result even though the models load no
        // ticket.
        screen.preferences().setSource(QStringLiteral("CZK"));
        screen.preferences().setTarget(QStringLiteral("CZK"));
        converter->setAmount(amount);
        QCOMPARE(converter->view().kind, CurrencyConverterView::Kind::result);
        screen.resize(width, 900);
        screen.show();
        // Waits until the window is exposed, so the checks below see real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QApplication::processEvents();

        VessaFittingLabel *result = converter->resultLabel();
        const QString whole = converter->view().amountText;
        QCOMPARE(result->fullText(), whole);
        // The label's rectangle in the converter's coordinates must lie wholly inside the card.
        const QRect inCard(result->mapTo(converter, QPoint(0, 0)), result->size());
        QVERIFY2(converter->rect().contains(inCard), qPrintable(QStringLiteral("%1 outside the card").arg(result->width())));
        const qreal available = result->contentsRect().width();
        // The text shown, shrunk or elided, fits the label's contents width.
        QVERIFY(QFontMetricsF(result->font()).horizontalAdvance(result->text()) <= available);
        const qreal full = VessaTextPreferences::pixelSize(result->fullFont());
        const qreal shown = VessaTextPreferences::pixelSize(result->font());
        // The shown font never goes below the full size times the minimum scale; for a 40 px full
        // size and a 0.7 scale that is 28 px, with 0.01 allowed for rounding.
        QVERIFY(shown >= full * CurrencyConverterCard::resultMinimumScale - 0.01);
        // Elided only when even the smallest size is too wide.
        const QFont smallest = VessaTextPreferences::fixedFont(full * CurrencyConverterCard::resultMinimumScale,
                                                               QFont::Bold);
        // Elided exactly when the whole text at the smallest allowed font is wider than the room.
        QCOMPARE(result->isElided(), QFontMetricsF(smallest).horizontalAdvance(whole) > available);
        if (result->isElided())
            QVERIFY(result->text().endsWith(QChar(0x2026)));
        else
            QCOMPARE(result->text(), whole);
        // Billions fit whole at every size; only the very largest amounts are elided.
        if (amount.size() < 20)
            QVERIFY2(!result->isElided(), qPrintable(result->text()));

        converter->copyButton()->click();
        // Copying gives the whole amount even when the label shows it elided.
        QCOMPARE(QApplication::clipboard()->text(), whole);
    }

    void historyCardHandsADayToTheConverter()
    {
        FxModels models;
        CurrenciesScreen screen(models.environment());
        screen.resize(1280, 900);
        screen.show();
        CurrencyHistoryCard *history = screen.historyCard();
        // Waits until the history has finished loading and at least one year was asked for.
        QVERIFY(advanceUntil(models.clock, [&] { return !models.history.isLoading() && !models.years.asked.isEmpty(); }));
        // The default period needs only 2026, the clock's year.
        QCOMPARE(models.years.asked, QList<qint64>{2026});
        QVERIFY(history->series().points.size() > 15);
        // The last point, the latest day, is displayed first.
        QCOMPARE(history->displayedIndex(), history->series().points.size() - 1);

        // The table of values is made when first asked for, with the displayed day chosen.
        QVERIFY(!history->table());
        history->tableToggle()->click();
        QVERIFY(history->table());
        QTRY_VERIFY(history->table()->isVisible());
        QCOMPARE(history->table()->rowCount(), history->series().points.size());
        QVERIFY(!history->table()->selectedItems().isEmpty());
        // The table opens with the displayed day, the last row, selected.
        QCOMPARE(history->table()->selectedItems().first()->row(), history->series().points.size() - 1);
        // Selecting a row displays that point; the label starts with the day's text and the
        // default code EUR.
        history->table()->selectRow(3);
        QCOMPARE(history->displayedIndex(), 3);
        const CurrencyHistorySeries::Point point = history->series().points.at(3);
        QCOMPARE(history->selectedDate(), point.date);
        QVERIFY(history->selectedLabel()->text().startsWith(CurrencyHistoryView::dayText(point) + QStringLiteral(" · 1 EUR = ")));
        history->table()->clearSelection();
        // Clearing the selection leaves no selected date.
        QCOMPARE(history->selectedDate(), std::nullopt);

        history->setCode(QStringLiteral("USD"));
        history->table()->selectRow(2);
        // Use hands the selected day to the converter and makes USD its source.
        history->useButton()->click();
        QCOMPARE(screen.converter()->date(), history->series().points.at(2).date);
        QCOMPARE(screen.preferences().source(), QStringLiteral("USD"));

        // A year period that reaches into last year needs it too.
        history->periodPicker()->segment(2)->click();
        QVERIFY(advanceUntil(models.clock, [&] { return !models.history.isLoading() && models.years.asked.size() >= 2; }));
        QVERIFY(models.years.asked.contains(2025));
        // With both years loaded, the partial-data label stays hidden.
        QVERIFY(history->partialLabel()->isHidden());
        QCOMPARE(history->table()->rowCount(), history->series().points.size());
        history->tableToggle()->click();
        QVERIFY(history->table()->isHidden());
    }

    void accountLineAndEmptyHistory()
    {
        FxModels models;
        // Loading 2026 fails, so the default period has no data.
        models.years.failing = {2026};
        CurrenciesScreen screen(models.environment());
        screen.show();
        // environment() leaves sync unset, and the screen shows its no-account line.
        QVERIFY(!screen.noAccountLine()->isHidden());
        QVERIFY(advanceUntil(models.clock, [&] { return !models.years.asked.isEmpty() && !models.history.isLoading(); }));
        // The failed year shows the partial label and the empty label, and the chart is hidden.
        QVERIFY(!screen.historyCard()->partialLabel()->isHidden());
        QVERIFY(!screen.historyCard()->emptyLabel()->isHidden());
        QVERIFY(!screen.historyCard()->chart()->isVisibleTo(&screen));
    }

    // The look, over the application's own container with a synchronised account and a
    // year of rates from the fake ČNB server.
    void screenshots()
    {
        // Skipped unless a screenshot directory is set in the environment.
        if (qEnvironmentVariableIsEmpty("ZORVIK_SCREENSHOT_DIR"))
            QSKIP("Screenshots only when asked for.");
        TestAppContainer app;
        VurAppServices &services = app.services();
        // Adds an account and synchronises it, so the screen has real movements.
        QVERIFY(services.accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenA));
        QVERIFY(app.runSync());
        // The fake bank's "today" is a Sunday; the tickets are Friday's.
        QVERIFY(finishTask(services.cnbRates()->refresh({app.clock.now()}, true), app.clock));
        // Loads both years so the year-long chart has data.
        QVERIFY(finishTask(services.cnbHistory()->refresh({2025, 2026}, true), app.clock));
        for (const QString &code : {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("JPY")})
            services.currencyPreferences()->setFavorite(true, code);
        CurrencyAlertsModel *alerts = services.currencyAlerts();
        // The rule starts from newRule's defaults for the latest rates; only the threshold
        // changes.
        CurrencyAlertRule below = CurrencyAlertViews::newRule(services.cnbRates()->latest());
        below.threshold = *Decimal::parse(u"30");
        QVERIFY(alerts->save(below));
        CurrencyAlertRule above = CurrencyAlertViews::newRule(services.cnbRates()->latest());
        above.currency = QStringLiteral("USD");
        above.condition = CurrencyAlertRule::Condition::above;
        above.threshold = *Decimal::parse(u"19.5");
        QVERIFY(alerts->save(above));
        // A disabled GBP rule, made without any rates.
        CurrencyAlertRule paused = CurrencyAlertViews::newRule(std::nullopt);
        paused.currency = QStringLiteral("GBP");
        paused.isEnabled = false;
        QVERIFY(alerts->save(paused));
        // Feeds the latest rates to the rules, so the alerts panel has events to show.
        alerts->receive(*services.cnbRates()->latest(), app.clock.now());
        QVERIFY(!alerts->events().isEmpty());

        // The shared appearance, text and privacy preferences write to this memory store while the
        // screenshots are taken.
        MemorySettingsStore looks;
        VessaAppearancePreferences::shared().attachStore(&looks);
        VessaTextPreferences::shared().attachStore(&looks);
        PrivacyPreferences::shared().attachStore(&looks);
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        struct Shot {
            QString name;
            VessaAppearance appearance;
            VessaTextSize size;
            int width;
            bool privacy;
        };
        // Five looks: light and dark, narrow, the largest text, and privacy on.
        const QList<Shot> shots{
            {QStringLiteral("light-wide"), VessaAppearance::Light, VessaTextSize::Standard, 1280, false},
            {QStringLiteral("dark-wide"), VessaAppearance::Dark, VessaTextSize::Standard, 1280, false},
            {QStringLiteral("light-narrow"), VessaAppearance::Light, VessaTextSize::Standard, 900, false},
            {QStringLiteral("dark-largest"), VessaAppearance::Dark, VessaTextSize::Largest, 1280, false},
            {QStringLiteral("light-privacy"), VessaAppearance::Light, VessaTextSize::Standard, 1280, true},
        };
        for (const Shot &shot : shots) {
            VessaAppearancePreferences::shared().setAppearance(shot.appearance);
            VessaTextPreferences::shared().setSize(shot.size);
            PrivacyPreferences::shared().setEnabled(shot.privacy);
            // A new screen for each shot, so it is built under that shot's preferences.
            CurrenciesScreen screen(app.environment());
            test::fillBackground(&screen, VessaTheme::background());
            // 1500 px tall, so more of the column fits in one image.
            screen.resize(shot.width, 1500);
            screen.show();
            // The first wait covers the default period; the year period set next loads further
            // years, so it is waited for again.
            QVERIFY(advanceUntil(app.clock, [&] { return !services.cnbHistory()->isLoading(); }));
            screen.historyCard()->setPeriod(CurrencyHistorySeries::Period::year);
            QVERIFY(advanceUntil(app.clock, [&] { return !services.cnbHistory()->isLoading(); }));
            QCoreApplication::processEvents();
            test::saveScreenshot(&screen, QStringLiteral("currencies-rates-") + shot.name);
            screen.freshnessCard()->infoButton()->click();
            test::saveScreenshot(screen.freshnessCard()->details(), QStringLiteral("currencies-details-") + shot.name);
            screen.freshnessCard()->details()->close();
            screen.setPanel(Panel::alerts);
            QCoreApplication::processEvents();
            test::saveScreenshot(&screen, QStringLiteral("currencies-alerts-") + shot.name);
            // The masked panel offers no button to open the editor with.
            if (!shot.privacy) {
                screen.alertsCard()->addButton()->click();
                QVERIFY(screen.alertsCard()->editor());
                test::saveScreenshot(screen.alertsCard()->editor(), QStringLiteral("currencies-editor-") + shot.name);
                // Closes the editor before the next shot builds a new screen.
                screen.alertsCard()->editor()->reject();
            }
        }
        // looks is destroyed when the test ends, so the shared appearance preferences stop using
        // it first.
        VessaAppearancePreferences::shared().attachStore(nullptr);
    }
};

// Creates the application and runs every private slot. The moc include compiles the Q_OBJECT meta
// code for this class, which is defined in a .cpp file.
QTEST_MAIN(CurrenciesScreenTest)
#include "tst_currencies_screen.moc"
