#pragma once

#include "ui/kit/view_environment.h"
#include "ui/workspace/workspace_notice.h"

class QLabel;

namespace zorvik {

struct BudgetProgress;
class VessaButton;
class VessaCard;
class VessaSensitive;

// The overview's card of this month's budgets that reached 80 % of their limit. Hidden,
// taking no space, while the active account has no budget; recomputed whenever a
// source changes.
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
    QWidget *row(const BudgetProgress &progress);

    ViewEnvironment m_environment;
    VessaCard *m_card = nullptr;
    QList<QWidget *> m_rows;
    VessaButton *m_open = nullptr;
    VessaSensitive *m_cover = nullptr;
};

} // namespace zorvik
