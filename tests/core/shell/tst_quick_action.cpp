/*
 * Tests the command-palette model: `QuickAction::catalog` builds the list and
 * `QuickAction::search` filters it. The list starts with three fixed actions, then has one entry
 * per dashboard section in `allDashboardSections()` order, then one entry per saved account.
 * `catalog` takes the accounts, an optional active account id, a privacy flag and a flag saying
 * whether an expense can be added. Those inputs decide titles, subtitles, symbols and enabled
 * state, and with privacy on they replace account labels. `search` keeps entries that contain
 * every query term, ignoring case and diacritics, and leaves disabled entries in the result.
 */
#include "core/shell/quick_action.h"

#include <QTest>

using namespace zorvik;
using S = DashboardSection;
using ID = QuickAction::ID;

// Registers the id list as a metatype so it can be a QTest data column read back with QFETCH in
// `searchKeepsEntriesHoldingEveryTerm`.
Q_DECLARE_METATYPE(QList<zorvik::QuickAction::ID>)

namespace {

// Builds an account with a fixed UUID whose last group is n in twelve zero-padded decimal digits,
// so n = 2 gives "...-000000000002". Ids therefore stay distinct and the same on every run.
QuickAction::Account account(int n, const QString &label)
{
    return {QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))), label};
}

// Reduces actions to their ids so a whole search result can be checked against an expected id list
// in one QCOMPARE.
QList<ID> ids(const QList<QuickAction> &actions)
{
    QList<ID> result;
    for (const QuickAction &action : actions)
        result.append(action.id);
    return result;
}

} // namespace

class QuickActionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueHasFixedEntriesScreensThenAccounts()
    {
        const QList<QuickAction::Account> accounts{account(1, QStringLiteral("Osobní")),
                                                    account(2, QStringLiteral("Firma"))};
        const auto actions = QuickAction::catalog(accounts, accounts.at(1).id, false, true);
        // 20 entries are the 3 fixed actions, 15 sections and 2 accounts. The 15 follows from the
        // empty catalogue at the end of this test having 18 entries.
        QCOMPARE(actions.size(), 20);
        QCOMPARE(actions.at(0).id, ID(QuickAction::AddExpense{}));
        QCOMPARE(actions.at(1).id, ID(QuickAction::CustomizeOverview{}));
        QCOMPARE(actions.at(2).id, ID(QuickAction::Privacy{}));
        // Section entries sit at indices 3 to 17 in the same order as `allDashboardSections()`,
        // and all of them are enabled whatever the flags.
        const QList<S> sections = allDashboardSections();
        for (int i = 0; i < sections.size(); ++i) {
            QCOMPARE(actions.at(3 + i).id, ID(sections.at(i)));
            QVERIFY(actions.at(3 + i).isEnabled);
        }
        QCOMPARE(actions.at(3).title, QStringLiteral("Otevřít Přehled"));
        // Index 13 is the eleventh section.
        QCOMPARE(actions.at(3 + 10).subtitle, QStringLiteral("Vybrat období a připravit PDF nebo CSV"));
        // Index 18 is the first account. It is not the active one, so it gets the switching
        // subtitle; index 19 is the active account, which gets its own subtitle and stays enabled.
        QCOMPARE(actions.at(18).title, QStringLiteral("Přepnout na Osobní"));
        QCOMPARE(actions.at(18).subtitle, QStringLiteral("Přepne uložený účet bez synchronizace"));
        QCOMPARE(actions.at(19).subtitle, QStringLiteral("Aktivní účet"));
        QVERIFY(actions.at(19).isEnabled);
        QCOMPARE(actions.at(0).subtitle, QStringLiteral("Otevře formulář ve Výhledu výdajů"));
        QVERIFY(actions.at(0).isEnabled);
        // With no accounts and both flags false the catalogue still has 18 entries, so a disabled
        // action is kept in the list rather than dropped.
        QCOMPARE(QuickAction::catalog({}, std::nullopt, false, false).size(), 18);
    }

    // Privacy takes precedence over canAdd: with privacy on, adding is disabled even when canAdd
    // is true. The privacy entry's title always names the opposite of the current state.
    void addExpenseAndPrivacyFollowTheState_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("privacyTitle");
        QTest::newRow("privacy wins") << true << true << false << "Nejdřív zobraz soukromé údaje"
                                      << "Zobrazit soukromé údaje";
        QTest::newRow("no workspace") << false << false << false
                                      << "Nejdřív vyber účet s dostupným místním úložištěm"
                                      << "Skrýt soukromé údaje";
        QTest::newRow("ready") << false << true << true << "Otevře formulář ve Výhledu výdajů"
                               << "Skrýt soukromé údaje";
    }

    void addExpenseAndPrivacyFollowTheState()
    {
        QFETCH(bool, privacy);
        QFETCH(bool, canAdd);
        // No accounts are passed, so indices 0 and 2 are always the add-expense and privacy
        // actions.
        const auto actions = QuickAction::catalog({}, std::nullopt, privacy, canAdd);
        QTEST(actions.at(0).isEnabled, "enabled");
        QTEST(actions.at(0).subtitle, "subtitle");
        QTEST(actions.at(2).title, "privacyTitle");
        // The privacy symbol follows the flag: "eye.slash" while private data is hidden, "eye"
        // otherwise.
        QCOMPARE(actions.at(2).symbol, privacy ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    }

    // With privacy on, account labels are replaced by positional names "Účet N" in catalogue
    // order. The real label never reaches a title or the text that search looks at.
    void privacyHidesAccountLabelsAlsoFromSearch()
    {
        QList<QuickAction::Account> accounts;
        // Twelve accounts, so that a label with a two-digit number exists for the search check
        // below.
        for (int i = 1; i <= 12; ++i)
            accounts.append(account(i, QStringLiteral("Tajný %1").arg(i)));
        const auto actions = QuickAction::catalog(accounts, accounts.at(0).id, true, true);
        QCOMPARE(actions.at(18).title, QStringLiteral("Přepnout na Účet 1"));
        QCOMPARE(actions.at(19).title, QStringLiteral("Přepnout na Účet 2"));
        for (const QuickAction &action : actions)
            QVERIFY(!action.title.contains(QStringLiteral("Tajný")));
        // "tajny" would match "Tajný" after folding, so an empty result shows the hidden labels
        // are not searchable either.
        QVERIFY(QuickAction::search(QStringLiteral("tajny"), actions).isEmpty());
        // Position 2 and every position holding the digit 2.
        QCOMPARE(ids(QuickAction::search(QStringLiteral("účet 2"), actions)),
                 (QList<ID>{accounts.at(1).id, accounts.at(11).id}));
    }

    // An active id that matches no account, whether absent or a fresh random UUID, marks no entry
    // as active. Both account entries keep the plain switching subtitle.
    void activeIdNamingNoAccountMarksNone()
    {
        const QList<QuickAction::Account> accounts{account(1, QStringLiteral("A")), account(2, QStringLiteral("B"))};
        for (const auto &active : {std::optional<QUuid>(), std::optional(QUuid::createUuid())}) {
            const auto actions = QuickAction::catalog(accounts, active, false, false);
            QCOMPARE(actions.at(18).subtitle, QStringLiteral("Přepne uložený účet bez synchronizace"));
            QCOMPARE(actions.at(19).subtitle, QStringLiteral("Přepne uložený účet bez synchronizace"));
        }
    }

    void searchKeepsEntriesHoldingEveryTerm_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<ID>>("expected");
        // The expected "all" list comes from the same catalogue call that the test uses, so it is
        // the full list in catalogue order.
        const QList<ID> all = ids(QuickAction::catalog({}, std::nullopt, false, true));
        QTest::newRow("empty") << QString() << all;
        // Tab, no-break space and newline all count as separators, so a query made only of them
        // has no terms and keeps everything.
        QTest::newRow("white space only") << QStringLiteral(" \t\u00A0\n ") << all;
        QTest::newRow("by subtitle") << "pdf" << QList<ID>{S::Reports};
        // Both matching entries are returned, one through its keywords and one through its title.
        QTest::newRow("keywords then title") << "export" << QList<ID>{S::Reports, S::IoExport};
        QTest::newRow("any order, diacritics") << QStringLiteral("Přehled karet")
                                               << QList<ID>{QuickAction::CustomizeOverview{}};
        // Terms match in any order, and an unaccented lowercase query matches accented,
        // capitalised text.
        QTest::newRow("reversed, plain letters") << "karet prehled" << QList<ID>{QuickAction::CustomizeOverview{}};
        // A term may be the start of a word: "předpl" hits both the add-expense action and the
        // subscriptions section.
        QTest::newRow("piece of a word") << QStringLiteral("předpl")
                                         << QList<ID>{QuickAction::AddExpense{}, S::Subscriptions};
        QTest::newRow("terms split by a line break") << "karet\nPREHLED"
                                                     << QList<ID>{QuickAction::CustomizeOverview{}};
        // An empty expected list means no entry matches; here the word is present only in a symbol
        // name, and symbols are not searched.
        QTest::newRow("symbol is not searched") << "slider" << QList<ID>{};
        QTest::newRow("nothing") << "xyzzy" << QList<ID>{};
    }

    void searchKeepsEntriesHoldingEveryTerm()
    {
        QFETCH(QString, query);
        QFETCH(QList<ID>, expected);
        QCOMPARE(ids(QuickAction::search(query, QuickAction::catalog({}, std::nullopt, false, true))), expected);
    }

    void disabledEntriesStayInResults()
    {
        // Privacy on disables the add-expense action.
        const auto actions = QuickAction::catalog({}, std::nullopt, true, true);
        const auto found = QuickAction::search(QStringLiteral("náklad"), actions);
        QCOMPARE(found.size(), 1);
        // Search filters on text alone: the only match is disabled and is still returned.
        QVERIFY(!found.first().isEnabled);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication without a GUI. The `.moc` include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(QuickActionTest)
#include "tst_quick_action.moc"
