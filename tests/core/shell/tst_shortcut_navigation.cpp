/*
 * Tests the path an inbound shortcut takes into the app. `ShortcutIntentPlanner` checks the raw
 * parameters and returns either an `InboundRoute` (transactions by VS, or a QR template with an
 * optional name and amount) or a `ShortcutIntentError`, with the disabled switch checked first.
 * `ShortcutsPreferences` holds that switch, read from the settings store once.
 * `ShortcutNavigationRuntime` applies an accepted route to `DashboardNavigation` and tags it with
 * the active account. It then asks a registered presenter to show the main window, keeping that
 * request pending until a presenter exists. The tests also cover refused routes, presenter
 * re-entry and a transition guard that delays navigation but not the window.
 */
#include "core/integrations/shortcut_intent_planner.h"
#include "core/integrations/shortcuts_preferences.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/shortcut_navigation_runtime.h"

#include "platform/memory_settings_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using Kind = ShortcutIntentError::Kind;

namespace {

const QUuid shortcutAccount = QUuid::fromString(QStringLiteral("{0b4c8a52-6a0e-4d51-9c1b-333333333333}"));
// The data columns are plain strings, so this marker stands for an absent optional; `given` turns
// it back into nullopt.
const QString none = QStringLiteral("<none>");

std::optional<QString> given(const QString &text)
{
    return text == none ? std::nullopt : std::optional(text);
}

// Renders a plan as one comparable string: "error <kind number>", "vs <digits>", or "qr <name>
// <amount>" with the marker for a missing part. The amount goes through `Decimal::toString`, so
// "1234.50" is shown as "1234.5".
QString describe(const ShortcutPlan &plan)
{
    if (const auto *error = std::get_if<ShortcutIntentError>(&plan))
        return QStringLiteral("error %1").arg(int(error->kind()));
    const InboundRoute &route = std::get<InboundRoute>(plan);
    if (route.kind() == InboundRoute::Kind::Transactions)
        return QStringLiteral("vs %1").arg(route.vs());
    return QStringLiteral("qr %1 %2")
        .arg(route.name().value_or(none), route.amount() ? route.amount()->toString() : none);
}

// Uses the same format for an expected error, so expected and actual strings can be compared
// directly.
QString error(Kind kind)
{
    return describe(ShortcutIntentError(kind));
}

// The runtime with its own navigation, switch and account, and a presenter that counts.
struct Fixture {
    MemorySettingsStore defaults;
    // Members are constructed in declaration order. The preferences read `defaults` once when
    // built, and `runtime` needs `preferences` and `navigation`, so this order must be kept.
    ShortcutsPreferences preferences{defaults};
    DashboardNavigation navigation;
    std::optional<QUuid> activeAccount = shortcutAccount;
    // The active account is read through this lambda each time a route is applied. A test can
    // therefore change `activeAccount` after the fixture is built, as
    // `noActiveAccountAppliesWithoutOne` does.
    ShortcutNavigationRuntime runtime{preferences, navigation, [this] { return activeAccount; }};
    int presented = 0;

    void registerCounter()
    {
        // Each call registers a fresh presenter that only counts its runs.
        runtime.registerMainWindowPresenter([this] { ++presented; });
    }
};

} // namespace

class TestShortcutNavigation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qrPlan_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("plan");
        // The disabled check comes before any parameter check, so even invalid input reports
        // Disabled.
        QTest::newRow("off") << false << "Nájem" << "12" << error(Kind::Disabled);
        QTest::newRow("off with bad input") << false << "\t" << "x" << error(Kind::Disabled);
        QTest::newRow("no parameters") << true << none << none << "qr <none> <none>";
        // The name is trimmed, and the amount is shown in its shortest decimal form.
        QTest::newRow("name and amount") << true << " Nájem " << "1234.50" << "qr Nájem 1234.5";
        // A name that is empty after trimming counts as absent rather than invalid. The tab rows
        // below show that a tab is refused as invalid instead.
        QTest::newRow("spaces-only name is none") << true << "   " << "12.5" << "qr <none> 12.5";
        QTest::newRow("empty name is none") << true << "" << none << "qr <none> <none>";
        QTest::newRow("name with line break") << true << "Nájem\n" << none << error(Kind::InvalidName);
        QTest::newRow("name with tab") << true << "Ná\tjem" << none << error(Kind::InvalidName);
        QTest::newRow("tab only") << true << "\t" << none << error(Kind::InvalidName);
        // The length limit applies after trimming: 36 characters are refused and 35 are kept.
        QTest::newRow("name 36 after trimming") << true << " " + QString(36, u'a') + " " << none
                                                << error(Kind::InvalidName);
        QTest::newRow("name 35 after trimming") << true << " " + QString(35, u'a') + " " << none
                                                << "qr " + QString(35, u'a') + " <none>";
        // The amount is not trimmed and must use a dot. It must lie above zero and no higher than
        // 9999999.99, so "0", "10000000" and "" are refused.
        QTest::newRow("amount leading space") << true << none << " 12" << error(Kind::InvalidAmount);
        QTest::newRow("amount comma") << true << none << "12,50" << error(Kind::InvalidAmount);
        QTest::newRow("amount zero") << true << none << "0" << error(Kind::InvalidAmount);
        QTest::newRow("amount too high") << true << none << "10000000" << error(Kind::InvalidAmount);
        QTest::newRow("amount empty") << true << none << "" << error(Kind::InvalidAmount);
        QTest::newRow("amount highest") << true << none << "9999999.99" << "qr <none> 9999999.99";
        // The name is checked before the amount, so a bad name is reported even when the amount is
        // bad too.
        QTest::newRow("bad name wins") << true << "a\tb" << "x" << error(Kind::InvalidName);
    }

    void qrPlan()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, plan);
        QCOMPARE(describe(ShortcutIntentPlanner::route(given(name), given(amount), enabled)), plan);
    }

    void transactionsPlan_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("vs");
        QTest::addColumn<QString>("plan");
        QTest::newRow("off, valid") << false << "12" << error(Kind::Disabled);
        // The VS is trimmed but kept as text, so leading zeros survive. At most ten digits are
        // allowed, digits only, and an empty VS is refused.
        QTest::newRow("trimmed, zeros kept") << true << " 0012 " << "vs 0012";
        QTest::newRow("eleven digits") << true << "12345678901" << error(Kind::InvalidVS);
        QTest::newRow("letter") << true << "12a" << error(Kind::InvalidVS);
        QTest::newRow("empty") << true << "" << error(Kind::InvalidVS);
    }

    void transactionsPlan()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, vs);
        QFETCH(QString, plan);
        QCOMPARE(describe(ShortcutIntentPlanner::transactions(vs, enabled)), plan);
    }

    void preferencesReadOnceAndWriteEveryTime()
    {
        MemorySettingsStore defaults;
        // Only a stored boolean counts; no value, or the text "true", reads as off.
        QVERIFY(!ShortcutsPreferences(defaults).enabled()); // absent is off
        QVERIFY(defaults.setText(ShortcutsPreferences::enabledKey, QStringLiteral("true")));
        QVERIFY(!ShortcutsPreferences(defaults).enabled()); // a wrong type is off too
        QVERIFY(defaults.setBoolean(ShortcutsPreferences::enabledKey, true));
        ShortcutsPreferences preferences(defaults);
        QVERIFY(preferences.enabled());

        // Only the first read counts.
        QVERIFY(defaults.setBoolean(ShortcutsPreferences::enabledKey, false));
        // The value is read once when the preferences are built, so a later change in the store is
        // not seen.
        QVERIFY(preferences.enabled());

        QSignalSpy changed(&preferences, &ShortcutsPreferences::enabledChanged);
        // `setEnabled` writes to the store on every call but emits `enabledChanged` only when the
        // value changes.
        preferences.setEnabled(true); // unchanged, still written
        QCOMPARE(changed.count(), 0);
        QCOMPARE(defaults.boolean(ShortcutsPreferences::enabledKey).value, true);
        preferences.setEnabled(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(defaults.boolean(ShortcutsPreferences::enabledKey).value, false);

        // `setEnabledValue` changes the held value and emits, but leaves the store alone; the
        // fixtures use it to switch shortcuts on.
        preferences.setEnabledValue(true); // held only
        QCOMPARE(changed.count(), 2);
        QCOMPARE(defaults.boolean(ShortcutsPreferences::enabledKey).value, false);
    }

    void refusedPlanTouchesNothing_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("vs");
        QTest::addColumn<int>("kind");
        QTest::newRow("off") << false << "12" << int(Kind::Disabled);
        QTest::newRow("bad vs") << true << "12a" << int(Kind::InvalidVS);
    }

    // A refused route must leave everything untouched: no selection change, no VS filter, no
    // pending presentation and no presenter call.
    void refusedPlanTouchesNothing()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, vs);
        QFETCH(int, kind);
        Fixture f;
        f.preferences.setEnabledValue(enabled);
        f.registerCounter();
        QSignalSpy selection(&f.navigation, &DashboardNavigation::selectionChanged);
        QSignalSpy pending(&f.runtime, &ShortcutNavigationRuntime::pendingWindowPresentationChanged);
        const std::optional<ShortcutIntentError> result = f.runtime.openTransactions(vs);
        QVERIFY(result);
        QCOMPARE(int(result->kind()), kind);
        QCOMPARE(selection.count(), 0);
        QCOMPARE(f.navigation.transactionVSFilter(), std::nullopt);
        QCOMPARE(pending.count(), 0);
        QCOMPARE(f.presented, 0);
    }

    // A route accepted before any presenter exists is applied to navigation at once, and the
    // window request waits.
    void presentationWaitsForTheFirstPresenter()
    {
        Fixture f;
        f.preferences.setEnabledValue(true);
        QCOMPARE(f.runtime.openTransactions(QStringLiteral(" 0012 ")), std::nullopt);
        QCOMPARE(f.navigation.selection(), OptionalDashboardSection(DashboardSection::Transactions));
        QCOMPARE(f.navigation.transactionVSFilter(), OptionalText(QStringLiteral("0012")));
        // The movement request carries the account returned by the fixture's lambda.
        QCOMPARE(f.navigation.pendingMovementRequest()->accountID, std::optional(shortcutAccount));
        QVERIFY(f.runtime.pendingWindowPresentation());

        f.registerCounter();
        // The first presenter registered takes the waiting request: it runs once, and the request
        // is cleared.
        QCOMPARE(f.presented, 1);
        QVERIFY(!f.runtime.pendingWindowPresentation());
        f.registerCounter();
        QCOMPARE(f.presented, 1); // a new presenter, not called again
    }

    // A presenter registered with nothing waiting is not called. Registering again replaces it,
    // which is why two routes give a count of 2 rather than 4.
    void registeredPresenterRunsOncePerRoute()
    {
        Fixture f;
        f.preferences.setEnabledValue(true);
        f.registerCounter();
        QCOMPARE(f.presented, 0);
        bool flagDuringCall = true;
        f.runtime.registerMainWindowPresenter([&f, &flagDuringCall] {
            ++f.presented;
            flagDuringCall = f.runtime.pendingWindowPresentation();
        });
        QCOMPARE(f.runtime.openQRTemplate(std::nullopt, std::nullopt), std::nullopt);
        QCOMPARE(f.runtime.openQRTemplate(QStringLiteral("Nájem"), QStringLiteral("12.5")), std::nullopt);
        QCOMPARE(f.presented, 2);
        // The pending flag is already false inside the presenter, so the request is cleared before
        // the presenter is called.
        QVERIFY(!flagDuringCall); // cleared before the presenter runs
        QVERIFY(!f.runtime.pendingWindowPresentation());
        // The pending QR request holds the latest route's name hint and the active account.
        const OptionalQRPrefillRequest request = f.navigation.pendingQRRequest();
        QVERIFY(request);
        QCOMPARE(request->nameHint, std::optional(QStringLiteral("Nájem")));
        QCOMPARE(request->accountID, std::optional(shortcutAccount));
    }

    // The presenter registers itself again while it runs. Because the request was cleared first,
    // the new registration finds nothing to present, and the count stays at 1.
    void presenterThatRegistersAgainRunsOnce()
    {
        Fixture f;
        f.preferences.setEnabledValue(true);
        QCOMPARE(f.runtime.openTransactions(QStringLiteral("1")), std::nullopt);
        std::function<void()> presenter = [&f, &presenter] {
            ++f.presented;
            f.runtime.registerMainWindowPresenter(presenter);
        };
        f.runtime.registerMainWindowPresenter(presenter);
        QCOMPARE(f.presented, 1);
    }

    // With no active account the route is still applied, and the request simply carries no
    // account.
    void noActiveAccountAppliesWithoutOne()
    {
        Fixture f;
        f.activeAccount = std::nullopt;
        f.preferences.setEnabledValue(true);
        QCOMPARE(f.runtime.openTransactions(QStringLiteral("7")), std::nullopt);
        QCOMPARE(f.navigation.pendingMovementRequest()->accountID, std::nullopt);
    }

    // With a guard installed, navigation waits for the guard while the window is presented at
    // once. Each route hands the guard exactly one action.
    void guardHoldsNavigationButNotTheWindow()
    {
        Fixture f;
        f.preferences.setEnabledValue(true);
        f.registerCounter();
        QList<DashboardNavigation::Action> held;
        f.navigation.installTransitionGuard(QUuid::createUuid(),
                                            [&held](DashboardNavigation::Action action) { held.append(action); });
        QCOMPARE(f.runtime.openTransactions(QStringLiteral("12")), std::nullopt);
        QCOMPARE(f.presented, 1);
        QCOMPARE(f.navigation.transactionVSFilter(), std::nullopt);
        QCOMPARE(held.size(), 1);
        held.first()();
        // Running the held action applies the VS filter that was delayed.
        QCOMPARE(f.navigation.transactionVSFilter(), OptionalText(QStringLiteral("12")));
    }
};

QTEST_GUILESS_MAIN(TestShortcutNavigation)
#include "tst_shortcut_navigation.moc"
