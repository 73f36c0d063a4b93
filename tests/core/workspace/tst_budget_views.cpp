/*
 * Tests the view helpers that turn BudgetProgress values into meter figures, titles, month
 * choices, movement filters and overview rows. It also tests BudgetEditorForm, which parses a
 * typed limit and saves it through a real AccountWorkspace backed by in-memory settings and a
 * manual clock. A second test class covers the texts and validity checks for transfer-account
 * entries. Both classes run from one custom main.
 */
#include <QTest>

#include "core/transfers/transfer_account_identity.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/budget_views.h"
#include "core/workspace/transfer_account_views.h"
#include "foundation/money_format.h"
#include "foundation/workspace_settings_error.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"
#include "workspace_test_data.h"

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

const QString budgetViewsFood = QStringLiteral("food");
const QString budgetViewsFuel = QStringLiteral("fuel");
const QString home = QStringLiteral("home");
const QString budgetViewsSalary = QStringLiteral("salary");
const QUuid budgetViewsFirst = uuid(100);
const QUuid budgetViewsSecond = uuid(101);
const Instant budgetViewsNow = pragueAt(QStringLiteral("2025-03-15 12:00"));
// The one message the editor shows for every budget that fails its own checks, whether the fault
// is the amount, the category or the account.
const QString refused = WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidBudget).message();

// Category order matters for newBudget and the editor list: salary is income, fuel is archived,
// and food and home are open expense categories.
QList<CategoryValue> budgetViewsCategories()
{
    return {
        {budgetViewsSalary, QStringLiteral("Mzda"), CategoryKind::income, false, 0},
        {budgetViewsFuel, QStringLiteral("Pohonné hmoty"), CategoryKind::expense, true, 0},
        {budgetViewsFood, QStringLiteral("Jídlo"), CategoryKind::expense, false, 1},
        {home, QStringLiteral("Domácnost"), CategoryKind::expense, false, 2},
    };
}

// Builds a covered food budget (category index 2) with the given spending, limit and currency.
// hasCategory false leaves category empty, as if the category were deleted.
BudgetProgress progress(const char *spent, const char *limit = "1000", const char *currency = "CZK",
                        bool hasCategory = true)
{
    BudgetProgress p;
    p.budget = budget(1, budgetViewsFood, limit, currency);
    if (hasCategory)
        p.category = budgetViewsCategories()[2];
    p.spent = dec(spent);
    p.hasCoverage = true;
    return p;
}

// Account whose currency seeds new budgets and editor currency lists; its bank ID is what
// syncedAccountLine needs.
VurAccount account(const QString &currency)
{
    VurAccount a;
    a.accountID = QStringLiteral("2000145399");
    a.bankID = QStringLiteral("0800");
    a.currency = currency;
    return a;
}

// Members are built in declaration order, so defaults and clock exist before workspace takes them.
// The first account is active, which lets the editor save for budgetViewsFirst.
struct Workspace {
    MemorySettingsStore defaults;
    ManualClock clock{budgetViewsNow};
    AccountWorkspace workspace{defaults, clock};
    Workspace() { workspace.activate(budgetViewsFirst); }
};

} // namespace

class BudgetViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void meterFigures_data()
    {
        QTest::addColumn<BudgetProgress>("value");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<BudgetTone>("badgeTone");
        QTest::addColumn<BudgetTone>("tone");
        QTest::addColumn<double>("gauge");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("remainder");

        const auto czk = [](const char *a) { return formatMoney(dec(a), QStringLiteral("CZK")); };
        // At 0 % both tones are income and the remainder is the full limit.
        QTest::newRow("nothing spent") << progress("0") << "V limitu" << BudgetTone::income << BudgetTone::income << 0.0
                                       << "0 %" << "Zbývá " + czk("1000");
        QTest::newRow("80 %") << progress("800") << "Dosaženo 80 %" << BudgetTone::warning << BudgetTone::warning
                              << 0.8 << "80 %" << "Zbývá " + czk("200");
        // At exactly the limit the badge still reads as reached 100 %, but the tone turns to
        // expense.
        QTest::newRow("exactly the limit") << progress("1000") << "Dosaženo 100 %" << BudgetTone::expense
                                           << BudgetTone::expense << 1.0 << "100 %" << "Zbývá " + czk("0");
        // At 1300 of 1000 the gauge stops at 1.0, while the accessible value shows 130 % and the
        // remainder switches to the overspend of 300.
        QTest::newRow("over") << progress("1300") << "Limit překročen" << BudgetTone::expense << BudgetTone::expense
                              << 1.0 << "130 %" << "Překročeno o " + czk("300");
        // A missing category overrides the badge with a warning to check the category, while the
        // meter tone still follows the spending.
        QTest::newRow("category gone wins over status")
            << progress("1300", "1000", "CZK", false) << "Zkontroluj kategorii" << BudgetTone::warning
            << BudgetTone::expense << 1.0 << "130 %" << "Překročeno o " + czk("300");
        // 12.6 of 100 gives a gauge of 0.126 and an accessible text rounded to 13 %.
        QTest::newRow("euro") << progress("12.6", "100", "EUR") << "V limitu" << BudgetTone::income
                              << BudgetTone::income << 0.126 << "13 %"
                              << "Zbývá " + formatMoney(dec("87.4"), QStringLiteral("EUR"));
    }

    void meterFigures()
    {
        QFETCH(BudgetProgress, value);
        QFETCH(QString, badge);
        QFETCH(BudgetTone, badgeTone);
        QFETCH(BudgetTone, tone);
        QFETCH(double, gauge);
        QFETCH(QString, accessible);
        QFETCH(QString, remainder);
        const BudgetMeterFigures figures = BudgetMeterFigures::of(value);
        QCOMPARE(figures.badge.title, badge);
        QCOMPARE(figures.badge.tone, badgeTone);
        QCOMPARE(figures.tone, tone);
        QCOMPARE(figures.gauge, gauge);
        QCOMPARE(figures.accessibleValue, accessible);
        QCOMPARE(figures.remainder, remainder);
        // spent and limit are always formatted in the budget's own currency.
        QCOMPARE(figures.spent, formatMoney(value.spent, value.budget.currency));
        QCOMPARE(figures.limit, "z " + formatMoney(value.budget.limit, value.budget.currency));
    }

    void titles()
    {
        BudgetProgress value = progress("10");
        QCOMPARE(budgetCardTitle(value), QStringLiteral("Jídlo"));
        // An archived category keeps its name with an archive suffix; a missing category falls
        // back to a fixed title.
        value.category->isArchived = true;
        QCOMPARE(budgetCardTitle(value), QStringLiteral("Jídlo (archiv)"));
        value.category.reset();
        QCOMPARE(budgetCardTitle(value), QStringLiteral("Nedostupná kategorie"));
        QCOMPARE(budgetMonthTitle(ReserveMonth(budgetViewsNow)), QStringLiteral("březen 2025"));
    }

    void monthChoicesNeverLieAhead()
    {
        const QList<VurTransaction> movements{
            TransactionBuilder("future").amount("-5").date(pragueAt(QStringLiteral("2025-06-02 10:00"))),
            TransactionBuilder("old").amount("-5").date(pragueAt(QStringLiteral("2021-01-10 10:00")))};
        // The June movement lies after now and must not add any months. The oldest movement, from
        // January 2021, sets the last choice.
        const QList<ReserveMonth> choices = budgetMonthChoices(movements, ReserveMonth(budgetViewsNow), budgetViewsNow);
        QCOMPARE(choices.first(), ReserveMonth(budgetViewsNow));
        QCOMPARE(choices.last(), ReserveMonth(pragueDay(QStringLiteral("2021-01-10"))));
        for (const ReserveMonth &month : choices)
            QVERIFY(month.start() <= ReserveMonth(budgetViewsNow).start());
    }

    void movementsFilter_data()
    {
        QTest::addColumn<Instant>("month");
        QTest::addColumn<Instant>("through");
        QTest::newRow("current month ends with today")
            << budgetViewsNow << pragueAt(QStringLiteral("2025-03-16 00:00")).addingSeconds(-1);
        QTest::newRow("earlier month ends with its last second")
            << pragueDay(QStringLiteral("2025-01-20")) << pragueAt(QStringLiteral("2025-02-01 00:00")).addingSeconds(-1);
    }

    void movementsFilter()
    {
        QFETCH(Instant, month);
        QFETCH(Instant, through);
        const BudgetProgress value = progress("10", "1000", "EUR");
        const MovementFilter filter = budgetMovementsFilter(value, ReserveMonth(month), budgetViewsNow);
        // The filter shows the budget's category, expenses only and the budget's currency, with
        // dates on and no search text.
        QCOMPARE(filter.category, MovementFilter::Category::selected(budgetViewsFood));
        QCOMPARE(filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(filter.currency, std::optional<QString>(QStringLiteral("EUR")));
        QVERIFY(filter.usesDates);
        QCOMPARE(filter.from, ReserveMonth(month).start());
        QCOMPARE(filter.through, through);
        QVERIFY(filter.searchText.isEmpty());
    }

    void newBudgetDefaults()
    {
        // Salary is income and fuel is archived, so the first category offered is food. The
        // currency comes from the account, and the limit starts at 1000 with a fresh non-null id.
        const std::optional<CategoryBudget> fresh = newBudget(budgetViewsCategories(), account(QStringLiteral("EUR")));
        QVERIFY(fresh);
        QCOMPARE(fresh->categoryID, budgetViewsFood);
        QCOMPARE(fresh->currency, QStringLiteral("EUR"));
        QCOMPARE(fresh->limit, dec("1000"));
        QVERIFY(!fresh->id.isNull());
        // Without an account the currency defaults to CZK.
        QCOMPARE(newBudget(budgetViewsCategories(), std::nullopt)->currency, QStringLiteral("CZK"));
        // With only salary and fuel there is no open expense category, so no budget can be made.
        QVERIFY(!newBudget(budgetViewsCategories().mid(0, 2), std::nullopt));
    }

    void limitText_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << "1000" << "1000";
        // The limit is written with a decimal comma; trailing zeros are dropped and no thousands
        // grouping is used.
        QTest::newRow("decimals") << "1234.5" << "1234,5";
        QTest::newRow("trailing zero dropped") << "5000.50" << "5000,5";
        QTest::newRow("large") << "999999999999" << "999999999999";
    }

    void limitText()
    {
        QFETCH(QString, limit);
        QFETCH(QString, text);
        QCOMPARE(budgetLimitText(*Decimal::parse(limit)), text);
    }

    void overviewLists()
    {
        // progress() always uses budget id 1, so the rows that should appear get distinct ids and
        // stay distinguishable in the comparison.
        BudgetProgress missing = progress("2000", "1000", "CZK", false);
        BudgetProgress below = progress("799.99");
        BudgetProgress warning = progress("800");
        warning.budget.id = uuid(2);
        BudgetProgress full = progress("1000");
        full.budget.id = uuid(3);
        BudgetProgress over = progress("1300", "1000", "EUR");
        over.budget.id = uuid(4);
        const QList<BudgetProgress> rows = budgetOverviewRows({missing, over, below, warning, full});
        // Only covered budgets at warning or over appear. The one with a missing category is left
        // out even though it is over, and so is the one at 799.99.
        QCOMPARE(rows, (QList<BudgetProgress>{over, warning, full}));
        QCOMPARE(budgetOverviewStatus(warning), QStringLiteral("Dosaženo 80 %"));
        QCOMPARE(budgetOverviewStatus(full), QStringLiteral("Dosaženo 100 %"));
        QCOMPARE(budgetOverviewStatus(over), QStringLiteral("Limit překročen"));

        QVERIFY(!anyLacksCoverage(rows));
        below.hasCoverage = false;
        QVERIFY(anyLacksCoverage({warning, below}));
    }

    void editorOffersOpenCategoriesAndTheSelectedOne()
    {
        BudgetEditorForm form(budget(1, budgetViewsFuel), budgetViewsFirst);
        auto ids = [&form] {
            QStringList list;
            for (const CategoryValue &category : form.categories(budgetViewsCategories()))
                list << category.id;
            return list;
        };
        // The archived fuel stays listed only while it is the selected category. Income categories
        // are never offered, even when selected.
        QCOMPARE(ids(), (QStringList{budgetViewsFuel, budgetViewsFood, home}));
        form.budget.categoryID = home;
        QCOMPARE(ids(), (QStringList{budgetViewsFood, home}));
        form.budget.categoryID = budgetViewsSalary;
        QCOMPARE(ids(), (QStringList{budgetViewsFood, home}));
    }

    void editorCurrencies()
    {
        BudgetEditorForm form(budget(1, budgetViewsFood, "10", "GBP"), budgetViewsFirst);
        const QList<VurTransaction> movements{TransactionBuilder("1").amount("-5").currency(QStringLiteral("PLN")),
                                              TransactionBuilder("2").amount("-5").currency(QStringLiteral("CZK"))};
        // The account currency, the currencies of the movements and the budget's currency are
        // merged with a default set, deduplicated and sorted.
        QCOMPARE(form.currencies(movements, account(QStringLiteral("CHF"))),
                 (QStringList{"CHF", "CZK", "EUR", "GBP", "PLN", "USD"}));
        QCOMPARE(form.currencies({}, std::nullopt), (QStringList{"CZK", "EUR", "GBP", "USD"}));
    }

    void editorCanSaveOnlyForTheActiveAccount()
    {
        // Saving needs the first flag to be true and the form's account to match the active one,
        // where two nullopts also count as a match.
        QVERIFY(BudgetEditorForm(budget(1, budgetViewsFood), budgetViewsFirst).canSave(true, budgetViewsFirst));
        QVERIFY(BudgetEditorForm(budget(1, budgetViewsFood), std::nullopt).canSave(true, std::nullopt));
        QVERIFY(!BudgetEditorForm(budget(1, budgetViewsFood), budgetViewsFirst).canSave(false, budgetViewsFirst));
        QVERIFY(!BudgetEditorForm(budget(1, budgetViewsFood), budgetViewsFirst).canSave(true, budgetViewsSecond));
        QVERIFY(!BudgetEditorForm(budget(1, budgetViewsFood), budgetViewsFirst).canSave(true, std::nullopt));
        QVERIFY(!BudgetEditorForm(budget(1, budgetViewsFood), std::nullopt).canSave(true, budgetViewsFirst));
    }

    void editorSavesTheTypedLimit()
    {
        Workspace w;
        BudgetEditorForm form(budget(1, budgetViewsFood), budgetViewsFirst);
        // The typed text uses a space for grouping and a decimal comma, and is stored as 5000.50.
        form.amount = QStringLiteral("5 000,50");
        QVERIFY(form.save(w.workspace, budgetViewsFirst, budgetViewsCategories()));
        QCOMPARE(w.workspace.settings().budgets, (QList<CategoryBudget>{budget(1, budgetViewsFood, "5000.50")}));
    }

    void editorRefuses_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("categoryID");
        QTest::addColumn<bool>("otherAccount");
        // A dot next to a comma, more than two decimals, a sign or letters all fail to parse.
        QTest::newRow("two separators") << "5.000,50" << budgetViewsFood << false;
        QTest::newRow("three decimals") << "12,345" << budgetViewsFood << false;
        QTest::newRow("negative") << "-5" << budgetViewsFood << false;
        QTest::newRow("letters") << "abc" << budgetViewsFood << false;
        // Zero parses as a number, but the workspace rejects it; the form still shows the same
        // invalid-budget message and stores nothing.
        QTest::newRow("zero, refused by the workspace") << "0" << budgetViewsFood << false;
        QTest::newRow("deleted category") << "100" << "gone" << false;
        QTest::newRow("income category") << "100" << budgetViewsSalary << false;
        QTest::newRow("another account active") << "100" << budgetViewsFood << true;
    }

    void editorRefuses()
    {
        QFETCH(QString, amount);
        QFETCH(QString, categoryID);
        QFETCH(bool, otherAccount);
        Workspace w;
        BudgetEditorForm form(budget(1, categoryID, "77"), budgetViewsFirst);
        form.amount = amount;
        QVERIFY(!form.save(w.workspace, otherAccount ? budgetViewsSecond : budgetViewsFirst, budgetViewsCategories()));
        QCOMPARE(form.issue, std::optional(refused));
        QVERIFY(w.workspace.settings().budgets.isEmpty());
    }

    void editorShowsTheWorkspaceSentence()
    {
        Workspace w;
        QVERIFY(w.workspace.saveBudget(budget(1, budgetViewsFood), budgetViewsFirst));
        BudgetEditorForm duplicate(budget(2, budgetViewsFood), budgetViewsFirst);
        duplicate.amount = QStringLiteral("100");
        // The same category and currency as an existing budget is refused. The form shows the
        // workspace's own duplicate message, yet its budget has already taken the new limit of
        // 100.
        QVERIFY(!duplicate.save(w.workspace, budgetViewsFirst, budgetViewsCategories()));
        QCOMPARE(duplicate.issue, w.workspace.errorMessage());
        QCOMPARE(duplicate.issue,
                 std::optional(WorkspaceSettingsError(WorkspaceSettingsError::Kind::duplicate).message()));
        QCOMPARE(duplicate.budget.limit, dec("100"));

        // The same category in another currency is not a duplicate.
        BudgetEditorForm otherCurrency(budget(3, budgetViewsFood, "10", "EUR"), budgetViewsFirst);
        otherCurrency.amount = QStringLiteral("100");
        QVERIFY(otherCurrency.save(w.workspace, budgetViewsFirst, budgetViewsCategories()));
        QCOMPARE(w.workspace.settings().budgets.size(), 2);
    }

    void editorAtTheBudgetLimit()
    {
        Workspace w;
        const QString codes = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (int i = 0; i < 200; ++i) {
            // Builds distinct three-letter codes from i: for example i = 27 gives "BBX". 200
            // entries stay well below 26 × 26, so no two repeat.
            const QString currency = QString(codes[i / 26 % 26]) + codes[i % 26] + QLatin1Char('X');
            QVERIFY(w.workspace.saveBudget({uuid(1000 + i), budgetViewsFood, currency, dec("10")}, budgetViewsFirst));
        }
        BudgetEditorForm extra(budget(1, home), budgetViewsFirst);
        extra.amount = QStringLiteral("100");
        // With 200 budgets stored, a new one is refused as unavailable and the count stays at 200.
        QVERIFY(!extra.save(w.workspace, budgetViewsFirst, budgetViewsCategories()));
        QCOMPARE(extra.issue, std::optional(WorkspaceSettingsError(WorkspaceSettingsError::Kind::unavailable).message()));
        QCOMPARE(w.workspace.settings().budgets.size(), 200);

        // Editing a budget that is already stored still works at that count.
        BudgetEditorForm change(w.workspace.settings().budgets[5], budgetViewsFirst);
        change.amount = QStringLiteral("55");
        QVERIFY(change.save(w.workspace, budgetViewsFirst, budgetViewsCategories()));
        QCOMPARE(w.workspace.settings().budgets[5].limit, dec("55"));
    }
};

class TransferAccountViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editorValidity_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<bool>("valid");
        const QString iban = QStringLiteral("cz65 0800 0000 1920 0014 5399");
        QTest::newRow("empty IBAN") << "" << "" << false << false;
        QTest::newRow("lower case with spaces") << iban << "" << false << true;
        // Only the format and length of the IBAN are checked, so wrong check digits still pass;
        // lowercase letters and spaces are accepted.
        QTest::newRow("wrong check digits, right format") << "CZ00 0800 0000 1920 0014 5399" << "Spoření" << false
                                                          << true;
        QTest::newRow("wrong length") << "CZ65 0800 0000 1920 0014 539" << "" << false << false;
        // The label is trimmed before the 60-character limit is applied, so 60 letters with spaces
        // around them pass and 61 letters fail.
        QTest::newRow("60 after trimming") << iban << "  " + QString(60, u'a') + " " << false << true;
        QTest::newRow("61") << iban << QString(61, u'a') << false << false;
        QTest::newRow("token run") << iban << QString(64, u'7') << false << false;
        // When renaming, the IBAN is not checked, but the label limit still applies and an empty
        // label is allowed.
        QTest::newRow("rename checks no IBAN") << "" << "Spoření" << true << true;
        QTest::newRow("rename keeps the label limit") << "" << QString(61, u'a') << true << false;
        QTest::newRow("rename allows an empty label") << "" << "" << true << true;
    }

    void editorValidity()
    {
        QFETCH(QString, iban);
        QFETCH(QString, label);
        QFETCH(bool, renaming);
        QFETCH(bool, valid);
        QCOMPARE(transferAccountEditorValid(iban, label, renaming), valid);
    }

    void entryTexts()
    {
        TransferExclusionEntry entry;
        entry.iban = QStringLiteral("CZ6508000000192000145399");
        // Without a label a fixed default name is shown, and texts that identify the account add
        // its last four digits.
        QCOMPARE(transferDisplayName(entry), QStringLiteral("Nastavený účet"));
        QCOMPARE(transferActionsLabel(entry), QStringLiteral("Akce účtu Nastavený účet, ••••5399"));
        QVERIFY(transferRemovalMessage(entry).startsWith(QStringLiteral("Odebereš Nastavený účet · ••••5399. ")));
        entry.label = QStringLiteral("Spoření");
        QCOMPARE(transferDisplayName(entry), QStringLiteral("Spoření"));
    }

    void syncedAccount()
    {
        // The account number is masked to its last four digits and joined with the bank ID;
        // without a bank ID or an account there is no line.
        QCOMPARE(syncedAccountLine(account(QStringLiteral("CZK"))), std::optional<QString>(QStringLiteral("••••5399 / 0800")));
        VurAccount noBank = account(QStringLiteral("CZK"));
        noBank.bankID.reset();
        QCOMPARE(syncedAccountLine(noBank), std::nullopt);
        QCOMPARE(syncedAccountLine(std::nullopt), std::nullopt);
    }
};

int main(int argc, char **argv)
{
    // QTest::qExec needs an application object; QCoreApplication is enough because no test needs a
    // GUI.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        // Each test object lives in its own scope, so it is destroyed before the next class runs.
        BudgetViewsTest test;
        // Statuses are OR'd together, so a failure in either class gives a non-zero exit code.
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TransferAccountViewsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_budget_views.moc"
