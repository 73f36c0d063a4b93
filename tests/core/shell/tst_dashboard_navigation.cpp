/*
 * Tests DashboardNavigation, which holds the selected section and several transient requests: a
 * variable-symbol filter, a QR prefill request, a movement request, a new-expense account and a
 * settings pane. The show operations and inbound routes pick a section and replace the other
 * requests, while the take operations hand a request only to the matching account and always clear
 * it. Setters signal only on a real change, except movement requests, which signal on every
 * assignment. A transition guard installed by an owner receives navigation operations as deferred
 * actions; running a held action later must give the same published state as an unguarded call.
 */
#include "core/shell/dashboard_navigation.h"

#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using S = DashboardSection;

namespace {

// Two fixed account ids, so requests can be checked against the account they were made for.
const QUuid accountA = QUuid::fromString(QStringLiteral("{0b4c8a52-6a0e-4d51-9c1b-111111111111}"));
const QUuid accountB = QUuid::fromString(QStringLiteral("{0b4c8a52-6a0e-4d51-9c1b-222222222222}"));

QRPrefillRequest taxRequest()
{
    // Each call gets a fresh id, so two requests from it differ only in that id.
    return QRPrefillRequest{QUuid::createUuid(), QStringLiteral("tpl"), std::nullopt, Decimal::fromInt(1200),
                            QRPrefillRequest::Source::Taxes, accountA};
}

// Everything a navigation publishes, for comparing two of them.
struct Snapshot {
    OptionalDashboardSection selection;
    OptionalText vs;
    std::optional<QRPrefillRequest> qr;
    bool hasMovementRequest;
    std::optional<MovementFilter> movementFilter;
    std::optional<QUuid> movementAccount;
    OptionalSettingsPane pane;
    OptionalUuid expense;

    explicit Snapshot(const DashboardNavigation &n)
        : selection(n.selection()), vs(n.transactionVSFilter()), qr(n.pendingQRRequest()),
          hasMovementRequest(n.pendingMovementRequest().has_value()), pane(n.pendingSettingsPane()),
          expense(n.pendingExpenseAccountID())
    {
        // Fresh ids differ between two navigations; the content must not.
        if (qr)
            qr->id = QUuid();
        // Only the movement request's filter and account are kept, since its fresh id would differ
        // between navigations.
        if (const auto request = n.pendingMovementRequest()) {
            movementFilter = request->filter;
            movementAccount = request->accountID;
        }
    }
    bool sameAs(const Snapshot &o) const
    {
        // Compares every published value, so a held action replayed later can be checked against
        // an unguarded run.
        return selection == o.selection && vs == o.vs && qr == o.qr && hasMovementRequest == o.hasMovementRequest
            && movementFilter == o.movementFilter && movementAccount == o.movementAccount && pane == o.pane
            && expense == o.expense;
    }
};

// Puts something into every transient slot and a settings pane.
void fillEverything(DashboardNavigation &n)
{
    n.setTransactionVSFilter(QStringLiteral("77"));
    n.setPendingQRRequest(taxRequest());
    // A movement request with a filter at instant 0 and no account.
    n.setPendingMovementRequest(MovementRequest{QUuid::createUuid(), MovementFilter(Instant(0)), std::nullopt});
    n.setPendingExpenseAccountID(accountA);
    n.setPendingSettingsPane(SettingsPane::Data);
}

} // namespace

// The clock is fixed, so a MovementFilter built from clock.now() in a test equals one the
// navigation builds from the same clock.
class DashboardNavigationTest : public QObject {
    Q_OBJECT

    ManualClock clock{*PragueCalendar::dayStart(2026, 6, 14)};

private Q_SLOTS:
    void startsOnTheOverviewWithNothingPending()
    {
        DashboardNavigation n(&clock);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Overview));
        // Every transient slot starts empty and no guard is installed.
        QVERIFY(!n.transactionVSFilter() && !n.pendingQRRequest() && !n.pendingMovementRequest());
        QVERIFY(!n.pendingSettingsPane() && !n.pendingExpenseAccountID());
        QVERIFY(!n.showingQuickActions() && !n.showingOverviewCustomization());
        QVERIFY(!n.hasTransitionGuard());
    }

    void valuesNotifyOnlyOnARealChange()
    {
        DashboardNavigation n(&clock);
        QSignalSpy selection(&n, &DashboardNavigation::selectionChanged);
        QSignalSpy qr(&n, &DashboardNavigation::pendingQRRequestChanged);
        QSignalSpy sheets(&n, &DashboardNavigation::showingQuickActionsChanged);
        QSignalSpy movement(&n, &DashboardNavigation::pendingMovementRequestChanged);

        // Overview is already selected, so only the change to Taxes emits: one signal in all.
        n.setSelection(S::Overview);
        n.setSelection(S::Taxes);
        n.setSelection(S::Taxes);
        QCOMPARE(selection.count(), 1);

        const QRPrefillRequest request = taxRequest();
        n.setPendingQRRequest(request);
        n.setPendingQRRequest(request);
        QCOMPARE(qr.count(), 1);
        QRPrefillRequest sameContentOtherId = request;
        sameContentOtherId.id = QUuid::createUuid();
        // QR requests are compared including their id, so the same content with a new id still
        // counts as a change.
        n.setPendingQRRequest(sameContentOtherId);
        QCOMPARE(qr.count(), 2);

        n.setShowingQuickActions(true);
        n.setShowingQuickActions(true);
        QCOMPARE(sheets.count(), 1);

        // Requests are not compared: every assignment tells, also none over none.
        n.setPendingMovementRequest(std::nullopt);
        n.setPendingMovementRequest(std::nullopt);
        QCOMPARE(movement.count(), 2);
    }

    void showMovementsReplacesEveryTransientRequest()
    {
        DashboardNavigation n(&clock);
        fillEverything(n);
        MovementFilter filter(clock.now());
        filter.direction = MovementFilter::Direction::expense;
        // showMovements clears the VS filter, the QR request and the expense account, but keeps
        // the pending settings pane.
        n.showMovements(filter, accountB);

        QCOMPARE(n.selection(), OptionalDashboardSection(S::Transactions));
        QVERIFY(!n.transactionVSFilter() && !n.pendingQRRequest() && !n.pendingExpenseAccountID());
        QCOMPARE(n.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Data));
        const auto request = n.pendingMovementRequest();
        QVERIFY(request && !request->id.isNull());
        QCOMPARE(request->filter, filter);
        QCOMPARE(request->accountID, std::optional(accountB));

        // Each call makes a request with a fresh id, even for the same filter and account.
        n.showMovements(filter, accountB);
        QVERIFY(n.pendingMovementRequest()->id != request->id);
    }

    void otherOperationsSetTheirRequestAndSection()
    {
        DashboardNavigation n(&clock);
        fillEverything(n);
        // showNewExpense selects Forecast and clears the VS filter, the QR request and the
        // movement request.
        n.showNewExpense(accountB);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Forecast));
        QCOMPARE(n.pendingExpenseAccountID(), OptionalUuid(accountB));
        QVERIFY(!n.transactionVSFilter() && !n.pendingQRRequest() && !n.pendingMovementRequest());

        const QRPrefillRequest request = taxRequest();
        n.showQRPayment(request);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::QrPayment));
        QCOMPARE(n.pendingQRRequest(), std::optional(request));
        QVERIFY(!n.pendingExpenseAccountID());

        // Settings keep the other requests; no pane clears a pending one.
        n.showSettings(SettingsPane::Accounts);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Settings));
        QCOMPARE(n.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Accounts));
        n.showSettings(std::nullopt);
        QVERIFY(!n.pendingSettingsPane());
        QCOMPARE(n.pendingQRRequest(), std::optional(request));
    }

    void inboundTransactionsLinkFiltersByTheVariableSymbol()
    {
        DashboardNavigation n(&clock);
        n.setPendingExpenseAccountID(accountA);
        // The link's symbol is kept as text, leading zeros included. It both sets the VS filter
        // and becomes an exact-VS movement request for the account passed to apply.
        n.apply(InboundRoute::transactions(QStringLiteral("0042")), accountA);

        QCOMPARE(n.selection(), OptionalDashboardSection(S::Transactions));
        QCOMPARE(n.transactionVSFilter(), OptionalText(QStringLiteral("0042")));
        QVERIFY(!n.pendingExpenseAccountID());
        MovementFilter expected(clock.now());
        expected.exactVS = QStringLiteral("0042");
        const auto request = n.pendingMovementRequest();
        QVERIFY(request);
        QCOMPARE(request->filter, expected);
        QCOMPARE(request->accountID, std::optional(accountA));

        // A later navigation to the movements drops the link's filter again.
        n.showMovements(MovementFilter(clock.now()), std::nullopt);
        QVERIFY(!n.transactionVSFilter());
    }

    void inboundQRLinkBecomesAPrefillRequest()
    {
        DashboardNavigation n(&clock);
        // The link carries no template, only a name hint and an amount; the amount 1200.5 is
        // compared by value with 1200.50.
        n.apply(InboundRoute::qrTemplate(QStringLiteral("Nájem"), Decimal::parse(u"1200.5")), accountB);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::QrPayment));
        const auto request = n.pendingQRRequest();
        QVERIFY(request && !request->id.isNull());
        QVERIFY(!request->templateID);
        QCOMPARE(request->nameHint, std::optional(QStringLiteral("Nájem")));
        QCOMPARE(request->amount, Decimal::parse(u"1200.50"));
        QCOMPARE(request->source, QRPrefillRequest::Source::Inbound);
        QCOMPARE(request->accountID, std::optional(accountB));
    }

    void inboundSectionLinksClearEveryTransientRequest_data()
    {
        QTest::addColumn<bool>("taxes");
        QTest::newRow("taxes") << true;
        QTest::newRow("calendar") << false;
    }
    void inboundSectionLinksClearEveryTransientRequest()
    {
        QFETCH(bool, taxes);
        DashboardNavigation n(&clock);
        fillEverything(n);
        // Both routes clear every transient request and leave only the settings pane.
        n.apply(taxes ? InboundRoute::taxes() : InboundRoute::calendar(), accountA);
        QCOMPARE(n.selection(), OptionalDashboardSection(taxes ? S::Taxes : S::Calendar));
        QVERIFY(!n.transactionVSFilter() && !n.pendingQRRequest() && !n.pendingMovementRequest());
        QVERIFY(!n.pendingExpenseAccountID());
        QCOMPARE(n.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Data));
    }

    // A request is given when its account is absent or equal to the taker's, and the taker has an
    // account. A request without an account goes to any taker that has one. In every row the
    // request is cleared, given or not.
    void takingAMovementRequestAlwaysClearsIt_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<OptionalUuid>("requestAccount");
        QTest::addColumn<OptionalUuid>("taker");
        QTest::addColumn<bool>("given");
        QTest::newRow("nothing pending") << false << OptionalUuid() << OptionalUuid(accountA) << false;
        QTest::newRow("same account") << true << OptionalUuid(accountA) << OptionalUuid(accountA) << true;
        QTest::newRow("other account") << true << OptionalUuid(accountB) << OptionalUuid(accountA) << false;
        QTest::newRow("request for any account") << true << OptionalUuid() << OptionalUuid(accountA) << true;
        QTest::newRow("taker without account") << true << OptionalUuid(accountA) << OptionalUuid() << false;
    }
    void takingAMovementRequestAlwaysClearsIt()
    {
        QFETCH(bool, pending);
        QFETCH(OptionalUuid, requestAccount);
        QFETCH(OptionalUuid, taker);
        QFETCH(bool, given);
        DashboardNavigation n(&clock);
        MovementFilter filter(clock.now());
        filter.searchText = QStringLiteral("nájem");
        if (pending)
            n.showMovements(filter, requestAccount);
        const auto taken = n.takeMovementRequest(taker);
        QCOMPARE(taken, given ? std::optional(filter) : std::nullopt);
        QVERIFY(!n.pendingMovementRequest());
    }

    // Matches only when a pending account exists and equals the taker's; in every row the pending
    // account is cleared.
    void takingANewExpenseRequestAlwaysClearsIt_data()
    {
        QTest::addColumn<OptionalUuid>("pending");
        QTest::addColumn<OptionalUuid>("taker");
        QTest::addColumn<bool>("matches");
        QTest::newRow("nothing pending") << OptionalUuid() << OptionalUuid(accountA) << false;
        QTest::newRow("same account") << OptionalUuid(accountA) << OptionalUuid(accountA) << true;
        QTest::newRow("other account") << OptionalUuid(accountB) << OptionalUuid(accountA) << false;
        QTest::newRow("taker without account") << OptionalUuid(accountA) << OptionalUuid() << false;
    }
    void takingANewExpenseRequestAlwaysClearsIt()
    {
        QFETCH(OptionalUuid, pending);
        QFETCH(OptionalUuid, taker);
        QFETCH(bool, matches);
        DashboardNavigation n(&clock);
        n.setPendingExpenseAccountID(pending);
        QCOMPARE(n.takeNewExpenseRequest(taker), matches);
        QVERIFY(!n.pendingExpenseAccountID());
    }

    void clearingLeavesPaneSelectionAndSheets()
    {
        DashboardNavigation n(&clock);
        fillEverything(n);
        n.setSelection(S::Reports);
        n.setShowingOverviewCustomization(true);
        // clearTransactionFilter clears only the VS filter; clearTransientRequests clears the QR,
        // movement and expense requests but not the pane, the selection or the sheets.
        n.clearTransactionFilter();
        QVERIFY(!n.transactionVSFilter());
        QVERIFY(n.pendingQRRequest());
        n.clearTransientRequests();
        QVERIFY(!n.pendingQRRequest() && !n.pendingMovementRequest() && !n.pendingExpenseAccountID());
        QCOMPARE(n.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Data));
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Reports));
        QVERIFY(n.showingOverviewCustomization());
    }

    // ---- the transition guard

    void guardedOperationsWaitForTheHandlerAndThenMatchAnUnguardedCall_data()
    {
        // Each number selects one operation in the run switch below.
        QTest::addColumn<int>("operation");
        QTest::newRow("selection") << 0;
        QTest::newRow("showMovements") << 1;
        QTest::newRow("showNewExpense") << 2;
        QTest::newRow("showSettings") << 3;
        QTest::newRow("showQRPayment") << 4;
        QTest::newRow("apply transactions") << 5;
        QTest::newRow("apply taxes") << 6;
        QTest::newRow("showSection") << 7;
        QTest::newRow("showOverviewCustomization") << 8;
    }
    void guardedOperationsWaitForTheHandlerAndThenMatchAnUnguardedCall()
    {
        QFETCH(int, operation);
        const QRPrefillRequest request = taxRequest();
        const MovementFilter filter(clock.now());
        const auto run = [&](DashboardNavigation &n) {
            switch (operation) {
            case 0: n.setSelection(S::Budgets); break;
            case 1: n.showMovements(filter, accountA); break;
            case 2: n.showNewExpense(accountA); break;
            case 3: n.showSettings(SettingsPane::Appearance); break;
            case 4: n.showQRPayment(request); break;
            case 5: n.apply(InboundRoute::transactions(QStringLiteral("9")), accountA); break;
            case 6: n.apply(InboundRoute::taxes(), accountA); break;
            case 7: n.showSection(S::Budgets); break;
            case 8: n.showOverviewCustomization(); break;
            }
        };

        // Both navigations start from the same filled state; plain runs the operation unguarded as
        // the reference.
        DashboardNavigation plain(&clock), guarded(&clock);
        fillEverything(plain);
        fillEverything(guarded);
        run(plain);

        QList<DashboardNavigation::Action> held;
        const QUuid owner = QUuid::createUuid();
        // The guard's handler only stores the action, so nothing changes until the test runs it.
        guarded.installTransitionGuard(owner, [&](DashboardNavigation::Action action) { held.append(action); });
        const Snapshot before(guarded);
        run(guarded);
        QCOMPARE(held.size(), 1);
        QVERIFY(Snapshot(guarded).sameAs(before));

        // The guard is released by its owner before the held action runs, and the result must
        // equal the plain run.
        guarded.releaseTransitions(owner);
        QVERIFY(!guarded.hasTransitionGuard());
        held.takeFirst()();
        QVERIFY(Snapshot(guarded).sameAs(Snapshot(plain)));
    }

    void aConfirmedPaletteStepDoesNotAskTheGuardAgain()
    {
        DashboardNavigation n(&clock);
        fillEverything(n);
        QList<DashboardNavigation::Action> held;
        // Running the held action while the guard is still installed applies the step directly
        // instead of handing it to the guard again.
        n.installTransitionGuard(QUuid::createUuid(), [&](DashboardNavigation::Action action) { held.append(action); });
        n.showSection(S::Budgets);
        QCOMPARE(held.size(), 1);
        held.takeFirst()();
        QVERIFY(held.isEmpty());
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Budgets));
        QVERIFY(!n.pendingQRRequest() && !n.pendingMovementRequest() && !n.pendingExpenseAccountID());
    }

    void selectingTheShownSectionSkipsTheGuard()
    {
        DashboardNavigation n(&clock);
        int calls = 0;
        n.installTransitionGuard(QUuid::createUuid(), [&](DashboardNavigation::Action) { ++calls; });
        // Selecting the section already shown changes nothing, so the guard is not called; the
        // handler then drops the Taxes action.
        n.setSelection(S::Overview);
        QCOMPARE(calls, 0);
        n.setSelection(S::Taxes);
        QCOMPARE(calls, 1);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Overview)); // dropped by the guard
    }

    void takingAndSheetsAreNeverGuarded()
    {
        DashboardNavigation n(&clock);
        n.showMovements(MovementFilter(clock.now()), std::nullopt);
        int calls = 0;
        n.installTransitionGuard(QUuid::createUuid(), [&](DashboardNavigation::Action) { ++calls; });
        // Taking requests, showing sheets and clearing requests act at once without calling the
        // guard.
        QVERIFY(n.takeMovementRequest(accountA));
        n.setShowingQuickActions(true);
        n.clearTransientRequests();
        QCOMPARE(calls, 0);
        QVERIFY(n.showingQuickActions());
    }

    void aReleaseByAnotherOwnerLeavesTheGuard()
    {
        DashboardNavigation n(&clock);
        const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
        int firstCalls = 0, secondCalls = 0;
        // The second install replaces the first owner. Releasing with the first owner's id leaves
        // the second guard in place, and its handler runs the action at once.
        n.installTransitionGuard(first, [&](DashboardNavigation::Action) { ++firstCalls; });
        n.installTransitionGuard(second, [&](DashboardNavigation::Action a) {
            ++secondCalls;
            a();
        });
        n.releaseTransitions(first);
        QCOMPARE(n.transitionOwner(), std::optional(second));
        n.setSelection(S::Rules);
        QCOMPARE(firstCalls, 0);
        QCOMPARE(secondCalls, 1);
        QCOMPARE(n.selection(), OptionalDashboardSection(S::Rules));
    }

    void aHeldActionOutlivingTheNavigationDoesNothing()
    {
        DashboardNavigation::Action held;
        {
            DashboardNavigation n(&clock);
            // The held action is kept past the navigation's lifetime; calling it after the
            // navigation is gone must have no effect.
            n.installTransitionGuard(QUuid::createUuid(), [&](DashboardNavigation::Action a) { held = a; });
            n.showNewExpense(accountA);
        }
        QVERIFY(held);
        held();
    }
};

// Runs without a GUI application; the moc include is needed for the Q_OBJECT class declared in
// this .cpp.
QTEST_GUILESS_MAIN(DashboardNavigationTest)
#include "tst_dashboard_navigation.moc"
