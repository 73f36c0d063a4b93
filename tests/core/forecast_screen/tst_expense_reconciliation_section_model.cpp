/*
 * Tests ExpenseReconciliationSectionModel, which sets each month's planned expenses against the
 * account's payments. initTestCase syncs account A and keeps the latest past outgoing crown
 * payment with a counterpart; init deletes every link and plan, so each test adds only the plans
 * it needs. makeSection builds a section for that payment's month and refreshes it. The tests read
 * its figures (items, per-currency totals and the shared movements index), its text lines and the
 * review requests it opens, and check that saved links and aliases reach the figures without
 * another refresh.
 */
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_account.h"
#include "core/forecast/recurring_expense.h"
#include "core/forecast_screen/expense_reconciliation_section_model.h"
#include "core/movements/counterparty_identity.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "foundation/json/record_json.h"
#include "support/app/test_app_container.h"

#include <QTest>
#include <memory>

using namespace zorvik;

using Section = ExpenseReconciliationSectionModel;
using Status = ExpenseReconciliation::Status;

// Registers the status type so data rows can hold it in a column.
Q_DECLARE_METATYPE(zorvik::ExpenseReconciliation::Status)

// The plan-and-actual section's figures and requests over the test container's fake bank.
class ExpenseReconciliationSectionModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    QUuid accountA;
    // The payment plans are made against; set once in initTestCase.
    VurTransaction paid;

    AccountWorkspace *workspace() { return app->services().workspace(); }
    VurAccountsModel *accounts() { return app->services().accounts(); }

    // withAccounts false builds a section without the accounts model, the case where it has no
    // account.
    std::unique_ptr<Section> makeSection(bool withAccounts = true)
    {
        VurAppServices &services = app->services();
        auto section = std::make_unique<Section>(Section::Sources{
            services.sync(), services.workspace(), withAccounts ? services.accounts() : nullptr, &app->clock});
        // Synchronous computation lets the tests read the figures right after refresh(), with no
        // wait.
        section->setSynchronous(true);
        // The payment's month, where a monthly plan starting on the payment's day has its
        // occurrence.
        section->setMonth(ReserveMonth(paid.date));
        section->refresh();
        return section;
    }

    // A new random id on each call, so every plan is separate; monthly from the payment's day.
    RecurringExpense plan(const Decimal &amount, const QString &currency = QStringLiteral("CZK"))
    {
        return RecurringExpense{QUuid::createUuid(), QStringLiteral("Nákup"), amount, currency,
                                ExpenseFrequency::monthly, PragueCalendar::startOfDay(paid.date), true};
    }

private Q_SLOTS:
    void initTestCase()
    {
        app = std::make_unique<TestAppContainer>();
        QVERIFY(accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        accountA = accounts()->registry()->active()->id;
        QVERIFY(app->runSync());
        // The first match fills the empty paid and later-dated matches replace it, so the latest
        // date wins.
        for (const VurTransaction &t : app->services().sync()->transactions())
            if (t.amount.isNegative() && t.currency == QStringLiteral("CZK") && t.counterpart
                && t.date <= app->clock.now() && (paid.id.isEmpty() || paid.date < t.date))
                paid = t;
        // Every test needs this payment, so a fake bank without one fails the run here.
        QVERIFY(!paid.id.isEmpty());
    }

    void init()
    {
        // Links are removed before the plans they belong to.
        for (const QString &id : workspace()->settings().expenseMatches.keys())
            QVERIFY(workspace()->removeExpenseMatch(id, accountA));
        // A copy: each deletion replaces the workspace's list.
        const QList<RecurringExpense> plans = workspace()->settings().recurring;
        for (const RecurringExpense &expense : plans)
            QVERIFY(workspace()->deleteExpense(expense.id, accountA));
    }

    void aMonthWithoutPlans()
    {
        auto section = makeSection();
        QVERIFY(section->hasAccount());
        // Without plans there are no items and no totals.
        QVERIFY(section->figures().items.isEmpty());
        QVERIFY(section->figures().totals.isEmpty());
        // A future month: nothing of it can be covered yet.
        section->setMonth(ReserveMonth(app->clock.now()).shifted(1));
        // Next month's coverage is an empty range, start equal to end, yet its text is still set.
        QCOMPARE(section->coverage().start, section->coverage().end);
        QVERIFY(!section->coverageText().isEmpty());
    }

    void aConfirmedLinkCountsWhatWasPaid_data()
    {
        QTest::addColumn<int>("more"); // paid above the plan, in crowns
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("difference");
        // With no difference the status is matched and no difference line is checked.
        QTest::newRow("as planned") << 0 << Status::matched << QString();
        // The plan is 20 below the paid amount, so the difference is +20,00 Kč; the next row, 20
        // above, gives -20,00 Kč.
        QTest::newRow("paid more") << 20 << Status::differentAmount << QStringLiteral("Rozdíl proti plánu: 20,00\u00a0Kč");
        QTest::newRow("paid less") << -20 << Status::differentAmount
                                   << QStringLiteral("Rozdíl proti plánu: -20,00\u00a0Kč");
    }

    void aConfirmedLinkCountsWhatWasPaid()
    {
        QFETCH(int, more);
        QFETCH(Status, status);
        QFETCH(QString, difference);
        // Plan = |paid| - more: if 500 Kč was paid and more is 20, the plan is 480 and 20 more was
        // paid.
        const RecurringExpense expense = plan(paid.amount.abs() - Decimal::fromInt(more));
        QVERIFY(workspace()->saveExpense(expense, accountA));
        auto section = makeSection();
        QCOMPARE(section->figures().items.size(), 1);
        const Section::Item expected = section->figures().items.first();
        // Before a link, the only item is expected and nothing counts as confirmed.
        QCOMPARE(expected.status, Status::expected);
        QCOMPARE(section->figures().totals.first().confirmedCount, 0);

        // The link is made for the section's own occurrence, with the account's transfer
        // exclusions.
        QVERIFY(workspace()->confirmExpenseMatch(expected.occurrence, paid, accountA,
                                                 TransferExclusionSet(app->services().sync()->transferAccounts(),
                                                                      app->services().sync()->account()),
                                                 app->clock.now()));
        // Read without refresh(): the section follows the workspace's change on its own.
        const Section::Item item = section->figures().items.first();
        QCOMPARE(item.status, status);
        const ExpenseReconciliation::Total total = section->figures().totals.first();
        // planned keeps the plan's amount while confirmed holds what was actually paid.
        QCOMPARE(total.planned, expense.amount);
        QCOMPARE(total.confirmed, paid.amount.abs());
        QCOMPARE(Section::countLine(total),
                 QStringLiteral("Potvrzeno 1 z 1 termínů. Návrhy nejsou započítané jako zaplacené."));
        // Only the difference rows check the line built from the linked payment and the
        // occurrence.
        if (!difference.isEmpty())
            QCOMPARE(Section::differenceLine(*item.payment, item.occurrence), difference);
    }

    void currenciesKeepTheirOwnBlocks()
    {
        // EUR is saved first, yet the totals list CZK first.
        QVERIFY(workspace()->saveExpense(plan(Decimal::fromInt(10), QStringLiteral("EUR")), accountA));
        QVERIFY(workspace()->saveExpense(plan(Decimal::fromInt(100)), accountA));
        auto section = makeSection();
        QCOMPARE(section->figures().totals.size(), 2);
        QCOMPARE(section->figures().totals[0].currency, QStringLiteral("CZK"));
        QCOMPARE(section->figures().totals[1].currency, QStringLiteral("EUR"));
        QCOMPARE(section->figures().totals[1].planned, Decimal::fromInt(10));
    }

    void eachPressOpensANewReviewForTheActiveAccount()
    {
        QVERIFY(workspace()->saveExpense(plan(Decimal::fromInt(100)), accountA));
        auto section = makeSection();
        const auto occurrence = section->figures().items.first().occurrence;
        // The request carries the active account as scope and the preselected payment id.
        section->open(occurrence, paid.id);
        QVERIFY(section->request());
        QCOMPARE(section->request()->scope, accountA);
        QCOMPARE(section->request()->selectedID, std::optional(paid.id));
        const QUuid first = section->request()->id;
        // Opening the same occurrence again gives a new request id, here with no preselection.
        section->open(occurrence, std::nullopt);
        QVERIFY(section->request()->id != first);
        QCOMPARE(section->request()->selectedID, std::nullopt);
        // Closing the review clears the request.
        section->closeReview();
        QVERIFY(!section->request());

        auto withoutAccounts = makeSection(false);
        QVERIFY(!withoutAccounts->hasAccount());
        // Without the accounts model, opening makes no request.
        withoutAccounts->open(occurrence, paid.id);
        QVERIFY(!withoutAccounts->request());
    }

    // The movements' index is made again only for what it depends on.
    void theIndexIsKeptUntilItsInputsChange()
    {
        QVERIFY(workspace()->saveExpense(plan(Decimal::fromInt(100)), accountA));
        auto section = makeSection();
        // Keeps the shared pointer to compare object identity later.
        const auto index = section->figures().index;
        QVERIFY(index);
        // Another plan adds an item but leaves the same index object in place.
        QVERIFY(workspace()->saveExpense(plan(Decimal::fromInt(200)), accountA));
        QCOMPARE(section->figures().items.size(), 2);
        QCOMPARE(section->figures().index, index);

        // Aliases are an input of the index, so saving one replaces it.
        QVERIFY(workspace()->saveAlias(QStringLiteral("Obchod"), CounterpartyIdentity(paid), accountA));
        QVERIFY(section->figures().index != index);
        // Removes the alias again for the tests that follow.
        QVERIFY(workspace()->saveAlias(QString(), CounterpartyIdentity(paid), accountA));
    }

    void statusTitles()
    {
        QCOMPARE(Section::statusTitle(Status::expected), QStringLiteral("Očekáváno"));
        QCOMPARE(Section::statusTitle(Status::matched), QStringLiteral("Spárováno"));
        QCOMPARE(Section::statusTitle(Status::differentAmount), QStringLiteral("Jiná částka"));
        QCOMPARE(Section::statusTitle(Status::stale), QStringLiteral("Spojení ke kontrole"));
    }
};

QTEST_MAIN(ExpenseReconciliationSectionModelTest)
#include "tst_expense_reconciliation_section_model.moc"
