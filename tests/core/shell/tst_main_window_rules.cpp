/*
 * Tests the main window rules: the window title, the undo and redo titles, and how
 * DashboardNavigation and DashboardContentState drop pending requests when the section or the
 * active account changes. Each navigation receives a ManualClock fixed at a Prague day start. The
 * section rule runs deferred, so each test checks first that the requests are still present and
 * then calls QTest::qWait(1) to let the event loop run it. A transition guard can hold back a
 * navigation action until the test calls it.
 */
#include "core/shell/main_window_rules.h"

#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using S = DashboardSection;

namespace {

// Two fixed account IDs let the tests tell the active account from another one.
const QUuid mainWindowRulesAccountA = QUuid::fromString(QStringLiteral("{5d7f0a52-6a0e-4d51-9c1b-aaaaaaaaaaaa}"));
const QUuid mainWindowRulesAccountB = QUuid::fromString(QStringLiteral("{5d7f0a52-6a0e-4d51-9c1b-bbbbbbbbbbbb}"));

// Each call builds an inbound QR prefill request for account A with a fresh UUID.
QRPrefillRequest inboundRequest()
{
    return QRPrefillRequest{QUuid::createUuid(), std::nullopt, QStringLiteral("Nájem"), Decimal::fromInt(9800),
                            QRPrefillRequest::Source::Inbound, mainWindowRulesAccountA};
}

} // namespace

class MainWindowRulesTest : public QObject {
    Q_OBJECT

    ManualClock clock{*PragueCalendar::dayStart(2026, 6, 14)};

private Q_SLOTS:
    void titleFollowsPrivacyAndTheActiveAccount_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<QString>("title");
        // The label becomes the title only when privacy is off and a label exists; every other
        // combination gives the app name.
        QTest::newRow("account") << false << std::optional(QStringLiteral("Firma")) << "Firma";
        QTest::newRow("privacy hides the label") << true << std::optional(QStringLiteral("Firma")) << "Zorvik";
        QTest::newRow("no active account") << false << std::optional<QString>() << "Zorvik";
        QTest::newRow("no account, privacy") << true << std::optional<QString>() << "Zorvik";
    }

    void titleFollowsPrivacyAndTheActiveAccount()
    {
        QFETCH(bool, privacy);
        QFETCH(std::optional<QString>, label);
        QFETCH(QString, title);
        QCOMPARE(mainWindowTitle(privacy, label), title);
    }

    void editCommandsNameTheirStep()
    {
        // An empty step name gives the bare command word; otherwise the step name follows after a
        // space.
        QCOMPARE(undoCommandTitle(QString()), QStringLiteral("Zpět"));
        QCOMPARE(undoCommandTitle(QStringLiteral("změnu kategorie")), QStringLiteral("Zpět změnu kategorie"));
        QCOMPARE(redoCommandTitle(QString()), QStringLiteral("Znovu"));
        QCOMPARE(redoCommandTitle(QStringLiteral("změnu kategorie")), QStringLiteral("Znovu změnu kategorie"));
    }

    // Which requests outlive a change to each section (-1: no section).
    void aSectionChangeKeepsOnlyRequestsForItsScreen_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("qrKept");
        QTest::addColumn<bool>("expenseKept");
        // A QR request survives only on QrPayment and an expense request only on Forecast. Every
        // other section, and no section at all, clears both.
        QTest::newRow("qr payment") << int(S::QrPayment) << true << false;
        QTest::newRow("forecast") << int(S::Forecast) << false << true;
        QTest::newRow("transactions") << int(S::Transactions) << false << false;
        QTest::newRow("settings") << int(S::Settings) << false << false;
        QTest::newRow("no section") << -1 << false << false;
    }

    void aSectionChangeKeepsOnlyRequestsForItsScreen()
    {
        QFETCH(int, section);
        QFETCH(bool, qrKept);
        QFETCH(bool, expenseKept);

        DashboardNavigation navigation(&clock);
        DashboardContentState content(&navigation, mainWindowRulesAccountA);
        navigation.setPendingQRRequest(inboundRequest());
        navigation.setPendingExpenseAccountID(mainWindowRulesAccountA);
        navigation.setPendingSettingsPane(SettingsPane::Data);
        navigation.setTransactionVSFilter(QStringLiteral("77"));

        navigation.setSelection(section < 0 ? std::nullopt : std::optional(S(section)));
        // Still there while the navigation that changed the section runs.
        QVERIFY(navigation.pendingQRRequest() && navigation.pendingExpenseAccountID());
        // The wait lets the deferred rule run before the results are checked.
        QTest::qWait(1);
        QCOMPARE(navigation.pendingQRRequest().has_value(), qrKept);
        QCOMPARE(navigation.pendingExpenseAccountID().has_value(), expenseKept);
        // Neither the settings pane nor the link's filter belongs to this rule.
        QCOMPARE(navigation.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Data));
        QCOMPARE(navigation.transactionVSFilter(), OptionalText(QStringLiteral("77")));
    }

    // The rule runs after the navigation has returned, so a request made with its section
    // reaches its screen even when a guard runs the action later.
    void aRequestSetWithItsSectionSurvives()
    {
        DashboardNavigation navigation(&clock);
        DashboardContentState content(&navigation, mainWindowRulesAccountA);
        // showQRPayment sets the request and the section together, so the request survives the
        // rule.
        navigation.showQRPayment(inboundRequest());
        QTest::qWait(1);
        QVERIFY(navigation.pendingQRRequest());

        // showNewExpense moves to Forecast, so after the wait the QR request is dropped and the
        // new account stays.
        navigation.showNewExpense(mainWindowRulesAccountB);
        QTest::qWait(1);
        QCOMPARE(navigation.pendingExpenseAccountID(), OptionalUuid(mainWindowRulesAccountB));
        QVERIFY(!navigation.pendingQRRequest());

        DashboardNavigation::Action held;
        // The guard stores the action instead of running it, so the navigation does not happen
        // yet.
        navigation.installTransitionGuard(QUuid::createUuid(), [&](DashboardNavigation::Action action) {
            held = std::move(action);
        });
        navigation.showQRPayment(inboundRequest());
        QTest::qWait(1);
        // While the action is held, the section stays Forecast and the expense request is kept.
        QCOMPARE(navigation.selection(), OptionalDashboardSection(S::Forecast));
        QCOMPARE(navigation.pendingExpenseAccountID(), OptionalUuid(mainWindowRulesAccountB));
        // Running the held action later still delivers the QR request, and the rule then drops the
        // expense request because the section is now QrPayment.
        held();
        QTest::qWait(1);
        QCOMPARE(navigation.selection(), OptionalDashboardSection(S::QrPayment));
        QVERIFY(navigation.pendingQRRequest());
        QVERIFY(!navigation.pendingExpenseAccountID());

        // Leaving the screen afterwards drops what it did not take.
        navigation.releaseTransitions(*navigation.transitionOwner());
        navigation.setSelection(S::Overview);
        QTRY_VERIFY(!navigation.pendingQRRequest());
    }

    void anotherAccountClearsTransientRequestsAndKeepsTheSection()
    {
        DashboardNavigation navigation(&clock);
        DashboardContentState content(&navigation, mainWindowRulesAccountA);
        QSignalSpy identity(&content, &DashboardContentState::identityChanged);
        // The wait lets the rule for Taxes run before the requests are set, so it cannot clear
        // them.
        navigation.setSelection(S::Taxes);
        QTest::qWait(1);
        navigation.setPendingQRRequest(inboundRequest());
        navigation.setPendingExpenseAccountID(mainWindowRulesAccountA);
        navigation.setTransactionVSFilter(QStringLiteral("77"));
        navigation.setPendingSettingsPane(SettingsPane::Accounts);
        navigation.setShowingQuickActions(true);

        // The same account again (a rename, a new binding) is no change.
        content.setActiveAccountID(mainWindowRulesAccountA);
        QCOMPARE(identity.size(), 0);
        QVERIFY(navigation.pendingQRRequest());

        // Switching accounts clears the QR request, the expense request and the VS filter without
        // any wait, and keeps the settings pane, the quick actions and the section.
        content.setActiveAccountID(mainWindowRulesAccountB);
        QCOMPARE(identity.size(), 1);
        QCOMPARE(content.identity(), OptionalUuid(mainWindowRulesAccountB));
        QVERIFY(!navigation.pendingQRRequest() && !navigation.pendingExpenseAccountID());
        QVERIFY(!navigation.transactionVSFilter());
        QCOMPARE(navigation.pendingSettingsPane(), OptionalSettingsPane(SettingsPane::Accounts));
        QVERIFY(navigation.showingQuickActions());
        QCOMPARE(navigation.selection(), OptionalDashboardSection(S::Taxes));

        // Clearing the account also counts as a change, and the identity becomes empty.
        content.setActiveAccountID(std::nullopt);
        QCOMPARE(identity.size(), 2);
        QVERIFY(!content.identity());
    }
};

QTEST_GUILESS_MAIN(MainWindowRulesTest)
#include "tst_main_window_rules.moc"
