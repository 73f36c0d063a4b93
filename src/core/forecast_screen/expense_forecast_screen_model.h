#pragma once

#include "core/forecast/expense_forecast.h"
#include "core/forecast/recurring_expense.h"
#include "core/kit/derived_value.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class AccountWorkspace;
class Clock;
class DashboardNavigation;
class PragueDayTick;
class VurAccountsModel;
class VurSyncService;

// The state and operations of the expense forecast screen; the widgets only bind to it.
// The forecast is made on a worker from the published subscription entries, the stored
// recurring expenses, the outlook length and the Prague day, so it moves at midnight.
// Main thread only.
class ExpenseForecastScreenModel : public QObject {
    Q_OBJECT

public:
    enum class Mode { forecast, actual };

    struct Sources {
        VurSyncService *sync = nullptr;
        AccountWorkspace *workspace = nullptr;
        VurAccountsModel *accounts = nullptr;
        DashboardNavigation *navigation = nullptr;
        const Clock *clock = nullptr;
        // Whether privacy mode hides the user's data; off when not given.
        std::function<bool()> privacyEnabled;
    };

    explicit ExpenseForecastScreenModel(const Sources &sources, QObject *parent = nullptr);
    ~ExpenseForecastScreenModel() override;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // 30 or 90; any other value means 30.
    int days() const { return m_days; }
    void setDays(int days);
    // The expense in the editor; the editor is open while it is set.
    const std::optional<RecurringExpense> &editor() const { return m_editor; }
    // The account active when the editor opened: the scope of its save.
    const std::optional<QUuid> &editorScope() const { return m_editorScope; }
    // The expense waiting for the confirmation of its deletion.
    const std::optional<RecurringExpense> &deleting() const { return m_deleting; }
    const ExpenseForecast &forecast() const { return m_forecast.value(); }
    bool isComputing() const { return m_forecast.isComputing(); }
    std::optional<QUuid> activeID() const;

    // The figures are made afresh through `schedule` whenever an input changes; by
    // default at once. A screen passes its gate, so a hidden screen does no work.
    void setRefreshScheduler(std::function<void()> schedule);
    // Requests the forecast from the current values.
    void refresh();
    // Tests and the first paint: the forecast is made inside refresh().
    void setSynchronous(bool synchronous);
    PragueDayTick *dayTick() const { return m_dayTick; }

    // The screen came on view: the pending new-expense request is taken, and every later
    // change of it is taken as it comes.
    void screenShown();
    // Takes the pending new-expense request; only one for the active account opens the
    // editor. It is consumed in every case.
    void applyExpenseRequest();
    // A new expense in the editor, unless privacy is on, no account is active or the
    // workspace cannot change.
    void openNewExpense();
    RecurringExpense newExpense() const;
    void editExpense(const RecurringExpense &expense);
    void closeEditor();

    void askToDelete(const RecurringExpense &expense);
    // Deletes only with an active account; the question goes in every case.
    void confirmDelete();
    void cancelDelete();

    // Saves a copy with `included` as its switch; `scope` is the account the list was
    // built for. A refusal shows through the workspace's message.
    bool setIncluded(const RecurringExpense &expense, bool included, const std::optional<QUuid> &scope);

Q_SIGNALS:
    void modeChanged();
    void daysChanged();
    void editorChanged();
    void deletingChanged();
    void forecastChanged();
    // The figures started or finished a computation, whether or not they changed.
    void isComputingChanged();

private:
    void inputsChanged();
    void setEditor(const std::optional<RecurringExpense> &expense);
    void setDeleting(const std::optional<RecurringExpense> &expense);

    Sources m_sources;
    Mode m_mode = Mode::forecast;
    int m_days = 30;
    std::optional<RecurringExpense> m_editor;
    std::optional<QUuid> m_editorScope;
    std::optional<RecurringExpense> m_deleting;
    DerivedValue<ExpenseForecast> m_forecast;
    PragueDayTick *m_dayTick;
    std::function<void()> m_schedule;
    bool m_watchingRequests = false;
};

} // namespace zorvik
