#pragma once

#include "core/forecast_screen/expense_reconciliation_section_model.h"
#include "ui/kit/view_environment.h"
#include "ui/forecast/expense_match_review.h"
#include "ui/forecast/expense_matches_sheet.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QDialog;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zorvik {

class ExpenseMatchReview;
class ExpenseMatchesSheet;
class MovementDetailView;
class VessaButton;
class VessaCard;
class VessaStatusBadge;

// One planned payment of the month: its status, the linked payment and the ways into the
// review. Updated in place, so focus and scroll survive a new link.
class ExpenseReconciliationRow final : public QWidget {
    Q_OBJECT

public:
    using Item = ExpenseReconciliationSectionModel::Item;

    explicit ExpenseReconciliationRow(const Item &item, QWidget *parent = nullptr);

    const Item &item() const { return m_item; }
    void setItem(const Item &item);
    void setMainEnabled(bool enabled);

    VessaCard *card() const { return m_card; }
    VessaButton *mainButton() const { return m_main; }
    VessaButton *paymentButton() const { return m_payment; }
    QList<VessaButton *> suggestionButtons() const { return m_suggestions; }
    QLabel *differenceLabel() const { return m_difference; }

Q_SIGNALS:
    void openRequested(const ExpenseReconciliationSectionModel::Occurrence &occurrence,
                       const std::optional<QString> &selectedID);
    void paymentRequested(const QString &id);

private:
    void apply();

    Item m_item;
    VessaCard *m_card;
    QVBoxLayout *m_badgeHolder;
    VessaStatusBadge *m_badge = nullptr;
    QLabel *m_due;
    QLabel *m_stale;
    VessaButton *m_payment;
    QLabel *m_difference;
    QWidget *m_suggestionBox;
    QVBoxLayout *m_suggestionLayout;
    QList<VessaButton *> m_suggestions;
    VessaButton *m_main;
};

// The plan against the confirmed payments of one month, with the review and the saved
// links sheets it opens. Its rows are built as they come into view.
class ExpenseReconciliationSection final : public QWidget {
    Q_OBJECT

public:
    // Cards built ahead of the visible end, in pixels.
    static constexpr int buildAhead = 400;

    explicit ExpenseReconciliationSection(const ViewEnvironment &environment, QWidget *parent = nullptr);
    ~ExpenseReconciliationSection() override;

    ExpenseReconciliationSectionModel *model() const { return m_model; }
    QComboBox *monthPicker() const { return m_month; }
    VessaButton *manageButton() const { return m_manage; }
    QLabel *coverageLabel() const { return m_coverage; }
    // Present only in their states: null otherwise.
    QLabel *noAccountLabel() const { return m_noAccount; }
    VessaCard *emptyCard() const { return m_empty; }
    VessaCard *totalsCard() const { return m_totals; }
    // Shown until the first figures land.
    QWidget *loadingState() const { return m_loading; }
    // The cards built so far, in the items' order.
    QList<ExpenseReconciliationRow *> rows() const;
    ExpenseReconciliationRow *row(const QString &occurrenceID) const { return m_rows.value(occurrenceID); }
    int itemCount() const { return int(m_model->figures().items.size()); }

    ExpenseMatchReview *review() const;
    ExpenseMatchesSheet *matchesSheet() const;
    MovementDetailView *paymentSheet() const;

    // What the manage button does.
    void openMatches();
    // Builds the cards that reached the visible area, and a screen ahead.
    void buildVisibleRows();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillMonths();
    void update();
    void updateRows();
    VessaCard *totalsCardFor(const QList<ExpenseReconciliation::Total> &totals);
    void updateAvailability();
    void followRequest();
    void openPayment(const QString &id);
    void watchScrollArea();

    ViewEnvironment m_environment;
    ExpenseReconciliationSectionModel *m_model;
    QComboBox *m_month;
    VessaButton *m_manage;
    QLabel *m_coverage;
    QVBoxLayout *m_content;
    QLabel *m_noAccount = nullptr;
    QWidget *m_loading = nullptr;
    VessaCard *m_empty = nullptr;
    VessaCard *m_totals = nullptr;
    QWidget *m_rowHolder = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QHash<QString, ExpenseReconciliationRow *> m_rows;
    QStringList m_order;
    int m_built = 0;
    QPointer<QScrollArea> m_scroll;
    QPointer<ExpenseMatchReview> m_review;
    QPointer<ExpenseMatchesSheet> m_matches;
    QPointer<QDialog> m_paymentSheet;
};

} // namespace zorvik
