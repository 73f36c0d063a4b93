#pragma once

#include "core/kit/derived_value.h"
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
// figures are computed afresh from the published values whenever one of them changes, on a
// worker: the cards shown stay until the new figures land, a loading state before the first.
class BudgetsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit BudgetsScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    ReserveMonth month() const { return m_month; }
    void setMonth(const ReserveMonth &month);
    // The figures of the cards shown.
    QList<BudgetProgress> progress() const { return m_progress.value(); }
    // Shown until the first figures land.
    QWidget *loadingState() const { return m_loading; }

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
    void presentLanded();
    void present(const QList<BudgetProgress> &progresses);
    void fillMonths();
    VessaCard *budgetCard(const BudgetProgress &progress);
    void openEditor(const CategoryBudget &budget);

    ViewEnvironment m_environment;
    ReserveMonth m_month;
    QComboBox *m_monthPicker;
    VessaButton *m_add;
    QVBoxLayout *m_contentLayout;
    QWidget *m_content = nullptr;
    QWidget *m_loading = nullptr;
    DerivedValue<QList<BudgetProgress>> m_progress;
    quint64 m_shownGeneration = 0;
    QList<VessaCard *> m_cards;
    VessaSensitive *m_cover = nullptr;
    QPointer<BudgetEditor> m_editor;
    QPointer<QMessageBox> m_deleteDialog;
};

} // namespace zorvik
