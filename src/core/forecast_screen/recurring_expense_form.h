#pragma once

#include "core/forecast/recurring_expense.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class AccountWorkspace;

// What the recurring-expense editor holds and how it saves: the editable copy, the
// typed amount and the sentence under the form. Nothing is stored until a save succeeds.
struct RecurringExpenseForm {
    RecurringExpense expense;
    // The account the expense belongs to: the one active when the editor opened.
    std::optional<QUuid> scope;
    QString amount;
    std::optional<QString> issue;

    RecurringExpenseForm(const RecurringExpense &expense, const std::optional<QUuid> &scope);

    // Plain digits with a decimal comma: 12.5 shows as "12,5".
    static QString amountText(const Decimal &amount);
    // Codes are capital letters; the field shows them so as they are typed.
    static QString currencyText(const QString &typed) { return typed.toUpper(); }

    // Refused, with `issue` set, when the scope is not the active account, the amount does
    // not parse or the workspace refuses the expense. The title stays trimmed whatever
    // follows.
    bool save(AccountWorkspace &workspace, const std::optional<QUuid> &activeID);
};

} // namespace zorvik
