/*
 * Tests the two comparison cards: PeriodComparisonCard, built straight from a PeriodComparison,
 * and MonthlyChangesCard, which works its figures out from a VurSyncService. The class reuses a
 * fake store fixture; start() seeds it with one local account whose stored history has the given
 * currency, movements and coverage, sets the clock to 14 June 2026 10:00 in Prague, and builds a
 * fresh navigation and service. Every test calls start() before environment(), since the
 * environment hands the cards raw pointers to those objects. Each card sits in a Host window, and
 * clicks are checked through the movement request left on the navigation.
 */
#include "core/accounts/account_scope.h"
#include "core/kit/prague_day_tick.h"
#include "core/reports/monthly_report.h"
#include "core/reports/comparison_changes_model.h"
#include "core/reports/comparison_rows.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/shell/dashboard_navigation.h"
#include "support/prague_times.h"
#include "support/sync_service_fixture.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/reports/comparison_change_table.h"
#include "ui/reports/monthly_changes_card.h"
#include "ui/reports/period_comparison_card.h"

#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// The now of every test, and the default end of the stored coverage.
const Instant june14 = pragueAt(QStringLiteral("2026-06-14 10:00"));

// Builds a category change for CZK whose id is "CZK|" plus id; categoryID is the bare id, so
// opening its movements filters on that category.
PeriodComparison::Change change(const QString &id, const char *previous, const char *current,
                                CategoryKind kind = CategoryKind::expense)
{
    PeriodComparison::Change row;
    row.id = QStringLiteral("CZK|") + id;
    row.title = QStringLiteral("Kategorie ") + id;
    row.currency = QStringLiteral("CZK");
    row.kind = kind;
    // Amounts are given as decimal literals and the parse result is dereferenced, so they must
    // parse.
    row.previous = *Decimal::parse(QString::fromLatin1(previous));
    row.current = *Decimal::parse(QString::fromLatin1(current));
    row.categoryID = id;
    return row;
}

// Both intervals run from the 1st to the start of the 15th, so they cover days 1 to 14 of June and
// of May; hasCoverage is on unless a test turns it off.
PeriodComparison comparisonWith(const QList<PeriodComparison::Change> &categories)
{
    PeriodComparison comparison;
    comparison.currentInterval = {pragueDay("2026-06-01"), pragueDay("2026-06-15")};
    comparison.previousInterval = {pragueDay("2026-05-01"), pragueDay("2026-05-15")};
    comparison.explanation = QStringLiteral("Porovnáváme 1.–14. den obou měsíců.");
    comparison.hasCoverage = true;
    comparison.categories = categories;
    return comparison;
}

// A year of movements up to 14 June 2026: CZK salary and food, EUR fun, some uncategorised.
QList<VurTransaction> year()
{
    QList<VurTransaction> movements;
    int id = 0;
    // Every call takes the next id from 1 up, and the counterpart cycles through seven shops by id
    // % 7.
    const auto add = [&](const QString &day, int amount, std::optional<QString> category, const char *currency) {
        ++id;
        movements.append(TransactionBuilder(QString::number(id))
                             .date(pragueAt(day + QStringLiteral(" 12:00")))
                             .amount(QString::number(amount))
                             .currency(QString::fromLatin1(currency))
                             .counterpart(QStringLiteral("Obchod ") + QString::number(id % 7))
                             .category(category));
    };
    // Twelve months from July 2025 through June 2026, with six movements each, so 72 in all.
    for (int m = 0; m < 12; ++m) {
        // Gives a month prefix like "2025-07-", completed by the day below.
        const QString month = QDate(2025, 7, 1).addMonths(m).toString(QStringLiteral("yyyy-MM-"));
        // Salary grows by 500 a month: 30000 in July 2025, 35500 in June 2026.
        add(month + "03", 30000 + 500 * m, QStringLiteral("income-client"), "CZK");
        add(month + "04", -(800 + 90 * m), QStringLiteral("expense-software"), "CZK");
        add(month + "09", -(300 + (m % 3) * 150), QStringLiteral("expense-travel"), "CZK");
        // The only CZK expense without a category, so every month has uncategorised spending.
        add(month + "10", -(120 + 10 * (m % 4)), std::nullopt, "CZK");
        // EUR travel and EUR income make EUR the one other currency of a CZK account.
        add(month + "05", -(20 + 3 * m), QStringLiteral("expense-travel"), "EUR");
        add(month + "06", 100 + 15 * (m % 2), QStringLiteral("income-client"), "EUR");
    }
    return movements;
}

struct Host {
    // The card goes above a stretch, so it keeps its own height and the rest stays empty.
    explicit Host(QWidget *card, int width = 900)
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(card);
        column->addStretch(1);
        // The width is set before adjustSize so word-wrapped text lays out at that width;
        // adjustSize then fits the height and the width is set again.
        window.resize(width, 10);
        window.show();
        window.adjustSize();
        window.resize(width, window.height());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
};

} // namespace

class ComparisonCardsTest : public QObject, protected synctest::FakeStoreServiceFixture {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test.
    void init()
    {
        // A connection to something that is no signal is silently dead.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect")));
        DerivedValueSignals::setSynchronousEverywhere(true);
        test::resetLook();
    }
    void cleanup()
    {
        // Drops the service and navigation that the environment pointed to.
        service.reset();
        navigation.reset();
        DerivedValueSignals::setSynchronousEverywhere(false);
        test::resetLook();
    }

    void tableHeights_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // One row gives 94 pixels and each more row adds 50, so five rows give 94 + 4 × 50 = 294.
        QTest::newRow("one") << 1 << 94;
        QTest::newRow("five") << 5 << 294;
        // From six rows on the table stops growing at 340.
        QTest::newRow("six") << 6 << 340;
        QTest::newRow("twelve") << 12 << 340;
    }
    void tableHeights()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        start();
        QList<PeriodComparison::Change> categories;
        for (int i = 0; i < rows; ++i)
            categories.append(change(QString::number(i), "10", "20"));
        auto *card = new PeriodComparisonCard(environment(), comparisonWith(categories));
        Host host(card);
        QCOMPARE(card->categoryTable()->table()->height(), height);
        // A one-row table is its header plus one row plus both frame edges.
        QCOMPARE(card->categoryTable()->table()->horizontalHeader()->height()
                     + card->categoryTable()->table()->verticalHeader()->defaultSectionSize(),
                 94 - 2 * card->categoryTable()->table()->frameWidth());
        // The other two tables have nothing and say so, without table or button.
        QVERIFY(!card->totalsTable()->emptyLabel()->isHidden());
        QVERIFY(card->totalsTable()->table()->isHidden());
        QCOMPARE(card->totalsTable()->emptyLabel()->text(), QStringLiteral("V uložených datech není co porovnat."));
        QVERIFY(!card->totalsTable()->openSelectedButton());
        QVERIFY(!card->driversTable()->openSelectedButton());
        QVERIFY(card->incompleteLabel()->isHidden());
    }

    void theSelectionOutlivesANewComparison()
    {
        start();
        const auto food = change("food", "200", "150");
        const auto home = change("home", "0", "90");
        auto salary = change("salary", "100", "100", CategoryKind::income);
        // Without a category id the salary row stands for uncategorised movements.
        salary.categoryID.reset();
        auto *card = new PeriodComparisonCard(environment(), comparisonWith({food, home, salary}));
        Host host(card);
        ComparisonChangeTable *table = card->categoryTable();
        VessaButton *open = table->openSelectedButton();
        QVERIFY(open);
        QCOMPARE(open->objectName(), QStringLiteral("comparison-category-movements"));
        // The open button stays disabled until a row is selected.
        QVERIFY(!open->isEnabled());

        // Row 2 is the salary row.
        table->table()->selectRow(2);
        QCOMPARE(table->selectedID(), std::optional<QString>(salary.id));
        QVERIFY(open->isEnabled());

        // The same row further up in a new comparison: still selected, in the view too.
        card->setComparison(comparisonWith({salary, food}));
        // The selection follows the row's id, not its position: salary is now row 0 and still
        // selected.
        QVERIFY(open->isEnabled());
        const QModelIndexList selected = table->table()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 0);

        open->click();
        const auto request = navigation->pendingMovementRequest();
        QVERIFY(request);
        // The filter is the one ComparisonRows gives for this row over the current interval at the
        // test's now.
        QCOMPARE(request->filter, ComparisonRows::movementFilter(salary, card->comparison().currentInterval, june14));
        QCOMPARE(request->filter.category, MovementFilter::Category::uncategorized());
        // The card sets no account on the request.
        QCOMPARE(request->accountID, std::nullopt);

        // A title opens its own row, in the period "Teď" too.
        auto *link = table->findChild<QAbstractButton *>(QStringLiteral("comparison-category-CZK|food"));
        QVERIFY(link);
        QCOMPARE(link->toolTip(), QStringLiteral("Zobrazit pohyby: Kategorie food · CZK"));
        link->click();
        QCOMPARE(navigation->pendingMovementRequest()->filter.category,
                 MovementFilter::Category::selected(QStringLiteral("food")));

        // With the selected row gone, the view's selection is empty and the button disabled.
        card->setComparison(comparisonWith({food, home}));
        QVERIFY(!open->isEnabled());
        QVERIFY(table->table()->selectionModel()->selectedRows().isEmpty());
        // The row coming back brings the selection back.
        card->setComparison(comparisonWith({salary}));
        // The card still remembers the selected id, so the row coming back is selected again.
        QVERIFY(open->isEnabled());
    }

    void missingHistoryIsNamedAndTheTablesStay()
    {
        start();
        PeriodComparison comparison = comparisonWith({change("food", "1", "2")});
        comparison.hasCoverage = false;
        auto *card = new PeriodComparisonCard(environment(), comparison);
        Host host(card);
        // Missing history adds a label but hides no table.
        QVERIFY(!card->incompleteLabel()->isHidden());
        QCOMPARE(card->incompleteLabel()->objectName(), QStringLiteral("comparison-incomplete"));
        QVERIFY(!card->categoryTable()->table()->isHidden());
        // The period label has two lines, now and before, each built with
        // MonthlyReport::rangeTitle.
        QCOMPARE(card->periodLabel()->text(),
                 QStringLiteral("Teď: ") + MonthlyReport::rangeTitle(comparison.currentInterval)
                     + QStringLiteral("\nPředtím: ") + MonthlyReport::rangeTitle(comparison.previousInterval));
    }

    void unavailableSentences_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("movements");
        QTest::addColumn<QString>("coverageStart");
        QTest::addColumn<QString>("sentence");
        // Each rule wins over the ones below it.
        QTest::newRow("not started, history complete") << "2026-07-01" << true << "2025-07-01"
                                                       << "Vybraný měsíc ještě nezačal.";
        QTest::newRow("history missing, movements there")
            << "2026-06-01" << true << "2026-05-10"
            << "Chybí historie pro část srovnání. Načti oba měsíce v Nastavení → Synchronizace; pak zobrazím "
               "vysvětlení změn.";
        // Complete coverage but no movements at all.
        QTest::newRow("nothing stored") << "2026-06-01" << false << "2025-07-01"
                                        << "V porovnávaných dnech nejsou uložené příjmy ani výdaje.";
    }
    void unavailableSentences()
    {
        QFETCH(QString, month);
        QFETCH(bool, movements);
        QFETCH(QString, coverageStart);
        QFETCH(QString, sentence);
        // Movements come from year() or not at all, and coverage starts where the row says.
        start(QStringLiteral("CZK"), movements ? year() : QList<VurTransaction>{}, pragueDay(coverageStart));
        auto *card = new MonthlyChangesCard(environment(), ReserveMonth(pragueDay(month)));
        Host host(card);
        QVERIFY(!card->unavailableLabel()->isHidden());
        QCOMPARE(card->unavailableLabel()->text(), sentence);
        QCOMPARE(card->unavailableLabel()->objectName(), QStringLiteral("monthly-changes-unavailable"));
        // Only the sentence shows: the blocks and the other currencies are hidden.
        QVERIFY(card->primaryBlocks()->isHidden());
        QVERIFY(card->otherCurrencies()->isHidden());
        // How changes are counted stays available.
        QVERIFY(!card->explanationGroup()->isHidden());
        QCOMPARE(card->explanationGroup()->headerButton()->text(), QStringLiteral("Jak se změny počítají"));
    }

    void blocksButtonsAndGroups()
    {
        start(QStringLiteral("CZK"), year());
        // Without a month the card shows the current month, June.
        auto *card = new MonthlyChangesCard(environment());
        Host host(card);
        QCOMPARE(card->card()->title(), std::optional<QString>(QStringLiteral("Co se tento měsíc změnilo")));
        QCOMPARE(card->card()->objectName(), QStringLiteral("monthly-changes"));
        QVERIFY(card->unavailableLabel()->isHidden());
        QCOMPARE(card->figures().primaryCurrency, QStringLiteral("CZK"));
        QVERIFY(!card->figures().primary.isEmpty());
        // The header counts one other currency, EUR.
        QCOMPARE(card->otherCurrencies()->headerButton()->text(), QStringLiteral("Další měny · 1"));
        QVERIFY(!card->otherCurrencies()->isExpanded());
        QVERIFY(!card->explanationGroup()->isExpanded());

        // "Dříve" of a category opens the first 14 days of May.
        auto *earlier = card->primaryBlocks()->findChild<QAbstractButton *>(QStringLiteral("monthly-changes-earlier"));
        QVERIFY(earlier);
        QVERIFY(earlier->toolTip().startsWith(QStringLiteral("Pohyby kategorie ")));
        QVERIFY(earlier->toolTip().endsWith(QStringLiteral(" v období Dříve")));
        QVERIFY(earlier->accessibleName().endsWith(QStringLiteral(", CZK: pohyby Dříve")));
        earlier->click();
        const auto request = navigation->pendingMovementRequest();
        QVERIFY(request);
        QCOMPARE(request->filter.from, pragueDay("2026-05-01"));
        // "Dříve" covers 1 May up to the last second of 14 May, the same days as June so far.
        QCOMPARE(request->filter.through, pragueDay("2026-05-15").addingSeconds(-1));
        QCOMPARE(request->filter.currency, std::optional<QString>(QStringLiteral("CZK")));
        auto *now = card->primaryBlocks()->findChild<QAbstractButton *>(QStringLiteral("monthly-changes-now"));
        now->click();
        // "Teď" opens the current month, from 1 June.
        QCOMPARE(navigation->pendingMovementRequest()->filter.from, pragueDay("2026-06-01"));

        // The groups keep their state when new figures arrive.
        card->otherCurrencies()->setExpanded(true);
        card->explanationGroup()->setExpanded(true);
        // A refresh rebuilds the figures but keeps the groups as the user left them.
        card->refresh();
        QVERIFY(card->otherCurrencies()->isExpanded());
        QVERIFY(card->explanationGroup()->isExpanded());
        // The EUR income block is inside the other currencies group.
        QVERIFY(card->otherCurrencies()->content()->findChild<QWidget *>(QStringLiteral("monthly-changes-block-EUR|income")));
    }

    void aPragueMidnightIntoANewMonth()
    {
        // An EUR account whose coverage runs into July, so the new day is covered.
        start(QStringLiteral("EUR"), year(), pragueDay("2025-07-01"), pragueDay("2026-07-02"));
        clock->setNow(pragueAt(QStringLiteral("2026-06-30 23:30")));
        // One card is fixed to June, the other follows today.
        auto *fixed = new MonthlyChangesCard(environment(), ReserveMonth(pragueDay("2026-06-01")));
        auto *following = new MonthlyChangesCard(environment());
        auto *both = new QWidget;
        auto *column = new QVBoxLayout(both);
        column->addWidget(fixed);
        column->addWidget(following);
        Host host(both);
        QCOMPARE(fixed->card()->title(), std::optional<QString>(QStringLiteral("Co se tento měsíc změnilo")));
        // On 30 June the current month runs from 1 to 30 June.
        QVERIFY(following->periodLabel()->text().startsWith(QStringLiteral("Teď: 1. 6. 2026 - 30. 6. 2026")));
        // EUR account, CZK movements too: the CZK blocks sit in the group.
        QCOMPARE(fixed->figures().primaryCurrency, QStringLiteral("EUR"));
        QCOMPARE(fixed->otherCurrencies()->headerButton()->text(), QStringLiteral("Další měny · 1"));

        // Still 30 June on this machine's clock, already July in Prague.
        clock->setNow(pragueAt(QStringLiteral("2026-07-01 00:30")));
        // Both day ticks are checked by hand, so each card reacts to the new day at once.
        fixed->dayTick()->check();
        following->dayTick()->check();
        // June is now past, so the fixed card takes the title of a past month.
        QCOMPARE(fixed->card()->title(), std::optional<QString>(QStringLiteral("Co se v měsíci změnilo")));
        QCOMPARE(following->card()->title(), std::optional<QString>(QStringLiteral("Co se tento měsíc změnilo")));
        // The following card moves to July, whose first day is its whole range so far.
        QCOMPARE(following->periodLabel()->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Teď: 1. 7. 2026 - 1. 7. 2026"));
    }

    void privacyMasksTheChangesCard()
    {
        start(QStringLiteral("CZK"), year());
        auto *changes = new MonthlyChangesCard(environment());
        Host host(changes);
        auto *comparison = new PeriodComparisonCard(environment(), comparisonWith({change("food", "1", "2")}));
        host.window.layout()->addWidget(comparison);
        PrivacyPreferences::shared().setEnabled(true);
        // The changes card masks its own card, and the cover cannot be dismissed.
        QVERIFY(changes->privacyCover()->isMasking());
        QVERIFY(!changes->privacyCover()->canDismiss());
        QCOMPARE(changes->privacyCover()->content(), changes->card());
        // Its screen masks the comparison, not the card itself.
        QVERIFY(!comparison->findChild<VessaSensitive *>());
    }

    void looks_data()
    {
        QTest::addColumn<QString>("month");
        QTest::newRow("current") << "2026-06-01";
        QTest::newRow("past") << "2026-03-01";
    }
    void looks()
    {
        QFETCH(QString, month);
        start(QStringLiteral("CZK"), year());
        const ReserveMonth shown(pragueDay(month));
        auto *changes = new MonthlyChangesCard(environment(), shown);
        // The comparison is built from the same stored transactions, categories and coverage the
        // service holds, as of the test's now.
        const auto comparison = PeriodComparison::make(shown, service->transactions(), service->categories(), {},
                                                       service->historyCoverage(), june14, true);
        auto *card = new PeriodComparisonCard(environment(), comparison);
        Host host(changes, 1000);
        host.window.layout()->addWidget(card);
        // Both groups are opened so the screenshots show all their content.
        changes->otherCurrencies()->setExpanded(true);
        changes->explanationGroup()->setExpanded(true);
        QVERIFY(!changes->figures().others.isEmpty());
        // More than three changes, so the table shows several rows.
        QVERIFY(card->categoryTable()->changes().size() > 3);
        test::inEveryLook([&](const QString &look) {
            host.window.adjustSize();
            // Width stays 1000 while the height follows the size hint of each look.
            host.window.resize(1000, host.window.sizeHint().height());
            QApplication::processEvents();
            // Every text of the card fits its label.
            for (QLabel *label : changes->findChildren<QLabel *>()) {
                if (label->isVisibleTo(&host.window) && label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            }
            // Screenshots are named by data tag and look.
            test::saveScreenshot(&host.window, QStringLiteral("comparison-cards-%1-%2").arg(QTest::currentDataTag(), look));
        });
    }

private:
    void start(const QString &currency = QStringLiteral("CZK"), const QList<VurTransaction> &movements = {},
               Instant coverageStart = pragueDay("2025-07-01"), Instant coverageEnd = june14)
    {
        // Every call starts from an empty fake store, so a test can call it again to reseed.
        resetService();
        clock->setNow(june14);
        // The navigation is built on the same clock the service and cards read.
        navigation = std::make_unique<DashboardNavigation>(clock.get());
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("key");
        // The callback seeds the fake store with the account's history, stored under the scope of
        // the local account's id.
        VurSyncService::Dependencies d = serviceDependencies([=, this](FakeSyncHistoryStore &fake) {
            StoredVurHistory history = synctest::storedHistory(local, QStringLiteral("2900123456"));
            history.account->currency = currency;
            history.transactions = movements;
            // The stored history holds the movements in the reverse of the order they were passed
            // in.
            std::reverse(history.transactions.begin(), history.transactions.end());
            history.coverage = VurDateRange(coverageStart, coverageEnd);
            fake.byScope.insert(accountScope(local.id), history);
        });
        // Every load gets the same 64-character token.
        d.loadToken = [] { return std::optional<QString>(QString(64, 'T')); };
        // The seeded local account is always the active one.
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        service = std::make_unique<VurSyncService>(std::move(d));
    }

    // Holds raw pointers; they stay valid until the next start() or the test's cleanup.
    ViewEnvironment environment()
    {
        ViewEnvironment env;
        env.sync = service.get();
        env.navigation = navigation.get();
        env.clock = clock.get();
        return env;
    }

    // The one account that start() seeds and the service treats as active.
    LocalVurAccount local;
    std::unique_ptr<DashboardNavigation> navigation;
    std::unique_ptr<VurSyncService> service;
};

QTEST_MAIN(ComparisonCardsTest)
#include "tst_comparison_cards.moc"
