#pragma once

#include "core/bank/vur_account.h"
#include "core/overview/dashboard_totals.h"
#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"

#include <optional>

class QBoxLayout;
class QLabel;

namespace zorvik {

// The balance card of the active bank account: the last stored balance beside (or, when
// narrow, above) which account it is, when it was saved, how many movements are kept and
// the period's own-account transfers. Balance, account and transfers are masked in
// privacy mode.
class LiveAccountSummary : public VessaCard {
    Q_OBJECT

public:
    LiveAccountSummary(const VurAccount &account, qsizetype transactionCount, bool isCompact,
                       const std::optional<DashboardTotals> &periodTotals, const ViewEnvironment &environment,
                       QWidget *parent = nullptr);

    QLabel *balanceLabel() const { return m_balance; }
    QLabel *accountLabel() const { return m_account; }
    QLabel *savedLabel() const { return m_saved; }
    QLabel *countLabel() const { return m_count; }
    // Null when the period has no own-account transfer.
    QLabel *transferLabel() const { return m_transfer; }
    // True while balance and details share one row.
    bool isOneRow() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void arrange();

    VurAccount m_accountValue;
    qsizetype m_transactionCount;
    std::optional<DashboardTotals> m_totals;
    ViewEnvironment m_environment;
    bool m_compact;
    QBoxLayout *m_row = nullptr;
    QWidget *m_balanceBlock = nullptr;
    QWidget *m_details = nullptr;
    QLabel *m_balance = nullptr;
    QLabel *m_account = nullptr;
    QLabel *m_saved = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_transfer = nullptr;
};

} // namespace zorvik
