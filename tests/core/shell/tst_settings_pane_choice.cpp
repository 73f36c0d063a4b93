/*
 * Tests `SettingsPaneChoice` and its handoff with `DashboardNavigation`. `SettingsPaneChoice`
 * saves the chosen settings pane as a lowercase text value in a settings store and reads it back,
 * falling back to Accounts. `applyPending` takes the pane that navigation holds as pending, clears
 * it on the navigation and then stores it, returning the pane only on the call that consumes it. A
 * last test checks that `runGuarded` runs its action at once without a transition guard, and hands
 * it to the guard's handler when one is installed.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/shell/dashboard_navigation.h"
#include "core/shell/settings_pane_choice.h"
#include "platform/memory_settings_store.h"

using namespace zorvik;

class SettingsPaneChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the exact lowercase text of a known pane is accepted; capitals, unknown text, a value
    // of another type or no value all read as Accounts.
    void storedPane_data()
    {
        QTest::addColumn<SettingsValue>("stored");
        QTest::addColumn<SettingsPane>("expected");
        QTest::newRow("nothing stored") << SettingsValue{} << SettingsPane::Accounts;
        QTest::newRow("notifications") << SettingsValue{QStringLiteral("notifications")} << SettingsPane::Notifications;
        QTest::newRow("capitalised") << SettingsValue{QStringLiteral("Notifications")} << SettingsPane::Accounts;
        QTest::newRow("unknown") << SettingsValue{QStringLiteral("backup")} << SettingsPane::Accounts;
        QTest::newRow("wrong type") << SettingsValue{true} << SettingsPane::Accounts;
    }
    void storedPane()
    {
        QFETCH(SettingsValue, stored);
        QFETCH(SettingsPane, expected);
        MemorySettingsStore settings;
        // An absent row writes nothing, so `stored` reads a store that lacks the key.
        if (!stored.isAbsent())
            QVERIFY(settings.setValue(SettingsPaneChoice::settingsKey, stored));
        QCOMPARE(SettingsPaneChoice::stored(&settings), expected);
    }

    void choosingStoresTheRawValue()
    {
        MemorySettingsStore settings;
        SettingsPaneChoice::store(&settings, SettingsPane::Appearance);
        // The stored form is the plain lowercase name, which is the same text the `storedPane`
        // rows accept.
        QCOMPARE(settings.text(SettingsPaneChoice::settingsKey).value, QStringLiteral("appearance"));
        QCOMPARE(SettingsPaneChoice::stored(&settings), SettingsPane::Appearance);
        // A null store does not fail; it reads as the default pane.
        QCOMPARE(SettingsPaneChoice::stored(nullptr), SettingsPane::Accounts);
    }

    void aPendingPaneIsAppliedOnceAndCleared()
    {
        MemorySettingsStore settings;
        SettingsPaneChoice::store(&settings, SettingsPane::Appearance);
        DashboardNavigation navigation;
        // With nothing pending, `applyPending` returns nullopt and leaves the earlier stored
        // choice in place.
        QCOMPARE(SettingsPaneChoice::applyPending(navigation, &settings), std::nullopt);
        QCOMPARE(SettingsPaneChoice::stored(&settings), SettingsPane::Appearance);

        navigation.showSettings(SettingsPane::Data);
        // Cleared before it is stored, so a reaction to the clearing finds nothing more.
        QList<std::optional<SettingsPane>> storedWhenCleared;
        connect(&navigation, &DashboardNavigation::pendingSettingsPaneChanged, this,
                [&] { storedWhenCleared << SettingsPaneChoice::stored(&settings); });
        // The returned pane is the one that was pending, and it is now both stored and no longer
        // pending.
        QCOMPARE(SettingsPaneChoice::applyPending(navigation, &settings), std::optional(SettingsPane::Data));
        QCOMPARE(navigation.pendingSettingsPane(), std::nullopt);
        QCOMPARE(SettingsPaneChoice::stored(&settings), SettingsPane::Data);
        // The handler ran exactly once, and at that moment the store still held Appearance. So the
        // pending pane was cleared before Data was written.
        QCOMPARE(storedWhenCleared, (QList<std::optional<SettingsPane>>{SettingsPane::Appearance}));
        // A second call finds nothing pending, so a pane is applied once per request.
        QCOMPARE(SettingsPaneChoice::applyPending(navigation, &settings), std::nullopt);
    }

    void runGuardedWaitsForTheHandler()
    {
        DashboardNavigation navigation;
        int runs = 0;
        // With no guard installed the action runs synchronously.
        navigation.runGuarded([&] { ++runs; });
        QCOMPARE(runs, 1);
        DashboardNavigation::Action held;
        // While a guard is installed the action is passed to its handler instead of running. It
        // runs only when the handler calls it, here later through `held`.
        navigation.installTransitionGuard(QUuid::createUuid(), [&](DashboardNavigation::Action a) { held = a; });
        navigation.runGuarded([&] { ++runs; });
        QCOMPARE(runs, 1);
        held();
        QCOMPARE(runs, 2);
    }
};

QTEST_GUILESS_MAIN(SettingsPaneChoiceTest)
#include "tst_settings_pane_choice.moc"
