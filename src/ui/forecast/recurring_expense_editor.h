#pragma once

#include "core/forecast_screen/recurring_expense_form.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace zorvik {

class VessaButton;

// The sheet in which a recurring expense of one account is created or edited. It saves
// through the workspace only, closes after a save, and closes without saving when
// another account becomes active.
class RecurringExpenseEditor final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 530;

    RecurringExpenseEditor(const ViewEnvironment &environment, const RecurringExpense &expense,
                           const std::optional<QUuid> &scope, QWidget *parent = nullptr);

    const RecurringExpenseForm &form() const { return m_form; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *amountField() const { return m_amount; }
    QLineEdit *currencyField() const { return m_currency; }
    QComboBox *frequencyPicker() const { return m_frequency; }
    QDateEdit *firstDuePicker() const { return m_firstDue; }
    QLabel *issueLabel() const { return m_issue; }
    VessaButton *saveButton() const { return m_save; }

    void save();

private:
    void refreshSave();
    void showIssue();

    ViewEnvironment m_environment;
    RecurringExpenseForm m_form;
    QLineEdit *m_title;
    QLineEdit *m_amount;
    QLineEdit *m_currency;
    QComboBox *m_frequency;
    QDateEdit *m_firstDue;
    QLabel *m_issue;
    VessaButton *m_save;
};

} // namespace zorvik
