/*
 * Checks the subscriptions screen against the shared fixture: section counts and filters, the
 * search, rows made a page at a time, the detail sheet opened from rows, the Prague midnight tick,
 * account switches, navigation buttons, the costs card, privacy masking, and the layout of the
 * heading and its explanation popover. Most tests build a fresh fixture, show a screen through
 * showScreen, drive it by clicks, text or service calls, and then read the screen's model and
 * widgets. The helpers find rows by id, turn rows and entries into id lists, collect visible label
 * texts and build costs with fixed figures. cleanup() clears the compositing override after each
 * test so one data row's setting never reaches the next.
 */
#include "core/kit/prague_day_tick.h"
#include "core/overview/dashboard_attention.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/sidebar_attention.h"
#include "subscriptions_test_fixture.h"
#include "support/many_subscriptions.h"
#include "ui/accounts/history_import_button.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "platform/desktop_compositing.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/subscriptions/subscription_costs_card.h"
#include "ui/subscriptions/subscription_list_row.h"
#include "ui/subscriptions/subscriptions_screen.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace zorvik;
using namespace zorvik::subscriptionstest;

namespace {

using F = SubscriptionListFilter;

// Makes a screen over the fixture's environment, sizes and shows it, then lets events run so the
// first layout and the first page of rows exist before any check.
std::unique_ptr<SubscriptionsScreen> showScreen(SubscriptionsFixture &f, QSize size = {1100, 800})
{
    auto screen = std::make_unique<SubscriptionsScreen>(f.app.environment());
    screen->resize(size);
    screen->show();
    QApplication::processEvents();
    return screen;
}

// Reads the four section titles in picker order: active, needs review, paused and ended, excluded;
// each title ends with its count in parentheses.
QStringList segmentTitles(const SubscriptionsScreen &screen)
{
    QStringList titles;
    for (int i = 0; i < 4; ++i)
        titles.append(screen.sectionPicker()->segment(i)->text());
    return titles;
}

// Returns the made row for `id`, or null when that entry is filtered out or its page has not been
// made yet.
SubscriptionListRow *rowOf(const SubscriptionsScreen &screen, const QString &id)
{
    for (SubscriptionListRow *row : screen.rows())
        if (row->entry().id == id)
            return row;
    return nullptr;
}

// Two overloads turn made rows and model entries into id lists, so the order of rows can be
// compared with the model's order.
QStringList idsOf(const QList<SubscriptionListRow *> &rows)
{
    QStringList ids;
    for (const SubscriptionListRow *row : rows)
        ids.append(row->entry().id);
    return ids;
}

QStringList idsOf(const QList<SubscriptionEntry> &entries)
{
    QStringList ids;
    for (const SubscriptionEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

// Visible relative to its window, so hidden widgets are found even before the window itself is
// exposed.
bool shown(QWidget *widget)
{
    return widget->isVisibleTo(widget->window());
}

// One total per currency with fixed figures: paid 0, monthly 199 and yearly 2388, which is 12 ×
// 199. `estimated` is the estimated count; with 0 the card shows its undetermined text. The month
// is January 2025, taken from the 20th.
SubscriptionCosts costsOf(const QStringList &currencies, int estimated = 1)
{
    SubscriptionCosts costs;
    for (const QString &code : currencies) {
        SubscriptionCosts::CurrencyTotal row;
        row.currency = code;
        row.paid = Decimal::fromInt(0);
        row.monthlyEstimate = Decimal::fromInt(199);
        row.yearlyEstimate = Decimal::fromInt(2388);
        row.estimatedCount = estimated;
        costs.totals.append(row);
    }
    costs.month = ReserveMonth(*PragueCalendar::dayStart(2025, 1, 20));
    return costs;
}

QStringList texts(QWidget *within)
{
    QStringList out;
    for (QLabel *label : within->findChildren<QLabel *>())
        if (label->isVisibleTo(within))
            out.append(label->text().replace(QChar(0x00A0), QLatin1Char(' ')));
    return out;
}

} // namespace

class SubscriptionsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears the compositing override set by explanationShowsItsWholeText, so later tests see the
    // real desktop.
    void cleanup() { setDesktopCompositesOverride(std::nullopt); }

    // No screen is built: the sidebar still counts what waits for the user.
    void badgeFollowsWithoutTheScreen()
    {
        SubscriptionsFixture f;
        SidebarAttention *attention = f.app.environment().attention;
        // At least two entries wait, so one can be settled while others still count.
        const int pending = DashboardAttention::pendingSubscriptionCount(f.sync()->subscriptionEntries());
        QVERIFY(pending >= 2);
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending);

        QSignalSpy changes(attention, &SidebarAttention::countChanged);
        // Confirmed without a cadence the service still waits, so the count does not move.
        f.confirmed(SubscriptionCadence::Unknown);
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending);
        // Setting the cadence settles it (one fewer); putting it back to a proposal adds it again.
        f.sync()->setSubscriptionCadence(SubscriptionCadence::Monthly, f.entry());
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending - 1);
        f.sync()->decideSubscription(f.entry(), SubscriptionDecision::Automatic);
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending);
        // Only those two changes were signalled; confirming without a cadence emitted nothing.
        QCOMPARE(changes.count(), 2);
    }

    void beforeTheFirstDownload()
    {
        // No history was downloaded, so the screen shows the sync empty state and zero in every
        // section.
        SubscriptionsFixture f(false);
        auto screen = showScreen(f);
        QCOMPARE(segmentTitles(*screen), (QStringList{"Aktivní (0)", "K doplnění (0)", "Pozastavené a ukončené (0)",
                                                      "Vyřazené (0)"}));
        QVERIFY(shown(screen->searchInput()));
        QVERIFY(!shown(screen->missingCadenceButton()));
        QVERIFY(!shown(screen->priceNotice()));
        QVERIFY(!shown(screen->costsCard()));
        QVERIFY(shown(screen->syncEmptyState()));
        QVERIFY(!shown(screen->noEntriesState()));
        QVERIFY(screen->rows().isEmpty());
        QVERIFY(screen->summaryLabel()->text().startsWith(QStringLiteral("Zobrazeno 0 · ")));
    }

    void emptyPartAndSearchWithoutHits()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        // Counts are kept to show that a search changes the rows but not the section titles.
        const QStringList counts = segmentTitles(*screen);
        QVERIFY(!screen->rows().isEmpty());
        // The screen opens on the active section, making one row per active entry.
        QCOMPARE(screen->rows().size(), screen->model().count(F::Active));
        QVERIFY(shown(screen->costsCard()));

        // After three months of history the paused and ended section is empty; the empty part
        // state shows and the costs card stays.
        screen->sectionPicker()->segment(2)->click();
        QCOMPARE(screen->model().section(), F::Inactive);
        QVERIFY(shown(screen->emptyPartState()));
        QVERIFY(shown(screen->costsCard()));
        QVERIFY(screen->rows().isEmpty());
        QVERIFY(screen->summaryLabel()->text().startsWith(QStringLiteral("Zobrazeno 0 · ")));

        screen->sectionPicker()->segment(0)->click();
        // A search with no hits shows the same empty part state, and the titles keep their counts.
        screen->searchInput()->setText(QStringLiteral("nic takového"));
        QVERIFY(shown(screen->emptyPartState()));
        QCOMPARE(segmentTitles(*screen), counts);
        // The lowercase search finds exactly one row, and the summary reports it.
        screen->searchInput()->setText(QStringLiteral("vodafone"));
        QCOMPARE(screen->rows().size(), 1);
        QVERIFY(screen->summaryLabel()->text().startsWith(QStringLiteral("Zobrazeno 1 · ")));
    }

    // An active proposal is counted under "Aktivní" and "K doplnění" alike.
    void proposalsCountTwice()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        const auto &model = screen->model();
        const SubscriptionEntry proposal = f.entry();
        QCOMPARE(proposal.decision, SubscriptionDecision::Automatic);
        QVERIFY(model.count(F::NeedsReview) >= 1);
        // The four counts add up to more than the number of entries, because a proposal counts
        // under active and needs review alike.
        QVERIFY(model.count(F::Active) + model.count(F::NeedsReview) + model.count(F::Inactive)
                    + model.count(F::Excluded)
                > f.sync()->subscriptionEntries().size());
        QCOMPARE(segmentTitles(*screen)[1], QStringLiteral("K doplnění (%1)").arg(model.count(F::NeedsReview)));
    }

    void cadenceButtonClearsTheSearch()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        // Confirmed after the screen is shown, so the button appears only once the publication
        // arrives; QTRY_VERIFY waits for it.
        f.confirmed(SubscriptionCadence::Unknown);
        QTRY_VERIFY(shown(screen->missingCadenceButton()));
        QCOMPARE(screen->missingCadenceButton()->text(), QStringLiteral("Doplnit intervaly (1)"));
        screen->searchInput()->setText(QStringLiteral("xyz"));
        // The button switches to the needs review section and clears the search, so the service
        // waiting for its cadence is not hidden by "xyz".
        screen->missingCadenceButton()->click();
        QCOMPARE(screen->model().section(), F::NeedsReview);
        QCOMPARE(screen->searchInput()->text(), QString());
        QCOMPARE(screen->sectionPicker()->currentIndex(), 1);
        QVERIFY(!screen->rows().isEmpty());
    }

    // A decision redraws only that row; the other rows keep their widgets.
    void rowsUpdateInPlace()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        // Pointers of the rows before the decision, to tell rows kept from rows made anew.
        const QList<SubscriptionListRow *> before = screen->rows();
        const QString id = f.entry().id;
        f.sync()->decideSubscription(f.entry(), SubscriptionDecision::Confirmed);
        // Waits until the publication has replaced at least one row.
        QTRY_VERIFY(screen->model().entries().size() && screen->rows() != before);
        // The decided entry's row shows its new decision; every other row is the same widget as
        // before.
        for (SubscriptionListRow *row : screen->rows()) {
            if (row->entry().id == id)
                QCOMPARE(row->entry().decision, SubscriptionDecision::Confirmed);
            else
                QVERIFY(before.contains(row));
        }
    }

    // A long list makes its rows a page at a time: the first when the screen opens, the
    // next when the list is scrolled to its end. A search starts again from one page; a
    // publication keeps the rows made.
    void rowsComeAPageAtATime()
    {
        // 150 services, far more than one page at this window size.
        synctest::ManySubscriptions many(150);
        SubscriptionsScreen screen(many.environment());
        screen.resize(1100, 800);
        screen.show();
        QApplication::processEvents();
        const QList<SubscriptionEntry> visible = screen.model().visible();
        QCOMPARE(visible.size(), 150);
        // A page's size depends on the viewport's height, so only its range is checked: more than
        // none, fewer than 100.
        const qsizetype page = screen.rows().size();
        QVERIFY(page > 0 && page < 100);
        QCOMPARE(screen.rowsToCome(), visible.size() - page);
        QCOMPARE(idsOf(screen.rows()), idsOf(visible.first(page)));

        auto *scroll = screen.findChild<QScrollArea *>();
        QVERIFY(scroll);
        // Each page lays out in a turn of its own: a scroll waits for the one before.
        for (int step = 0; step < 100 && screen.rowsToCome() > 0; ++step) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        QCOMPARE(screen.rowsToCome(), 0);
        QCOMPARE(idsOf(screen.rows()), idsOf(visible));

        const QList<SubscriptionListRow *> made = screen.rows();
        // A publication with no change must keep every row widget already made.
        Q_EMIT many.sync->subscriptionValuesChanged();
        QApplication::processEvents();
        QCOMPARE(screen.rows(), made);

        // A page is as tall as the viewport is now: compared as a start of the part.
        const auto startsThePart = [&screen] {
            const QList<SubscriptionListRow *> rows = screen.rows();
            return !rows.isEmpty() && rows.size() < 100 && screen.rowsToCome() > 0
                   && idsOf(rows) == idsOf(screen.model().visible().first(rows.size()));
        };
        // Narrowing the search and clearing it both start again from a single page.
        screen.searchInput()->setText(QStringLiteral("služba 1"));
        QVERIFY(screen.model().visible().size() < visible.size());
        QVERIFY(startsThePart());
        screen.searchInput()->setText(QString());
        QCOMPARE(screen.model().visible().size(), visible.size());
        QVERIFY(startsThePart());
    }

    // Made before it shows, the screen measures and lays out none of its list: that waits
    // for the size it gets when shown.
    void nothingIsLaidOutBeforeTheScreenShows()
    {
        SubscriptionsFixture f;
        QWidget window;
        // The window is never shown yet, so the screen has no size to lay out with.
        auto *screen = new SubscriptionsScreen(f.app.environment(), &window);
        (new QVBoxLayout(&window))->addWidget(screen);
        const QList<SubscriptionListRow *> rows = screen->rows();
        QVERIFY(!rows.isEmpty());
        // Rows are made at once, but neither they nor the costs card have been resized: no layout
        // has run.
        QVERIFY(!screen->costsCard()->testAttribute(Qt::WA_Resized));
        for (SubscriptionListRow *row : rows)
            QVERIFY(!row->testAttribute(Qt::WA_Resized));

        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Once shown in a 1100 px window, the first row gets its width from the layout; the check
        // waits for it.
        QTRY_VERIFY(rows.first()->isVisible() && rows.first()->width() > 500);
        QVERIFY(screen->costsCard()->isVisible());
    }

    void rowsOpenTheDetail()
    {
        SubscriptionsFixture f;
        // Confirmed without a cadence, so its row's action offers adding one.
        const SubscriptionEntry confirmed = f.confirmed(SubscriptionCadence::Unknown);
        auto screen = showScreen(f);
        SubscriptionListRow *row = nullptr;
        for (SubscriptionListRow *r : screen->rows())
            if (r->entry().id == confirmed.id)
                row = r;
        QVERIFY(row);
        QCOMPARE(row->action()->objectName(), QStringLiteral("subscription-add-cadence"));
        // That action opens the detail with cadence focus requested; closing the detail clears the
        // request.
        row->action()->click();
        QVERIFY(screen->detail());
        QCOMPARE(screen->editing(), (SubscriptionDetailRequest{confirmed.id, true}));
        screen->detail()->reject();
        QTRY_VERIFY(!screen->detail());
        QCOMPARE(screen->editing(), std::nullopt);

        // The row's summary opens the same detail without asking for cadence focus.
        row->summary()->click();
        QCOMPARE(screen->editing(), (SubscriptionDetailRequest{confirmed.id, false}));
        screen->detail()->reject();
        QTRY_VERIFY(!screen->detail());
    }

    // The row as a whole opens the detail as its summary does, for assistive tools.
    void theRowsDefaultActionOpensTheDetail()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        SubscriptionListRow *row = rowOf(*screen, f.entry().id);
        QVERIFY(row);
        // Assistive tools see the row as a group with several children and a press action listed
        // first.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
        QVERIFY(accessible && accessible->actionInterface());
        QCOMPARE(accessible->role(), QAccessible::Grouping);
        QVERIFY(accessible->childCount() > 1);
        const QStringList actions = accessible->actionInterface()->actionNames();
        QVERIFY(!actions.isEmpty());
        QCOMPARE(actions.first(), QAccessibleActionInterface::pressAction());
        // Pressing through the accessible interface opens the detail as a summary click would,
        // without cadence focus.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(screen->detail());
        QCOMPARE(screen->editing(), (SubscriptionDetailRequest{f.entry().id, false}));
        screen->detail()->reject();
        QTRY_VERIFY(!screen->detail());
    }

    // A renewal on today's date is not past; after Prague midnight it is, though the
    // service itself did not change.
    void rowsFollowPragueMidnight()
    {
        SubscriptionsFixture f;
        const SubscriptionEntry confirmed = f.confirmed(SubscriptionCadence::Monthly);
        // A monthly confirmed service has an estimated next renewal on or after today.
        const std::optional<Instant> renewal = confirmed.nextRenewal();
        QVERIFY(renewal && *renewal >= f.todayStart());
        const QString suffix = QStringLiteral(" · uplynulý termín, ověř");
        // Example: for a renewal on day D the clock goes to the start of D+1 minus 30 minutes,
        // 23:30 Prague time on D; the row does not call the date past.
        f.app.clock.setNow(PragueCalendar::addingDays(PragueCalendar::startOfDay(*renewal), 1).addingSeconds(-30 * 60));
        auto screen = showScreen(f);
        const auto renewalText = [&] {
            SubscriptionListRow *row = rowOf(*screen, confirmed.id);
            return row && row->content().renewal ? *row->content().renewal : QString();
        };
        QVERIFY(renewalText().startsWith(QStringLiteral("Odhad obnovy ")));
        QVERIFY(!renewalText().endsWith(suffix));

        // Now 00:30 on D+1. The day tick notices the new Prague day and redraws, and the suffix
        // appears while the entry itself stays equal.
        f.app.clock.setNow(PragueCalendar::addingDays(PragueCalendar::startOfDay(*renewal), 1).addingSeconds(30 * 60));
        screen->dayTick()->check();
        QTRY_VERIFY(renewalText().endsWith(suffix));
        QCOMPARE(rowOf(*screen, confirmed.id)->entry(), confirmed);
        // The suffix reaches the row's renewal label as well as its content.
        auto *label = rowOf(*screen, confirmed.id)->findChild<QLabel *>(QStringLiteral("subscription-row-renewal"));
        QVERIFY(label && label->text().endsWith(suffix));
    }

    // Another account closes the sheet and resets the list; the same account again
    // changes nothing.
    void anotherAccountResetsTheScreen()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        // Selecting the account that is already active must keep the section and search.
        const QUuid first = f.app.services().accounts()->registry()->active()->id;
        screen->sectionPicker()->segment(1)->click();
        screen->searchInput()->setText(QStringLiteral("voda"));
        QVERIFY(f.app.services().accounts()->select(first));
        QApplication::processEvents();
        QCOMPARE(screen->searchInput()->text(), QStringLiteral("voda"));

        // The detail open on the screen is tracked through a QPointer, so its deletion can be
        // awaited.
        screen->open({f.entry().id, false});
        QPointer<SubscriptionServiceDetail> detail = screen->detail();
        QVERIFY(detail);
        // A second account closes the detail and clears the request, the search and the section,
        // which returns to active.
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        QTRY_VERIFY(!detail);
        QCOMPARE(screen->editing(), std::nullopt);
        QCOMPARE(screen->searchInput()->text(), QString());
        QCOMPARE(screen->model().section(), F::Active);
        QCOMPARE(screen->sectionPicker()->currentIndex(), 0);
    }

    void navigationButtons()
    {
        SubscriptionsFixture f;
        auto screen = showScreen(f);
        DashboardNavigation &navigation = f.app.navigation;
        // Without a guard the button moves the navigation to the review section.
        screen->reviewPricesButton()->click();
        QCOMPARE(navigation.selection(), DashboardSection::Review);

        navigation.setSelection(DashboardSection::Subscriptions);
        QList<DashboardNavigation::Action> held;
        // With a transition guard the button's action is handed to the guard once, and the
        // selection stays on subscriptions.
        navigation.installTransitionGuard(QUuid::createUuid(),
                                          [&held](DashboardNavigation::Action action) { held.append(action); });
        screen->reviewPricesButton()->click();
        QCOMPARE(held.size(), 1);
        QCOMPARE(navigation.selection(), DashboardSection::Subscriptions);
    }

    void openMovementsDropsTheFilter()
    {
        // No history is needed: the button shows without it.
        SubscriptionsFixture f(false);
        auto screen = showScreen(f);
        DashboardNavigation &navigation = f.app.navigation;
        // A variable symbol filter is set first; opening movements from here drops it and selects
        // transactions.
        navigation.setTransactionVSFilter(QStringLiteral("7700112233"));
        auto *button = screen->findChild<VessaButton *>(QStringLiteral("subscriptions-open-movements"));
        QVERIFY(button);
        button->click();
        QCOMPARE(navigation.transactionVSFilter(), std::nullopt);
        QCOMPARE(navigation.selection(), DashboardSection::Transactions);
    }

    void costsCard_data()
    {
        QTest::addColumn<QStringList>("currencies");
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<QString>("button");
        // Up to three currencies show in full; with four only the first three show, in the given
        // order, with a button carrying the full count.
        QTest::newRow("none") << QStringList{} << QStringList{} << QString();
        QTest::newRow("three") << QStringList{"CZK", "EUR", "USD"} << QStringList{"CZK", "EUR", "USD"} << QString();
        QTest::newRow("four") << QStringList{"CHF", "CZK", "EUR", "USD"} << QStringList{"CHF", "CZK", "EUR"}
                              << QStringLiteral("Zobrazit všechny měny (4)");
    }

    void costsCard()
    {
        QFETCH(QStringList, currencies);
        QFETCH(QStringList, collapsed);
        QFETCH(QString, button);
        SubscriptionCostsCard card;
        card.setCosts(costsOf(currencies));
        card.resize(700, 600);
        card.show();
        QCOMPARE(card.shownCurrencies(), collapsed);
        QCOMPARE(shown(card.expandButton()), !button.isEmpty());
        // The card's note shows whatever the number of currencies, even with none.
        QVERIFY(texts(&card).contains(SubscriptionCostsCard::note));
        if (button.isEmpty())
            return;
        QCOMPARE(card.expandButton()->text(), button);
        card.expandButton()->click();
        QCOMPARE(card.shownCurrencies(), currencies);
        QCOMPARE(card.expandButton()->text(), QStringLiteral("Skrýt další měny"));
        // New costs while expanded keep every currency shown; the next click collapses back to
        // three.
        card.setCosts(costsOf(currencies, 0));
        QCOMPARE(card.shownCurrencies(), currencies);
        card.expandButton()->click();
        QCOMPARE(card.shownCurrencies(), collapsed);
    }

    void costsCardTexts()
    {
        SubscriptionCostsCard card;
        // With no estimated service the monthly and yearly figures both read the undetermined
        // text, and the paid sum is zero in the January month.
        card.setCosts(costsOf({"CZK"}, 0));
        card.show();
        QApplication::processEvents();
        const QStringList shownTexts = texts(&card);
        QVERIFY2(shownTexts.contains(QStringLiteral("Zaplaceno · leden 2025")), qPrintable(shownTexts.join('|')));
        QVERIFY(shownTexts.contains(QStringLiteral("0,00 Kč")));
        QCOMPARE(shownTexts.count(QStringLiteral("Neurčeno")), 2);

        // New figures for the same currency and a new month reach the texts in place.
        SubscriptionCosts later = costsOf({"CZK"}, 1);
        // New figures for February with one estimated service replace the month and amounts in
        // place; no undetermined text is left.
        later.month = ReserveMonth(*PragueCalendar::dayStart(2025, 2, 3));
        card.setCosts(later);
        QApplication::processEvents();
        const QStringList laterTexts = texts(&card);
        QVERIFY2(laterTexts.contains(QStringLiteral("Zaplaceno · únor 2025")), qPrintable(laterTexts.join('|')));
        QVERIFY(laterTexts.contains(QStringLiteral("199,00 Kč")));
        QCOMPARE(laterTexts.count(QStringLiteral("Neurčeno")), 0);
    }

    // Controls and list are masked; the heading stays. A screen made while privacy mode
    // is on covers them from its first paint.
    void privacy()
    {
        SubscriptionsFixture f;
        PrivacyPreferences::shared().setEnabled(true);
        {
            // A screen made while privacy is on hides controls and list before it is ever shown.
            SubscriptionsScreen masked(f.app.environment());
            QVERIFY(!masked.controls()->isVisibleTo(&masked));
            QVERIFY(!masked.list()->isVisibleTo(&masked));
        }
        PrivacyPreferences::shared().setEnabled(false);
        auto screen = showScreen(f);
        QVERIFY(screen->list()->isVisible());
        // Turning privacy on after the screen shows hides controls and list, but the explanation
        // in the heading stays visible.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        QVERIFY(!screen->controls()->isVisible());
        QVERIFY(!screen->list()->isVisible());
        auto *heading = screen->findChild<QWidget *>(QStringLiteral("subscriptions-explanation"));
        QVERIFY(heading && heading->isVisible());
        // A detail opened while privacy is on starts masked, and its cover's close button closes
        // it.
        screen->open({f.entry().id, false});
        QVERIFY(screen->detail()->cover()->isMasking());
        screen->detail()->cover()->closeButton()->click();
        QTRY_VERIFY(!screen->detail());
    }

    // The explanation keeps its five texts on its card, 20 px inside its edge, each as tall
    // as its wrapped lines; where the screen is too short for all of them, they scroll.
    void explanationShowsItsWholeText_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<bool>("composites");
        QTest::addColumn<bool>("scrolls");
        // The offscreen screen is 600 px tall: standard text fits without scrolling, the largest
        // needs to scroll, with or without a compositor.
        QTest::newRow("standard, compositor") << VessaTextSize::Standard << true << false;
        QTest::newRow("standard, no compositor") << VessaTextSize::Standard << false << false;
        QTest::newRow("largest, compositor") << VessaTextSize::Largest << true << true;
        QTest::newRow("largest, no compositor") << VessaTextSize::Largest << false << true;
    }
    void explanationShowsItsWholeText()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(bool, composites);
        QFETCH(bool, scrolls);
        // The offscreen screen is 600 px tall: the largest text needs more.
        setDesktopCompositesOverride(composites);
        SubscriptionsFixture f;
        VessaTextPreferences::shared().setSize(size);
        auto screen = showScreen(f);
        auto *info = screen->findChild<QWidget *>(QStringLiteral("subscriptions-explanation"));
        QVERIFY(info && info->isVisible());
        // A click in the middle of the explanation opens its popover as the active popup.
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, info->mapTo(screen.get(), info->rect().center()));
        auto *popover = qobject_cast<VessaPopover *>(QApplication::activePopupWidget());
        QVERIFY(popover);
        QCOMPARE(popover->objectName(), QStringLiteral("subscriptions-explanation-popover"));
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        // The popover is never taller than the screen's available height plus its shadow margin on
        // both sides.
        QVERIFY(popover->screen()->availableGeometry().height() + 2 * VessaPopover::shadowMargin >= popover->height());

        // The texts must stay 20 px inside the popover's surface on every side.
        const QRect inside = popover->surfaceRect().adjusted(20, 20, -20, -20);
        const QList<QLabel *> labels = popover->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 5);
        QCOMPARE(labels.first()->text(), QStringLiteral("O službách a výpočtech"));
        // The title, the first of the five labels, starts exactly at the inner corner.
        QCOMPARE(labels.first()->mapTo(popover, QPoint(0, 0)), inside.topLeft());
        auto *scroll = popover->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(inside.contains(QRect(scroll->mapTo(popover, QPoint(0, 0)), scroll->size())));
        for (QLabel *label : labels) {
            const QRect at(label->mapTo(popover, QPoint(0, 0)), label->size());
            QVERIFY2(at.left() >= inside.left() && at.right() <= inside.right(), qPrintable(label->text()));
            // Each label is at least as tall as its wrapped text needs at its width, so no line is
            // cut.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
        // The scroll bar has range only where the text does not fit.
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
        if (!scrolls)
            QVERIFY(inside.contains(QRect(labels.last()->mapTo(popover, QPoint(0, 0)), labels.last()->size())));
        // Closes the popup so it does not outlive the test.
        popover->close();
    }

    // The heading's actions stand beside it while they fit, else on a row of their own under
    // it; either way "Načíst starší historii…" and the information button stay whole.
    void headingActionsStayWhole_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        // At 640 px standard text still fits beside the heading; larger and largest text stack
        // under it, and largest fits again at 1100 px.
        QTest::newRow("standard, wide") << VessaTextSize::Standard << 1100 << false;
        QTest::newRow("standard, 640 px") << VessaTextSize::Standard << 640 << false;
        QTest::newRow("larger, 640 px") << VessaTextSize::Larger << 640 << true;
        QTest::newRow("largest, wide") << VessaTextSize::Largest << 1100 << false;
        QTest::newRow("largest, 640 px") << VessaTextSize::Largest << 640 << true;
    }
    void headingActionsStayWhole()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        QFETCH(bool, stacked);
        SubscriptionsFixture f;
        VessaTextPreferences::shared().setSize(size);
        auto screen = showScreen(f, {width, 800});
        auto *import = screen->findChild<HistoryImportButton *>();
        auto *info = screen->findChild<QWidget *>(QStringLiteral("subscriptions-explanation"));
        QVERIFY(import && import->isVisible() && info && info->isVisible());
        QCOMPARE(import->text(), QStringLiteral("Načíst starší historii…"));
        auto *heading = screen->findChild<VessaSectionHeading *>();
        // The heading's bottom edge in screen coordinates; a stacked action starts at or below it.
        const int headingBottom = heading->mapTo(screen.get(), QPoint(0, heading->height())).y();
        for (QWidget *action : {static_cast<QWidget *>(import), info}) {
            const QRect placed(action->mapTo(screen.get(), QPoint(0, 0)), action->size());
            // Each action gets at least its size hint's width, so its text is not cut, and it lies
            // fully inside the screen.
            QVERIFY2(placed.width() >= action->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 is %2 px of %3").arg(action->objectName()).arg(placed.width())
                                    .arg(action->sizeHint().width())));
            QVERIFY(placed.left() >= 0 && placed.right() < screen->width());
            QCOMPARE(placed.top() >= headingBottom, stacked);
        }
        // The heading itself is not squeezed below its minimum width by the actions.
        QVERIFY(heading->width() >= heading->minimumSizeHint().width());
    }

    void looks_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1200, 900);
        QTest::newRow("narrow") << QSize(640, 900);
    }

    void looks()
    {
        QFETCH(QSize, size);
        SubscriptionsFixture f;
        // A confirmed service with a note, so a row with a cadence and a note appears in the
        // screenshots.
        f.confirmed(SubscriptionCadence::Monthly, QStringLiteral("Rodinný tarif"));
        auto screen = showScreen(f, size);
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            // Fills the theme's background so the screenshot shows it behind the screen; the file
            // name carries the data tag and the look.
            test::fillBackground(screen.get(), VessaTheme::background());
            test::saveScreenshot(screen.get(),
                                 QStringLiteral("subscriptions-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()), look));
        });
    }
};

// QTEST_MAIN makes the application object and runs every private slot as a test, with cleanup()
// after each.
QTEST_MAIN(SubscriptionsScreenTest)
#include "tst_subscriptions_screen.moc"
