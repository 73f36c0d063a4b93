#pragma once

#include "core/kit/derived_value.h"
#include "core/workspace/budget_progress.h"
#include "ui/kit/view_environment.h"
#include "ui/workspace/workspace_notice.h"

class QLabel;

namespace zorvik {

struct BudgetProgress;
class VessaButton;
class VessaCard;
class VessaSensitive;

// The overview's card of this month's budgets that reached 80 % of their limit. Hidden,
// taking no space, while the active account has no budget; recomputed on a worker
// whenever a source changes.
class BudgetOverviewCard final : public WorkspaceLine {
    Q_OBJECT

public:
    explicit BudgetOverviewCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // Null while the card is absent.
    VessaCard *card() const { return m_card; }
    // One widget per listed budget, in budget order.
    QList<QWidget *> rows() const { return m_rows; }
    VessaButton *openButton() const { return m_open; }
    VessaSensitive *privacyCover() const { return m_cover; }

private:
    void refresh();
    void presentLanded();
    void present(const QList<BudgetProgress> &progresses);
    QWidget *row(const BudgetProgress &progress);

    ViewEnvironment m_environment;
    DerivedValue<QList<BudgetProgress>> m_progress;
    quint64 m_shownGeneration = 0;
    VessaCard *m_card = nullptr;
    QList<QWidget *> m_rows;
    VessaButton *m_open = nullptr;
    VessaSensitive *m_cover = nullptr;
};

} // namespace zorvik
