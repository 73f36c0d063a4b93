#pragma once

#include "core/workspace/budget_views.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"


class QComboBox;
class QLabel;
class QLineEdit;

namespace zorvik {

class VessaButton;

// The sheet that creates or changes one budget of the account it was opened for. It
// saves through the workspace and closes, unsaved, when another account becomes active.
class BudgetEditor final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 510;

    BudgetEditor(const ViewEnvironment &environment, const CategoryBudget &budget, const std::optional<QUuid> &scope,
                 QWidget *parent = nullptr);

    const BudgetEditorForm &form() const { return m_form; }
    QComboBox *categoryPicker() const { return m_category; }
    QComboBox *currencyPicker() const { return m_currency; }
    QLineEdit *limitField() const { return m_amount; }
    QLabel *issueLabel() const { return m_issue; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void save();

protected:

private:
    std::optional<QUuid> activeID() const;
    void fillCategories();
    void fillCurrencies();
    void refreshSave();
    void showIssue();

    ViewEnvironment m_environment;
    BudgetEditorForm m_form;
    std::optional<QUuid> m_shownActiveID;
    QComboBox *m_category;
    QComboBox *m_currency;
    QLineEdit *m_amount;
    QLabel *m_issue;
    VessaButton *m_cancel;
    VessaButton *m_save;
};

} // namespace zorvik
