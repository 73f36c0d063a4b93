/*
 * Tests ExpenseMatchesSheetModel, the list of stored payment links. Its static visibleLinks,
 * dueLine and paymentLine run on a fixed map of four links from sample(), so the search and
 * ordering rules can be read straight from the data rows. The instance tests use the test
 * container with two accounts: confirmTwo stores two links with one title for account A, and the
 * sheet's ask, cancel and confirm removal steps are checked against the workspace's stored links,
 * also after switching to account B.
 */
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_account.h"
#include "core/forecast_screen/expense_matches_sheet_model.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "foundation/json/record_json.h"
#include "support/app/test_app_container.h"
#include "support/prague_times.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zorvik;

namespace {

// Builds a link keyed by the occurrence prefix, '|' and the day, with a fixed planned amount of
// 1250 crowns; only title, day and payment id vary.
ExpensePaymentMatch stored(const QString &id, const QString &title, const QString &day, const QString &payment)
{
    ExpensePaymentMatch link;
    link.id = id + u'|' + day;
    link.title = title;
    link.dueDate = pragueDay(day);
    link.expectedAmount = Decimal::fromInt(1250);
    link.currency = QStringLiteral("CZK");
    link.transactionID = payment;
    return link;
}

// The two manual prefixes differ only in the plan id, so their keys sort apart in the map.
const QString manualA = QStringLiteral("manual:11111111-2222-3333-4444-555555555555");
const QString manualB = QStringLiteral("manual:AAAAAAAA-2222-3333-4444-555555555555");
// A service prefix followed by a 64-character id of one repeated letter.
const QString serviceA = QStringLiteral("service:") + QString(64, u'a');

// manualA is used on two days, so its two links get different keys and all four links stay in the
// map.
QMap<QString, ExpensePaymentMatch> sample()
{
    QMap<QString, ExpensePaymentMatch> matches;
    for (const ExpensePaymentMatch &link :
         {stored(manualA, QStringLiteral("Pojištění domácnosti"), QStringLiteral("2025-03-05"), QStringLiteral("11")),
          stored(serviceA, QStringLiteral("Pojištění auta"), QStringLiteral("2025-03-05"), QStringLiteral("12")),
          stored(manualB, QStringLiteral("Nájem"), QStringLiteral("2025-03-20"), QStringLiteral("13")),
          stored(manualA, QStringLiteral("Pojištění domácnosti"), QStringLiteral("2025-02-05"), QStringLiteral("14"))})
        matches.insert(link.id, link);
    return matches;
}

// Keeps the list's order, so the data rows compare order as well as content.
QStringList paymentsOf(const QList<ExpensePaymentMatch> &links)
{
    QStringList ids;
    for (const ExpensePaymentMatch &link : links)
        ids.append(link.transactionID);
    return ids;
}

} // namespace

// The saved links sheet: which links a search shows, in which order, and their removal
// over the test container's two fake-bank accounts.
class ExpenseMatchesSheetModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    QUuid accountA;
    QUuid accountB;

    AccountWorkspace *workspace() { return app->services().workspace(); }
    VurAccountsModel *accounts() { return app->services().accounts(); }

    // Two links of the same title to two of the fake bank's payments.
    QStringList confirmTwo()
    {
        QList<VurTransaction> rent;
        // Takes the first two past outgoing crown payments; the day check against the first keeps
        // them on different days, so their occurrence ids differ.
        for (const VurTransaction &t : app->services().sync()->transactions())
            if (t.amount.isNegative() && t.currency == QStringLiteral("CZK") && t.date <= app->clock.now()
                && rent.size() < 2
                && (rent.isEmpty() || PragueCalendar::dayKey(rent[0].date) != PragueCalendar::dayKey(t.date)))
                rent.append(t);
        // qFatal rather than QVERIFY, because QVERIFY returns without a value and this function
        // must return one.
        if (rent.size() < 2)
            qFatal("the fake bank paid nothing");
        QStringList ids;
        for (const VurTransaction &payment : rent) {
            const Instant day = PragueCalendar::startOfDay(payment.date);
            // Both occurrences use manualA and the same title and differ only by day.
            const ExpenseForecast::Occurrence occurrence{
                manualA + u'|' + PragueCalendar::dayKey(day), QStringLiteral("Nájem byt"), payment.amount.abs(),
                QStringLiteral("CZK"), day, ExpenseForecast::Occurrence::Source::manual};
            // Stored with an empty exclusion set; the returned ids are the map keys the tests look
            // up.
            if (!workspace()->confirmExpenseMatch(occurrence, payment, accountA, {}, app->clock.now()))
                qFatal("the workspace refused a link");
            ids.append(occurrence.id);
        }
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        app = std::make_unique<TestAppContainer>();
        QVERIFY(accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        accountB = accounts()->registry()->active()->id;
        QVERIFY(accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        accountA = accounts()->registry()->active()->id;
        QVERIFY(app->runSync());
    }

    void init()
    {
        // Restores A after a test that switched to B, since links are saved for A.
        if (accounts()->registry()->active()->id != accountA)
            QVERIFY(accounts()->select(accountA));
        // keys() is a copy, so links can be removed while iterating it.
        for (const QString &id : workspace()->settings().expenseMatches.keys())
            QVERIFY(workspace()->removeExpenseMatch(id, accountA));
    }

    void visibleLinks_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("payments");
        // Latest due date first; on one day "manual:" before "service:".
        QTest::newRow("all") << "" << QStringList{"13", "11", "12", "14"};
        // Search ignores diacritics and case, matches inside a word and treats a run of spaces as
        // one.
        QTest::newRow("without diacritics") << "pojisteni" << QStringList{"11", "12", "14"};
        QTest::newRow("capitals") << "DOMÁCNOST" << QStringList{"11", "14"};
        QTest::newRow("inside a word") << "mácn" << QStringList{"11", "14"};
        QTest::newRow("two inner spaces") << "pojištění  domácnosti" << QStringList{"11", "14"};
        // A single space matches nothing, while the empty search shows every link.
        QTest::newRow("one space finds nothing") << " " << QStringList();
        // Only titles are searched: neither the planned amount nor the payment id finds a link.
        QTest::newRow("not the amount") << "1250" << QStringList();
        QTest::newRow("not the payment id") << "13" << QStringList();
    }

    void visibleLinks()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, payments);
        QCOMPARE(paymentsOf(ExpenseMatchesSheetModel::visibleLinks(sample(), search)), payments);
        // An empty map gives an empty list even for the empty search.
        QVERIFY(ExpenseMatchesSheetModel::visibleLinks({}, QString()).isEmpty());
    }

    void rowTexts()
    {
        // QMap orders by key, and manualA's February key sorts first, so this is the link to
        // payment "14" due 5 February 2025.
        const ExpensePaymentMatch link = sample().first();
        // The due date in Czech long form, then the planned amount with non-breaking spaces.
        QCOMPARE(ExpenseMatchesSheetModel::dueLine(link), QStringLiteral("5. února 2025 · plán 1\u00a0250,00\u00a0Kč"));
        QCOMPARE(ExpenseMatchesSheetModel::paymentLine(link), QStringLiteral("Vur ID: 14"));
    }

    void cancelKeepsAndConfirmRemovesThatLink()
    {
        const QStringList ids = confirmTwo();
        ExpenseMatchesSheetModel model(workspace(), accounts(), accountA);
        // Both links of account A are listed.
        QCOMPARE(model.links().size(), 2);
        QSignalSpy links(&model, &ExpenseMatchesSheetModel::linksChanged);

        const ExpensePaymentMatch second = workspace()->settings().expenseMatches.value(ids[1]);
        // Asking only marks the link as the one to delete; the workspace keeps both until
        // confirmation.
        model.askToRemove(second);
        QCOMPARE(model.deleting(), std::optional(second));
        model.cancelRemoval();
        QCOMPARE(model.deleting(), std::nullopt);
        QCOMPARE(workspace()->settings().expenseMatches.size(), 2);

        // Both have the same title: the one asked for goes.
        model.askToRemove(second);
        // Removes the marked link by its key, leaving only the first one.
        model.confirmRemoval();
        QCOMPARE(model.deleting(), std::nullopt);
        QCOMPARE(workspace()->settings().expenseMatches.keys(), QStringList{ids[0]});
        // linksChanged fired for the removal; the list now holds one link and no error is set.
        QVERIFY(!links.isEmpty());
        QCOMPARE(model.links().size(), 1);
        QCOMPARE(model.errorMessage(), std::nullopt);
    }

    void anotherAccountClosesTheSheetAndRemovesNothing()
    {
        const QStringList ids = confirmTwo();
        ExpenseMatchesSheetModel model(workspace(), accounts(), accountA);
        QSignalSpy close(&model, &ExpenseMatchesSheetModel::closeRequested);
        // Marks the first link for removal before the switch.
        model.askToRemove(workspace()->settings().expenseMatches.value(ids[0]));

        // Switching away asks the sheet to close once.
        QVERIFY(accounts()->select(accountB));
        QCOMPARE(close.size(), 1);
        // Confirmed before the sheet went away.
        model.confirmRemoval();
        // The pending removal is cleared, yet no link is removed.
        QCOMPARE(model.deleting(), std::nullopt);

        QVERIFY(accounts()->select(accountA));
        QCOMPARE(close.size(), 1);
        // QMap returns its keys sorted, so the expected ids are sorted before comparing.
        QStringList kept = ids;
        kept.sort();
        QCOMPARE(workspace()->settings().expenseMatches.keys(), kept);
    }
};

QTEST_MAIN(ExpenseMatchesSheetModelTest)
#include "tst_expense_matches_sheet_model.moc"
