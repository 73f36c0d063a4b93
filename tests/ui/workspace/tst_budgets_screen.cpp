/*
 * Drives BudgetsScreen and BudgetEditor through Qt Test against one SyncedAccount that lives for
 * the whole run, so the order of the slots matters. Qt Test runs the slots in declaration order:
 * the first slot sees no account, and every later slot reshapes the account's budgets through
 * setBudgets before building its own screen with screen(). Budget figures are computed
 * synchronously for the whole run, so each assertion can follow a change at once. Assertions read
 * the screen through its accessors and through child widgets found by object name, and the final
 * slot leaves every expense category archived.
 */
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/budget_views.h"
#include "foundation/money_format.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "app/screen_factory.h"
#include "ui/workspace/budget_editor.h"
#include "ui/workspace/budget_meter.h"
#include "ui/workspace/budgets_screen.h"
#include "workspace_widgets_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

// Halves the limit in the over-limit row and serves as the limit of the budget whose category does
// not exist.
const Decimal two = Decimal::fromInt(2);

// Returns the text of the card's status badge, looked up under the object name "budget-badge".
QString badgeText(QWidget *card)
{
    return part<VessaStatusBadge>(card, "budget-badge")->content()->text();
}

} // namespace

// The budgets screen and its editor over a year of the fake bank's movements.
class BudgetsScreenTest : public QObject {
    Q_OBJECT

    SyncedAccount account;

    // Each call makes a new screen owned by the caller, bound to the app's environment and showing
    // the fixture's month, which is the previous month where the Kancelář payments were marked;
    // the fixed size keeps every test on the same dimensions.
    std::unique_ptr<BudgetsScreen> screen()
    {
        auto made = std::make_unique<BudgetsScreen>(account.app.environment());
        made->setMonth(account.month);
        made->resize(1100, 900);
        return made;
    }

private Q_SLOTS:
    // The figures are there when the tests look; their worker has its own test.
    void initTestCase() { DerivedValueSignals::setSynchronousEverywhere(true); }
    // Restores the asynchronous default after the last slot, undoing what initTestCase set.
    void cleanupTestCase() { DerivedValueSignals::setSynchronousEverywhere(false); }

    // Runs before the account exists.
    void withoutAccount()
    {
        // With no account synced yet, the screen shows the sync empty state, keeps its add button
        // disabled and builds no budget cards.
        BudgetsScreen view(account.app.environment());
        QVERIFY(view.findChild<VessaSyncEmptyState *>());
        QVERIFY(!view.addButton()->isEnabled());
        QVERIFY(view.budgetCards().isEmpty());
        // The factory must still give a BudgetsScreen for the Budgets section when no account
        // exists.
        ScreenFactory factory;
        std::unique_ptr<QWidget> made(factory.create(DashboardSection::Budgets, account.app.environment(), nullptr));
        QVERIFY(qobject_cast<BudgetsScreen *>(made.get()));
    }

    // This is an ordinary test slot, not a Qt Test hook, so it runs right after withoutAccount by
    // declaration order; it syncs the account and marks the Kancelář spending that every later
    // slot relies on, and a failure here leaves those slots without their data.
    void initTestCase_account()
    {
        QVERIFY(account.start());
        QVERIFY(account.markSpending());
    }

    // Each row sets the limit as a multiple of account.spent, which fixes the spent share: spent×4
    // gives 25 %, spent×1.25 gives 80 %, spent itself gives 100 %, and spent/2 gives 200 %, the
    // only row flagged as over.
    void cardsShowTheirStatus_data()
    {
        QTest::addColumn<Decimal>("limit");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<VessaTheme::Token>("accent");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<bool>("over");
        const Decimal spent = account.spent;
        QTest::newRow("in limit") << spent * Decimal::fromInt(4) << "V limitu" << VessaTheme::Token::Income << "25 %"
                                  << false;
        QTest::newRow("80 %") << spent * *Decimal::parse(u"1.25") << "Dosaženo 80 %" << VessaTheme::Token::Warning
                              << "80 %" << false;
        QTest::newRow("exactly") << spent << "Dosaženo 100 %" << VessaTheme::Token::Expense << "100 %" << false;
        QTest::newRow("over") << spent / two << "Limit překročen" << VessaTheme::Token::Expense << "200 %" << true;
    }

    void cardsShowTheirStatus()
    {
        QFETCH(Decimal, limit);
        QFETCH(QString, badge);
        QFETCH(VessaTheme::Token, accent);
        QFETCH(QString, accessible);
        QFETCH(bool, over);
        // One CZK budget on the Kancelář category replaces whatever the previous row or slot
        // saved.
        account.setBudgets({account.budget(limit)});
        auto view = screen();
        QCOMPARE(view->budgetCards().size(), 1);
        VessaCard *card = view->budgetCards().first();
        QCOMPARE(card->title(), std::optional<QString>(QStringLiteral("Kancelář")));
        QCOMPARE(card->accent(), std::optional(accent));
        QCOMPARE(badgeText(card), badge);
        BudgetGauge *gauge = card->findChild<BudgetGauge *>();
        QCOMPARE(accessibleValue(gauge), accessible);
        // The gauge value is the spent share clamped to 1, so the 200 % row shows 1.0 while its
        // accessible value still reads 200 %.
        QCOMPARE(gauge->value(), std::min(1.0, (account.spent / limit).toDouble()));
        QCOMPARE(gauge->color(), accent);
        // Over the limit, the card shows by how much spending exceeds it (spent/2 in the over
        // row); otherwise it shows what is left, e.g. spent×3 in the 25 % row.
        const QString remainder = over ? "Překročeno o " + formatMoney(account.spent - limit, QStringLiteral("CZK"))
                                       : "Zbývá " + formatMoney(limit - account.spent, QStringLiteral("CZK"));
        QCOMPARE(labelText(card, "budget-remainder"), remainder);
        QCOMPARE(labelText(card, "budget-spent"), formatMoney(account.spent, QStringLiteral("CZK")));
    }

    void cardsFollowTheWorkspaceAndKeepTheirOrder()
    {
        // With no budgets, the screen shows the first-budget card instead of budget cards.
        account.setBudgets({});
        auto view = screen();
        QVERIFY(view->findChild<VessaCard *>(QStringLiteral("budget-first")));
        // A EUR budget on the same category shows zero spent, because spendIn marked only CZK
        // payments.
        const CategoryBudget euro = account.budget(Decimal::fromInt(50), QStringLiteral("EUR"));
        // A budget whose category id matches no category.
        const CategoryBudget gone{QUuid::createUuid(), QStringLiteral("gone"), QStringLiteral("CZK"), two};
        // The budgets are saved after the screen exists, so the cards must follow the workspace
        // without a new screen and keep the saved order: euro, gone, Kancelář.
        account.setBudgets({euro, gone, account.budget(account.spent)});
        QCOMPARE(view->budgetCards().size(), 3);
        VessaCard *euroCard = view->budgetCards()[0];
        QCOMPARE(labelText(euroCard, "budget-spent"), formatMoney(Decimal(), QStringLiteral("EUR")));
        QCOMPARE(labelText(euroCard, "budget-limit-text"), "z " + formatMoney(Decimal::fromInt(50), QStringLiteral("EUR")));
        VessaCard *goneCard = view->budgetCards()[1];
        QCOMPARE(goneCard->title(), std::optional<QString>(QStringLiteral("Nedostupná kategorie")));
        QCOMPARE(badgeText(goneCard), QStringLiteral("Zkontroluj kategorii"));
        // With no category to filter on, the movements button stays disabled while edit remains
        // enabled.
        QVERIFY(!part<VessaButton>(goneCard, "budget-movements")->isEnabled());
        QVERIFY(part<VessaButton>(goneCard, "budget-edit")->isEnabled());

        // An older month changes the figures, never the set of budgets.
        view->setMonth(account.month.shifted(-1));
        QCOMPARE(view->budgetCards().size(), 3);
        QVERIFY(view->budgetCards()[2]->findChild<QLabel *>(QStringLiteral("budget-spent"))->text()
                != formatMoney(account.spent, QStringLiteral("CZK")));
        // The picker lists at least twelve months and begins with the clock's current month, not
        // the month the screen shows.
        QVERIFY(view->monthPicker()->count() >= 12);
        QCOMPARE(view->monthPicker()->itemText(0), budgetMonthTitle(ReserveMonth(account.app.clock.now())));
    }

    void coverageNote()
    {
        // At account.month, the twelve months of imported history cover the shown month, so no
        // coverage label appears.
        account.setBudgets({account.budget(account.spent)});
        auto view = screen();
        QVERIFY(!view->budgetCards().first()->findChild<QLabel *>(QStringLiteral("budget-coverage")));
        // Twenty months back lies before the twelve-month history import, so the card adds the
        // coverage note.
        view->setMonth(ReserveMonth(account.app.clock.now()).shifted(-20));
        QVERIFY(view->budgetCards().first()->findChild<QLabel *>(QStringLiteral("budget-coverage")));
    }

    void showMovementsOpensTheBudgetsSpending()
    {
        account.setBudgets({account.budget(account.spent)});
        auto view = screen();
        // Starts from Budgets, so reaching Transactions can only come from the click.
        account.app.navigation.setSelection(DashboardSection::Budgets);
        part<VessaButton>(view->budgetCards().first(), "budget-movements")->click();
        QCOMPARE(account.app.navigation.selection(), std::optional(DashboardSection::Transactions));
        // The request is taken for the active account and must equal the filter that
        // budgetMovementsFilter builds from the first progress entry, the shown month and the
        // clock.
        const std::optional<MovementFilter> filter = account.app.navigation.takeMovementRequest(account.activeID());
        QVERIFY(filter);
        QCOMPARE(*filter, budgetMovementsFilter(view->progress().first(), account.month, account.app.clock.now()));
    }

    // Cancelling keeps the budget, confirming deletes it, and a confirmation made while another
    // account is active is refused and also keeps it.
    void deleting_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("refused");
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("confirmed") << true << false;
        QTest::newRow("refused by the workspace") << true << true;
    }

    void deleting()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, refused);
        const CategoryBudget budget = account.budget(account.spent);
        account.setBudgets({budget});
        auto view = screen();
        view->show();
        part<VessaButton>(view->budgetCards().first(), "budget-delete")->click();
        // Clicking delete only opens the dialog; nothing is deleted until the dialog is answered.
        QMessageBox *dialog = view->deleteDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), QStringLiteral("Smazat tento měsíční limit?"));
        QCOMPARE(dialog->informativeText(), QStringLiteral("Uložené pohyby a kategorie zůstanou zachované."));
        if (refused) // Another account's change: the workspace refuses and says why.
            account.app.services().workspace()->activate(QUuid::createUuid());
        if (confirm)
            part<QPushButton>(dialog, "budget-delete-confirm")->click();
        else
            dialog->reject();
        // The dialog may go away on a later event after its answer, hence the retrying check.
        QTRY_VERIFY(!view->deleteDialog());
        if (refused) {
            QVERIFY(account.workspace()->errorMessage());
            // Reactivates the synced account before reading its budgets, which the refusal left at
            // one.
            account.workspace()->activate(account.activeID());
            QCOMPARE(account.workspace()->settings().budgets.size(), 1);
        } else {
            QCOMPARE(account.workspace()->settings().budgets.isEmpty(), confirm);
        }
    }

    void addOpensTheEditorWithDefaults()
    {
        // With no budgets, the add button is the path under test.
        account.setBudgets({});
        auto view = screen();
        view->show();
        QVERIFY(view->addButton()->isEnabled());
        view->addButton()->click();
        BudgetEditor *editor = view->editor();
        QVERIFY(editor);
        // The expected defaults are the first open expense category from firstOpenExpenseCategory,
        // the account's own currency and a limit of 1000.
        const std::optional<CategoryValue> first = firstOpenExpenseCategory(account.sync()->categories());
        QCOMPARE(editor->categoryPicker()->currentData().toString(), first->id);
        QCOMPARE(editor->currencyPicker()->currentText(), account.sync()->account()->currency);
        QCOMPARE(editor->limitField()->text(), QStringLiteral("1000"));
        QVERIFY(editor->saveButton()->isEnabled());

        editor->limitField()->setText(QString());
        // Typed with a space as the thousands separator and a comma as the decimal mark, the value
        // must be stored as 5000.50; Return submits like the save button and closes the editor.
        QTest::keyClicks(editor->limitField(), QStringLiteral("5 000,50"));
        QTest::keyClick(editor->limitField(), Qt::Key_Return);
        QTRY_VERIFY(!view->editor());
        QCOMPARE(account.workspace()->settings().budgets.size(), 1);
        QCOMPARE(account.workspace()->settings().budgets.first().limit, *Decimal::parse(u"5000.50"));
        QCOMPARE(view->budgetCards().size(), 1);
    }

    void editorShowsRefusalsAndEscapeCancels()
    {
        account.setBudgets({account.budget(account.spent)});
        auto view = screen();
        view->show();
        part<VessaButton>(view->budgetCards().first(), "budget-edit")->click();
        BudgetEditor *editor = view->editor();
        // The editor opens with the stored limit as written by budgetLimitText.
        QCOMPARE(editor->limitField()->text(), budgetLimitText(account.spent));
        editor->limitField()->setText(QString());
        QTest::keyClicks(editor->limitField(), QStringLiteral("abc"));
        // "abc" is no limit, so saving keeps the editor open and shows the issue text.
        editor->saveButton()->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->issueLabel()->text(),
                 QStringLiteral("Vyber výdajovou kategorii, měnu a kladný limit nejvýše 999 999 999 999."));
        // Escape closes the editor and leaves the stored limit at spent.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!view->editor());
        QCOMPARE(account.workspace()->settings().budgets.first().limit, account.spent);
    }

    void editorOffersAnArchivedCategoryOnlyWhileChosen()
    {
        account.setBudgets({account.budget(account.spent)});
        // Dereferences the find result because markSpending created Kancelář; the budget stays on
        // that category after it is archived.
        const CategoryValue office = *std::find_if(account.sync()->categories().cbegin(),
                                                   account.sync()->categories().cend(),
                                                   [this](const CategoryValue &c) { return c.id == account.categoryID; });
        account.sync()->archiveCategory(office);
        auto view = screen();
        view->show();
        // The archived category keeps its name on the card, with its archive suffix.
        QCOMPARE(view->budgetCards().first()->title(), std::optional<QString>(QStringLiteral("Kancelář (archiv)")));
        view->editBudget(account.workspace()->settings().budgets.first());
        QComboBox *picker = view->editor()->categoryPicker();
        QCOMPARE(picker->currentText(), QStringLiteral("Kancelář (archiv)"));
        // Emits activated for the other of the first two entries, as a user's pick would; once
        // another category is chosen, the archived one leaves the list and findData returns -1.
        picker->activated(0 == picker->currentIndex() ? 1 : 0);
        QCOMPARE(picker->findData(account.categoryID), -1);
        // Closes without saving, so the Kancelář budget stays as it was.
        view->editor()->reject();
    }

    void editorClosesWhenTheAccountChanges()
    {
        // Relies on the budget left by the previous slot.
        auto view = screen();
        view->show();
        view->editBudget(account.workspace()->settings().budgets.first());
        QVERIFY(view->editor());
        const QUuid before = account.activeID();
        // Adding a second account with the fixture's second token changes the account, which must
        // close the open editor.
        QVERIFY(account.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        QTRY_VERIFY(!view->editor());
        // Selects the first account again, so the following slots work on the synced one.
        QVERIFY(account.app.services().accounts()->select(before));
    }

    void privacyHidesEverything()
    {
        auto view = screen();
        // The privacy preferences are shared, so the flag is cleared again at the end to keep
        // later slots unmasked.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(view->privacyCover()->isMasking());
        QVERIFY(!view->privacyCover()->canDismiss());
        PrivacyPreferences::shared().setEnabled(false);
    }

    // Last: archives every expense category.
    void onlyArchivedOrIncomeCategories()
    {
        // With no budgets, the screen shows its first-budget card, whose texts must change when no
        // category can take a budget.
        account.setBudgets({});
        // Only open expense categories are archived; income categories stay as they are.
        for (const CategoryValue &category : account.sync()->categories()) {
            if (category.kind == CategoryKind::expense && !category.isArchived)
                account.sync()->archiveCategory(category);
        }
        auto view = screen();
        // No open expense category is left, so adding stays disabled even though an account
        // exists.
        QVERIFY(!view->addButton()->isEnabled());
        auto *card = view->findChild<VessaCard *>(QStringLiteral("budget-first"));
        QVERIFY(card);
        QStringList texts;
        for (QLabel *label : card->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(BudgetTexts::firstText));
        QVERIFY(texts.contains(BudgetTexts::noCategoryText));
    }
};

// Creates the application object the widgets need and runs the slots in declaration order.
QTEST_MAIN(BudgetsScreenTest)
#include "tst_budgets_screen.moc"
