#pragma once

#include "core/forecast_screen/expense_forecast_screen_model.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QMessageBox;
class QVBoxLayout;

namespace zorvik {

class ExpenseReconciliationSection;
class RecurringExpenseEditor;
class VessaButton;
class VessaCard;
class VessaSegmentedControl;
class VessaSensitive;

// The payments to expect in the next 30 or 90 days from confirmed subscriptions and the
// user's own recurring expenses, and the list of those expenses with their editor. The
// first rows come with the body; the rest follow in later turns of the event loop, so
// that the screen paints before hundreds of rows are made.
class ExpenseForecastScreen final : public QWidget {
    Q_OBJECT

public:
    // Rows made with the body (about a screen's worth, the dates first), and per later turn.
    static constexpr int firstRows = 12;
    static constexpr int laterRows = 20;

    explicit ExpenseForecastScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    ExpenseForecastScreenModel *model() const { return m_model; }
    VessaSegmentedControl *daysPicker() const { return m_days; }
    VessaSegmentedControl *modePicker() const { return m_mode; }
    VessaSensitive *privacyCover() const { return m_cover; }
    // Present only in their states: null otherwise.
    VessaCard *totalsCard() const { return m_totals; }
    VessaCard *datesCard() const { return m_dates; }
    VessaCard *recurringCard() const { return m_recurring; }
    VessaButton *addButton() const { return m_add; }
    ExpenseReconciliationSection *section() const { return m_section; }
    RecurringExpenseEditor *editor() const;
    QMessageBox *deleteDialog() const;
    // The include switch of each listed expense, in the stored order.
    QList<QCheckBox *> includeSwitches() const { return m_switches; }
    // Rows still to be made by later turns.
    bool hasPendingRows() const { return !m_pendingRows.isEmpty(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void buildForecast(QVBoxLayout *column);
    VessaCard *totalsCardFor(const ExpenseForecast &forecast);
    VessaCard *datesCardFor(const ExpenseForecast &forecast);
    VessaCard *recurringCardFor();
    QWidget *expenseRow(const RecurringExpense &expense, const std::optional<QUuid> &scope);
    QWidget *occurrenceRow(const ExpenseForecast::Occurrence &occurrence);
    // The next row of `rows`, made now or by a later turn.
    void addRow(QVBoxLayout *rows, std::function<QWidget *()> make);
    void schedulePendingRows();
    void followEditor();
    void followDeleting();

    ViewEnvironment m_environment;
    ExpenseForecastScreenModel *m_model;
    VessaSegmentedControl *m_days;
    VessaSegmentedControl *m_mode;
    VessaSensitive *m_cover = nullptr;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_body = nullptr;
    VessaCard *m_totals = nullptr;
    VessaCard *m_dates = nullptr;
    VessaCard *m_recurring = nullptr;
    VessaButton *m_add = nullptr;
    ExpenseReconciliationSection *m_section = nullptr;
    QList<QCheckBox *> m_switches;
    struct PendingRow {
        QVBoxLayout *rows;
        std::function<QWidget *()> make;
    };
    // In list order; they belong to the body of m_bodyGeneration.
    QList<PendingRow> m_pendingRows;
    quint64 m_bodyGeneration = 0;
    // Every row now: a control of a later row is to take the focus back.
    bool m_allRowsNow = false;
    int m_rowsNow = 0;
    // What the body shows; a request that would show the same builds nothing.
    struct Shown {
        ExpenseForecastScreenModel::Mode mode;
        std::optional<QUuid> activeID;
        bool available;
        ExpenseForecast forecast;
        QList<RecurringExpense> recurring;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    std::optional<Shown> m_shown;
    QPointer<RecurringExpenseEditor> m_editor;
    QPointer<QMessageBox> m_deleteDialog;
};

} // namespace zorvik
