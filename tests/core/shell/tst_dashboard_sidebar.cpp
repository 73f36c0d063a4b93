/*
 * Tests sidebar preferences kept in a settings store: favourites stored as comma-separated text,
 * one expanded flag per group, and revealing a section by opening its group. Each slot builds a
 * fresh MemorySettingsStore, seeds keys where needed, and only then constructs
 * DashboardSidebarPreferences, so the constructor reads what was seeded. Group rows are computed
 * from a group and the current favourites, and a pinned section leaves its group's rows.
 * QSignalSpy counts favoritesChanged and expansionChanged to show which calls notify. The last
 * slot covers SidebarAttention badge counts, which do not depend on the preferences.
 */
#include "core/shell/dashboard_sidebar.h"
#include "core/shell/sidebar_attention.h"

#include "platform/memory_settings_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using S = DashboardSection;
using G = DashboardSidebarGroup;
using Sections = QList<DashboardSection>;


class DashboardSidebarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartHasTheDefaultFavoritesAndGroups()
    {
        MemorySettingsStore store;
        DashboardSidebarPreferences preferences(&store);
        // With no stored key, the defaults are Transactions and Subscriptions as favourites,
        // Finance and Planning open, and Tools closed.
        QCOMPARE(preferences.favorites(), (Sections{S::Transactions, S::Subscriptions}));
        QVERIFY(preferences.isExpanded(G::Finance));
        QVERIFY(preferences.isExpanded(G::Planning));
        QVERIFY(!preferences.isExpanded(G::Tools));
        // Finance lists only three rows because its two default favourites are shown as pinned
        // rather than in the group.
        QCOMPARE(dashboardSidebarGroupRows(G::Finance, preferences.favorites()),
                 (Sections{S::Review, S::Categories, S::Currencies}));
        QCOMPARE(dashboardSidebarGroupRows(G::Planning, preferences.favorites()),
                 (Sections{S::Budgets, S::Forecast, S::Calendar, S::Taxes}));
        // Reading writes nothing.
        QVERIFY(store.keys().isEmpty());
    }

    void everySectionButOverviewAndSettingsSitsInOneGroup()
    {
        Sections grouped;
        for (const DashboardSidebarGroupInfo &info : dashboardSidebarGroups())
            grouped += info.members;
        // 13 is the 15 sections minus Overview and Settings. Counting each pinnable section once
        // proves that no section sits in two groups.
        QCOMPARE(grouped.size(), 13);
        for (S section : dashboardPinnableSections())
            QCOMPARE(grouped.count(section), 1);
        QVERIFY(!dashboardSidebarGroupOf(S::Overview));
        QVERIFY(!dashboardSidebarGroupOf(S::Settings));
        // The favourites menu follows the order of the sections, not of the groups.
        QCOMPARE(dashboardPinnableSections().first(), S::Transactions);
        // Finance alone holds five members, so Budgets could not be at index 2 if the list ran
        // group by group starting with Finance.
        QCOMPARE(dashboardPinnableSections().at(2), S::Budgets);
        QCOMPARE(dashboardPinnableSections().last(), S::Rules);
    }

    // A stored text is read as it stands and rewritten in normal form only by a pin.
    void storedFavoritesAreReadWithoutRepair_data()
    {
        // Each row gives the seeded text, what it reads as, the rows left in Finance and Tools,
        // and the text written by pinning Budgets or unpinning Rules.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Sections>("favorites");
        QTest::addColumn<Sections>("financeRows");
        QTest::addColumn<Sections>("toolsRows");
        QTest::addColumn<QString>("afterPinningBudgets");
        QTest::addColumn<QString>("afterUnpinningRules");

        // These are the full rows of each group when none of its members is pinned. Rows that
        // differ list only what remains.
        const Sections finance{S::Transactions, S::Review, S::Categories, S::Currencies, S::Subscriptions};
        const Sections tools{S::Reports, S::IoExport, S::QrPayment, S::Rules};
        QTest::newRow("empty") << "" << Sections{} << finance << tools << "budgets" << "";
        // The unknown item, Overview and the repeated rules are ignored, leaving [Rules], so Tools
        // loses Rules. A pin rewrites the text as "rules,budgets", and unpinning Rules leaves an
        // empty text.
        QTest::newRow("rules, unknown, overview, rules again")
            << "rules,nothing,overview,rules" << Sections{S::Rules} << finance
            << Sections{S::Reports, S::IoExport, S::QrPayment} << "rules,budgets" << "";
        // " taxes" with a leading space is not recognised, so Taxes stays in Planning. Any pin
        // rewrites the text without the empty item and without " taxes", even when it unpins
        // Rules, which was not pinned.
        QTest::newRow("double comma and spaces")
            << "transactions,,budgets, taxes" << Sections{S::Transactions, S::Budgets}
            << Sections{S::Review, S::Categories, S::Currencies, S::Subscriptions} << tools << "transactions,budgets"
            << "transactions,budgets";
        // "Rules" with a capital letter is not matched, so Rules still appears in Tools and only
        // qrPayment survives a rewrite.
        QTest::newRow("settings and a capital letter")
            << "settings,Rules,qrPayment" << Sections{S::QrPayment} << finance
            << Sections{S::Reports, S::IoExport, S::Rules} << "qrPayment,budgets" << "qrPayment";
        // With all four tools pinned, Tools has no rows, and pinning Budgets appends it after
        // them.
        QTest::newRow("all tools pinned")
            << "reports,ioExport,qrPayment,rules" << Sections{S::Reports, S::IoExport, S::QrPayment, S::Rules}
            << finance << Sections{} << "reports,ioExport,qrPayment,rules,budgets" << "reports,ioExport,qrPayment";
    }

    void storedFavoritesAreReadWithoutRepair()
    {
        QFETCH(QString, stored);
        QFETCH(Sections, favorites);
        QFETCH(Sections, financeRows);
        QFETCH(Sections, toolsRows);
        QFETCH(QString, afterPinningBudgets);
        QFETCH(QString, afterUnpinningRules);

        MemorySettingsStore store;
        // The text is seeded before the preferences exist so that their constructor reads it.
        QVERIFY(store.setText(DashboardSidebarPreferences::favoritesKey, stored));
        DashboardSidebarPreferences preferences(&store);
        QCOMPARE(preferences.favorites(), favorites);
        // storedFavorites returns the raw text unchanged, and the store still holds it, so reading
        // never normalises.
        QCOMPARE(preferences.storedFavorites(), stored);
        QCOMPARE(dashboardSidebarGroupRows(G::Finance, preferences.favorites()), financeRows);
        QCOMPARE(dashboardSidebarGroupRows(G::Tools, preferences.favorites()), toolsRows);
        QCOMPARE(store.text(DashboardSidebarPreferences::favoritesKey).value, stored);

        // dashboardFavoritesAfterPin computes the text that setPinned then writes, as the next
        // lines confirm. The nullopt selection means there is nothing to reveal.
        QCOMPARE(dashboardFavoritesAfterPin(stored, S::Budgets, true), afterPinningBudgets);
        QCOMPARE(dashboardFavoritesAfterPin(stored, S::Rules, false), afterUnpinningRules);
        preferences.setPinned(S::Budgets, true, std::nullopt);
        QCOMPARE(store.text(DashboardSidebarPreferences::favoritesKey).value, afterPinningBudgets);
        QCOMPARE(preferences.storedFavorites(), afterPinningBudgets);
    }

    void pinningAppendsAndUnpinningReturnsToTheGroup()
    {
        MemorySettingsStore store;
        DashboardSidebarPreferences preferences(&store);
        QSignalSpy changed(&preferences, &DashboardSidebarPreferences::favoritesChanged);

        // A new pin is appended after the existing favourites.
        preferences.setPinned(S::Categories, true, std::nullopt);
        QCOMPARE(preferences.storedFavorites(), QStringLiteral("transactions,subscriptions,categories"));
        // Pinning a favourite again moves it last.
        preferences.setPinned(S::Transactions, true, std::nullopt);
        QCOMPARE(preferences.storedFavorites(), QStringLiteral("subscriptions,categories,transactions"));
        preferences.setPinned(S::Transactions, false, std::nullopt);
        // The unpinned Transactions goes back to its place at the head of Finance, ahead of
        // Review, instead of being appended to the group.
        QCOMPARE(dashboardSidebarGroupRows(G::Finance, preferences.favorites()),
                 (Sections{S::Transactions, S::Review, S::Currencies}));
        // Each of the three setPinned calls emitted favoritesChanged once.
        QCOMPARE(changed.size(), 3);

        // Overview and settings can never be pinned.
        preferences.setPinned(S::Overview, true, std::nullopt);
        preferences.setPinned(S::Settings, true, std::nullopt);
        // The attempts to pin Overview and Settings left the stored text unchanged.
        QCOMPARE(preferences.storedFavorites(), QStringLiteral("subscriptions,categories"));

        preferences.setPinned(S::Subscriptions, false, std::nullopt);
        preferences.setPinned(S::Categories, false, std::nullopt);
        // Removing the last favourite stores an empty text that reads as ok rather than removing
        // the key, so the relaunch below shows no favourites instead of falling back to the
        // defaults.
        QCOMPARE(store.text(DashboardSidebarPreferences::favoritesKey).value, QString());
        QVERIFY(store.text(DashboardSidebarPreferences::favoritesKey).ok());
        QVERIFY(preferences.favorites().isEmpty());

        DashboardSidebarPreferences relaunched(&store);
        QVERIFY(relaunched.favorites().isEmpty());
    }

    void revealOpensOnlyTheGroupOfAHiddenSection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selection"); // -1: nothing selected
        QTest::addColumn<bool>("toolsOpen");

        // With nothing pinned, QrPayment appears only in the closed Tools group, so reveal opens
        // it. Once pinned, it is already visible and Tools stays closed. Overview, Settings and an
        // empty selection belong to no group.
        QTest::newRow("qr payment in closed tools") << "" << int(S::QrPayment) << true;
        QTest::newRow("qr payment pinned") << "qrPayment" << int(S::QrPayment) << false;
        QTest::newRow("overview") << "" << int(S::Overview) << false;
        QTest::newRow("settings") << "" << int(S::Settings) << false;
        QTest::newRow("nothing selected") << "" << -1 << false;
        QTest::newRow("a finance section") << "" << int(S::Review) << false;
    }

    void revealOpensOnlyTheGroupOfAHiddenSection()
    {
        QFETCH(QString, stored);
        QFETCH(int, selection);
        QFETCH(bool, toolsOpen);

        MemorySettingsStore store;
        QVERIFY(store.setText(DashboardSidebarPreferences::favoritesKey, stored));
        // Finance is seeded closed so the test can see whether reveal opened it. Only the Review
        // row expects Finance to open.
        QVERIFY(store.setBoolean(QStringLiteral("zorvik.sidebar.financeExpanded"), false));
        DashboardSidebarPreferences preferences(&store);
        const auto section = selection < 0 ? std::nullopt : std::optional(S(selection));
        preferences.reveal(section);
        QCOMPARE(preferences.isExpanded(G::Tools), toolsOpen);
        // reveal writes the opened state to the store as well as keeping it in memory.
        QCOMPARE(store.boolean(QStringLiteral("zorvik.sidebar.toolsExpanded")).value, toolsOpen);
        QCOMPARE(preferences.isExpanded(G::Finance), section == S::Review);
        // Planning is open by default and no reveal in these rows touches it.
        QVERIFY(preferences.isExpanded(G::Planning));
    }

    // A row a newer version wrote is not the user's closing of the group, nor is navigating
    // the user's opening of it: the group opens for this session and the row stays.
    void revealLeavesAnUnreadableRowAlone_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("selection");
        QTest::newRow("tools, closed by default") << int(G::Tools) << int(S::QrPayment);
        QTest::newRow("finance, open by default") << int(G::Finance) << int(S::Review);
    }
    void revealLeavesAnUnreadableRowAlone()
    {
        QFETCH(int, group);
        QFETCH(int, selection);
        // expansionKey is the store key that holds the group's expanded flag.
        const QString key = dashboardSidebarGroupInfo(G(group)).expansionKey;
        MemorySettingsStore store;
        // The key is marked as holding a value that cannot be read.
        store.unreadable.insert(key);
        DashboardSidebarPreferences preferences(&store);

        preferences.reveal(S(selection));
        // The group opens for this session while the unreadable row stays in place, and reading it
        // still yields no value.
        QVERIFY(preferences.isExpanded(G(group)));
        QVERIFY(store.holdsUnreadable(key));
        QVERIFY(store.value(key).isAbsent());

        // The user's own choice replaces it.
        preferences.setExpanded(G(group), false);
        QVERIFY(!store.holdsUnreadable(key));
        QCOMPARE(store.boolean(key).value, false);
    }

    void unpinningTheSelectedSectionOpensItsGroupAndClosingStaysUntilTheNextReveal()
    {
        MemorySettingsStore store;
        // Rules is pinned, so Tools does not list it, and Tools is closed by default.
        QVERIFY(store.setText(DashboardSidebarPreferences::favoritesKey, QStringLiteral("rules")));
        DashboardSidebarPreferences preferences(&store);
        QSignalSpy expansion(&preferences, &DashboardSidebarPreferences::expansionChanged);

        // The third argument is the current selection. Unpinning the selected Rules puts it back
        // into closed Tools, so Tools opens and emits once.
        preferences.setPinned(S::Rules, false, S::Rules);
        QVERIFY(preferences.isExpanded(G::Tools));
        QCOMPARE(expansion.size(), 1);

        // A user close is written to the store and emits a second time.
        preferences.setExpanded(G::Tools, false);
        QCOMPARE(store.boolean(QStringLiteral("zorvik.sidebar.toolsExpanded")).value, false);
        // Pinning something else reveals the selection again.
        preferences.setPinned(S::Budgets, true, S::Rules);
        QVERIFY(preferences.isExpanded(G::Tools));
        // Nothing closes a group but the user.
        preferences.reveal(S::Review);
        QVERIFY(preferences.isExpanded(G::Tools));
        // The three emissions are the open on unpin, the user close and the open on pin. Revealing
        // Review changes nothing because Finance is already open.
        QCOMPARE(expansion.size(), 3);
    }

    void attentionCountsOnlyReviewAndSubscriptions()
    {
        SidebarAttention attention;
        QSignalSpy changed(&attention, &SidebarAttention::countChanged);
        QCOMPARE(attention.count(S::Review), 0);
        attention.setCount(S::Review, 2);
        // Setting the same count again does not emit, Transactions is never counted, and -3 leaves
        // Subscriptions at 0. Only the first call emits.
        attention.setCount(S::Review, 2);
        attention.setCount(S::Transactions, 5);
        attention.setCount(S::Subscriptions, -3);
        QCOMPARE(attention.count(S::Review), 2);
        QCOMPARE(attention.count(S::Transactions), 0);
        QCOMPARE(attention.count(S::Subscriptions), 0);
        QCOMPARE(changed.size(), 1);
        // Only Review and Subscriptions have a badge label, which ends with the count; Budgets
        // gets an empty label.
        QCOMPARE(SidebarAttention::badgeAccessibleLabel(S::Review, 2), QStringLiteral("Otevřené podněty: 2"));
        QCOMPARE(SidebarAttention::badgeAccessibleLabel(S::Subscriptions, 12),
                 QStringLiteral("Služby k doplnění: 12"));
        QVERIFY(SidebarAttention::badgeAccessibleLabel(S::Budgets, 1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DashboardSidebarTest)
#include "tst_dashboard_sidebar.moc"
