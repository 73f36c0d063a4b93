/*
 * Keeps an editable copy of a recurring expense with its amount as typed text, and saves it
 * through the workspace only when the form's scope matches the active account and the text parses;
 * every refusal leaves a sentence in issue.
 */
#include "core/forecast_screen/recurring_expense_form.h"

#include "core/tax/manual_reserve_input.h"
#include "core/workspace/account_workspace.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_settings_error.h"

namespace zorvik {

namespace {

QString invalidExpenseMessage()
{
    return AccountWorkspace::settingsMessage(WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidExpense));
}

} // namespace

RecurringExpenseForm::RecurringExpenseForm(const RecurringExpense &expense, const std::optional<QUuid> &scope)
    : expense(expense), scope(scope), amount(amountText(expense.amount))
{
}

QString RecurringExpenseForm::amountText(const Decimal &amount)
{
    return amount.toString().replace(u'.', u',');
}

bool RecurringExpenseForm::save(AccountWorkspace &workspace, const std::optional<QUuid> &activeID)
{
    // An unset scope is refused even when activeID is also unset, because the first test fails
    // before the comparison is reached.
    if (!scope || scope != activeID) {
        issue = invalidExpenseMessage();
        return false;
    }
    expense.title = trimmedText(expense.title);
    try {
        expense.amount = ManualReserveInput::parse(amount);
    } catch (const std::exception &) {
        issue = invalidExpenseMessage();
        return false;
    }
    if (workspace.saveExpense(expense, *scope))
        return true;
    // The workspace's own sentence wins; the generic invalid-expense sentence fills in only when
    // the workspace gives none.
    issue = workspace.errorMessage().value_or(invalidExpenseMessage());
    return false;
}

} // namespace zorvik
