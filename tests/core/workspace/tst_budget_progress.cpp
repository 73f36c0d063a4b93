/*
 * Tests BudgetProgress::make against one fixed moment, noon on 15 March 2025 in Prague, with March
 * as the budget month. The helpers build expense movements and run make for a single budget. The
 * tests check how spending maps to a status and which movements count towards spending. They also
 * check how a budget resolves to its category and when a month has coverage. The last test
 * compares make over random data with plainSpent, a simple restatement of the counting rules.
 */
#include <QTest>

#include "core/bank/vur_account.h"
#include "core/categories/movement_allocation.h"
#include "core/reports/monthly_report.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/budget_progress.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"
#include "workspace_test_data.h"

#include <QRandomGenerator>

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

using BudgetStatus = BudgetProgress::Status;

const QString food = QStringLiteral("food");
const QString fuel = QStringLiteral("fuel");
const QString salary = QStringLiteral("salary");
const QString budgetProgressOwnIBAN = QStringLiteral("CZ43 0800 0000 1900 0012 3456"); // 19-123456/0800

// Fixture categories: food and fuel are expense categories, salary is income, and fuel's true flag
// is the archived flag that categoryIsTheExpenseCategoryOfTheBudget expects to keep its category.
QList<CategoryValue> categories()
{
    return {
        {food, QStringLiteral("Jídlo"), CategoryKind::expense, false, 0},
        {fuel, QStringLiteral("Pohonné hmoty"), CategoryKind::expense, true, 1},
        {salary, QStringLiteral("Mzda"), CategoryKind::income, false, 0},
    };
}

// 15 March 2025, noon in Prague.
const Instant budgetProgressNow = pragueAt(QStringLiteral("2025-03-15 12:00"));
// Every test that does not pass its own month uses this one, so movements outside March or after
// budgetProgressNow must not count.
const ReserveMonth march(budgetProgressNow);

// Builds an expense movement in the food category unless another category is given; day is a
// Prague local time such as "2025-03-02 10:00".
VurTransaction spend(const QString &id, const char *amount, const char *day, const QString &category = food)
{
    return TransactionBuilder(id).amount(amount).date(pragueAt(QString::fromLatin1(day))).category(category);
}

// Runs make for one budget with a statement range from 1 January 2024 to now, so March is covered
// unless a test picks another month. value(0) gives a default BudgetProgress if make returns
// nothing.
BudgetProgress single(const CategoryBudget &budget, const QList<VurTransaction> &movements,
                      const ReserveMonth &month = march, const TransferExclusionSet &exclusions = {})
{
    const auto result = BudgetProgress::make({budget}, month, movements, categories(), exclusions,
                                             VurDateRange(pragueDay(QStringLiteral("2024-01-01")), budgetProgressNow), budgetProgressNow);
    return result.value(0);
}

// What the rules say, one budget at a time, for the comparison over random data.
Decimal plainSpent(const CategoryBudget &budget, const QList<VurTransaction> &movements, Instant start, Instant end,
                   const TransferExclusionSet &exclusions)
{
    Decimal sum;
    // Movements that the exclusion set treats as own transfers are dropped first, so they never
    // reach the checks below.
    for (const VurTransaction &m : exclusions.financialRows(movements)) {
        // Counts only negative amounts in [start, end) that are not after now; NaN and incoming
        // amounts are skipped, so refunds never lower the total.
        if (m.amount.isNaN() || !m.amount.isNegative() || m.date < start || !(m.date < end) || m.date > budgetProgressNow)
            continue;
        // A split movement adds only its share for the budget's category, taken as a positive
        // amount.
        if (m.currency == budget.currency)
            sum += MovementAllocation::amountIn(m, budget.categoryID).abs();
    }
    return sum;
}

} // namespace

// Registered so that QFETCH can carry Status values between the _data and test slots.
Q_DECLARE_METATYPE(zorvik::BudgetProgress::Status)

class BudgetProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QString>("spent");
        QTest::addColumn<BudgetStatus>("status");
        // With a limit of 1000, the warning band starts at exactly 80 % (800), and over starts at
        // the limit itself (1000.00), not above it.
        QTest::newRow("nothing") << "0" << BudgetStatus::ok;
        QTest::newRow("just below 80 %") << "799.99" << BudgetStatus::ok;
        QTest::newRow("80 % exactly") << "800" << BudgetStatus::warning;
        QTest::newRow("just below the limit") << "999.99" << BudgetStatus::warning;
        QTest::newRow("the limit") << "1000.00" << BudgetStatus::over;
        QTest::newRow("above") << "1300" << BudgetStatus::over;
    }

    void status()
    {
        QFETCH(QString, spent);
        QFETCH(BudgetStatus, status);
        // status() is computed from budget and spent alone, so no make call is needed here.
        BudgetProgress progress;
        progress.budget = budget(1, food, "1000");
        progress.spent = *Decimal::parse(spent);
        QCOMPARE(progress.status(), status);
    }

    void spent_data()
    {
        QTest::addColumn<QList<VurTransaction>>("movements");
        QTest::addColumn<QString>("spent");

        // -120.50 and -79.50 add up to 200; the second movement, at 11:59, is one minute before
        // now and still counts.
        QTest::newRow("counted") << QList<VurTransaction>{spend("1", "-120.50", "2025-03-02 10:00"),
                                                          spend("2", "-79.50", "2025-03-15 11:59")}
                                 << "200";
        MovementSplit split;
        split.originalAmount = dec("-1000");
        split.currency = QStringLiteral("CZK");
        split.parts = {{food, dec("300")}, {fuel, dec("700")}};
        // Only the 300 share allocated to food counts; the 700 share for fuel belongs to another
        // budget.
        QTest::newRow("split share")
            << QList<VurTransaction>{TransactionBuilder("3").amount("-1000").date(pragueAt(QStringLiteral("2025-03-03 09:00"))).split(split)}
            << "300";
        QTest::newRow("other currency")
            << QList<VurTransaction>{TransactionBuilder("4").amount("-50").currency(QStringLiteral("EUR")).date(pragueAt(QStringLiteral("2025-03-03 09:00"))).category(food)}
            << "0";
        QTest::newRow("refund does not reduce")
            << QList<VurTransaction>{spend("5", "-500", "2025-03-04 10:00"), spend("6", "200", "2025-03-05 10:00")}
            << "500";
        // One minute after now, so it is left out even though it falls within March.
        QTest::newRow("after now") << QList<VurTransaction>{spend("7", "-500", "2025-03-15 12:01")} << "0";
        QTest::newRow("previous month") << QList<VurTransaction>{spend("8", "-500", "2025-02-28 23:59")} << "0";
        QTest::newRow("other category") << QList<VurTransaction>{spend("9", "-500", "2025-03-04 10:00", fuel)} << "0";
        VurTransaction nan = spend("10", "-1", "2025-03-04 10:00");
        nan.amount = Decimal::nan();
        QTest::newRow("not a number") << QList<VurTransaction>{nan} << "0";
    }

    void spent()
    {
        QFETCH(QList<VurTransaction>, movements);
        QFETCH(QString, spent);
        QCOMPARE(single(budget(1, food, "1000"), movements).spent, *Decimal::parse(spent));
    }

    // The contra account and bank code match the own IBAN in the exclusion set. With that set the
    // 900 is dropped, and without it the same movement counts in full.
    void ownTransferNeverCounts()
    {
        VurTransaction transfer = spend("1", "-900", "2025-03-04 10:00");
        transfer.contraAccount = QStringLiteral("19-123456");
        transfer.contraBankCode = QStringLiteral("0800");
        const TransferExclusionSet exclusions({budgetProgressOwnIBAN}, std::nullopt);
        QCOMPARE(single(budget(1, food, "1000"), {transfer}, march, exclusions).spent, Decimal());
        QCOMPARE(single(budget(1, food, "1000"), {transfer}).spent, dec("900"));
    }

    void categoryIsTheExpenseCategoryOfTheBudget()
    {
        const QList<VurTransaction> movements{spend("1", "-100", "2025-03-04 10:00", QStringLiteral("gone")),
                                              spend("2", "-40", "2025-03-04 10:00", salary)};
        // A budget whose category no longer exists has no category, yet its movements are still
        // summed: 100 here.
        const BudgetProgress deleted = single(budget(1, QStringLiteral("gone"), "1000"), movements);
        QVERIFY(!deleted.category.has_value());
        QCOMPARE(deleted.spent, dec("100"));
        // An income category is not resolved as a budget category, and the salary movement of 40
        // does not show up as food spending.
        QVERIFY(!single(budget(2, salary, "1000"), movements).category.has_value());
        const BudgetProgress archived = single(budget(3, fuel, "1000"), movements);
        // An archived expense category still resolves, so archived budgets keep their title data.
        QCOMPARE(archived.category->id, fuel);
    }

    void monthsAndCoverage()
    {
        const QList<VurTransaction> movements{spend("1", "-100", "2025-03-04 10:00")};
        const BudgetProgress current = single(budget(1, food, "1000"), movements);
        QVERIFY(current.hasCoverage);
        // April lies entirely after now: nothing is counted and the month has no coverage, even
        // though the statement range reaches back to 2024.
        const BudgetProgress future = single(budget(1, food, "1000"), movements, march.shifted(1));
        QCOMPARE(future.spent, Decimal());
        QVERIFY(!future.hasCoverage);
        // No budgets give an empty result even when no statement range is given.
        QVERIFY(BudgetProgress::make({}, march, movements, categories(), {}, std::nullopt, budgetProgressNow).isEmpty());

        // The examined part of the current month ends at the start of tomorrow.
        const VurDateRange throughToday(pragueDay(QStringLiteral("2025-03-01")), pragueDay(QStringLiteral("2025-03-15")));
        // A range ending on 14 March stops short of the examined end, 16 March 00:00, so it does
        // not cover the month.
        const VurDateRange throughYesterday(pragueDay(QStringLiteral("2025-03-01")), pragueDay(QStringLiteral("2025-03-14")));
        const auto covered = [&](const VurDateRange &range) {
            return BudgetProgress::make({budget(1, food)}, march, {}, categories(), {}, range, budgetProgressNow)[0].hasCoverage;
        };
        QVERIFY(covered(throughToday));
        QVERIFY(!covered(throughYesterday));
    }

    void manyBudgetsEqualOnePassPerBudget()
    {
        // A fixed seed makes the random data the same on every run.
        QRandomGenerator random(20250315);
        const QStringList ids{food, fuel, salary, QStringLiteral("x")};
        const QStringList currencies{QStringLiteral("CZK"), QStringLiteral("EUR")};
        QList<VurTransaction> movements;
        for (int i = 0; i < 3000; ++i) {
            // Amounts from -2000.00 up to 499.99, so most are expenses and some are incomes.
            const int cents = random.bounded(-200000, 50000);
            // Dates spread over 40 days from 20 February, so some fall before March and some after
            // now.
            const Instant date = pragueDay(QStringLiteral("2025-02-20")).addingSeconds(random.bounded(40 * 86400));
            VurTransaction m = TransactionBuilder(QString::number(i))
                                   .amount(Decimal::fromInt(cents) / Decimal::fromInt(100))
                                   .date(date)
                                   .currency(currencies[random.bounded(2)])
                                   .category(ids[random.bounded(ids.size())]);
            if (random.bounded(10) == 0) {
                MovementSplit split;
                split.originalAmount = m.amount;
                split.currency = m.currency;
                // About one in ten movements is split: a third to food, rounded half-even to
                // cents, and the rest to fuel, so the parts always add up to the full amount.
                const Decimal first = (m.amount.abs() / Decimal::fromInt(3)).rounded(2, RoundingMode::HalfEven);
                split.parts = {{food, first}, {fuel, m.amount.abs() - first}};
                m.split = split;
            }
            // About one in twenty movements goes to the own account and must be excluded.
            if (random.bounded(20) == 0) {
                m.contraAccount = QStringLiteral("19-123456");
                m.contraBankCode = QStringLiteral("0800");
            }
            movements.append(m);
        }
        QList<CategoryBudget> budgets;
        int n = 0;
        // Four category ids times two currencies give eight budgets with ids 1 to 8. The list
        // includes salary and the unknown "x", so non-expense and missing categories are tested
        // too.
        for (const QString &id : ids)
            for (const QString &currency : currencies)
                budgets.append(budget(++n, id, "1000", currency.toLatin1().constData()));
        const TransferExclusionSet exclusions({budgetProgressOwnIBAN}, std::nullopt);
        const auto progresses = BudgetProgress::make(budgets, march, movements, categories(), exclusions, std::nullopt, budgetProgressNow);
        QCOMPARE(progresses.size(), budgets.size());
        // For the current month the counted window ends at the start of tomorrow; plainSpent still
        // leaves out anything after now.
        const Instant tomorrow = pragueDay(QStringLiteral("2025-03-16"));
        for (qsizetype i = 0; i < budgets.size(); ++i) {
            // Results come back in the same order as the budgets passed in.
            QCOMPARE(progresses[i].budget, budgets[i]);
            QCOMPARE(progresses[i].spent, plainSpent(budgets[i], movements, march.start(), tomorrow, exclusions));
        }
    }
};

QTEST_GUILESS_MAIN(BudgetProgressTest)
#include "tst_budget_progress.moc"
