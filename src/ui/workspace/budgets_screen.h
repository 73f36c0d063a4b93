#pragma once

#include "core/tax/reserve_month.h"
#include "core/workspace/budget_views.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QMessageBox;
class QVBoxLayout;

namespace zorvik {

class BudgetEditor;
class VessaButton;
class VessaCard;
class VessaSensitive;

// The budgets of the active account for one chosen month: a card per budget with its
// meter, adding, editing and deleting them, and the movements behind each figure. The
// figures are computed afresh from the published values whenever one of them changes.
class BudgetsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit BudgetsScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    ReserveMonth month() const { return m_month; }
    void setMonth(const ReserveMonth &month);
    QList<BudgetProgress> progress() const;

    QComboBox *monthPicker() const { return m_monthPicker; }
    VessaButton *addButton() const { return m_add; }
    // The card of each budget, in the shown order.
    QList<VessaCard *> budgetCards() const { return m_cards; }
    BudgetEditor *editor() const;
    QMessageBox *deleteDialog() const;
    VessaSensitive *privacyCover() const { return m_cover; }

    // The actions of one card, also reachable by its buttons.
    void addBudget();
    void editBudget(const CategoryBudget &budget);
    void confirmDelete(const CategoryBudget &budget);
    void showMovements(const BudgetProgress &progress);

private:
    std::optional<QUuid> activeID() const;
    void refresh();
    void fillMonths();
    VessaCard *budgetCard(const BudgetProgress &progress);
    void openEditor(const CategoryBudget &budget);

    ViewEnvironment m_environment;
    ReserveMonth m_month;
    QComboBox *m_monthPicker;
    VessaButton *m_add;
    QVBoxLayout *m_contentLayout;
    QWidget *m_content = nullptr;
    QList<VessaCard *> m_cards;
    VessaSensitive *m_cover = nullptr;
    QPointer<BudgetEditor> m_editor;
    QPointer<QMessageBox> m_deleteDialog;
};

} // namespace zorvik
