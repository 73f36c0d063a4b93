/*
 * Holds the forecast screen's mode, outlook length, open editor and pending delete question, and
 * recomputes the forecast when its inputs change. Day changes, subscription values, workspace
 * settings and setDays all reach the refresh scheduler through inputsChanged. By default the
 * scheduler calls refresh at once. refresh hands a snapshot of the inputs to the derived value,
 * whose signals come out as forecastChanged and isComputingChanged. The editor records the account
 * it was opened for and closes when another account becomes active. New-expense requests from
 * navigation are taken only after screenShown.
 */
#include "core/forecast_screen/expense_forecast_screen_model.h"
#include "core/forecast_screen/active_account_id.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"

#include <QSignalBlocker>

namespace zorvik {

ExpenseForecastScreenModel::ExpenseForecastScreenModel(const Sources &sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_dayTick(new PragueDayTick([clock = sources.clock] { return clock->now(); }, this))
    , m_schedule([this] { refresh(); })
{
    // The window starts today: a new Prague day moves it even when nothing else changed.
    connect(m_dayTick, &PragueDayTick::dayChanged, this, &ExpenseForecastScreenModel::inputsChanged);
    connect(m_sources.sync, &VurSyncService::subscriptionValuesChanged, this,
            &ExpenseForecastScreenModel::inputsChanged);
    connect(m_sources.workspace, &AccountWorkspace::settingsChanged, this,
            &ExpenseForecastScreenModel::inputsChanged);
    connect(&m_forecast, &DerivedValueSignals::valueChanged, this, &ExpenseForecastScreenModel::forecastChanged);
    connect(&m_forecast, &DerivedValueSignals::isComputingChanged, this,
            &ExpenseForecastScreenModel::isComputingChanged);
    // Without an accounts model or a registry, an account switch never closes the editor.
    if (VurAccountRegistry *registry = m_sources.accounts ? m_sources.accounts->registry() : nullptr) {
        connect(registry, &VurAccountRegistry::activeChanged, this, [this] {
            // The editor belongs to the account it was opened for.
            if (m_editor && activeID() != m_editorScope)
                setEditor(std::nullopt);
        });
    }
}

ExpenseForecastScreenModel::~ExpenseForecastScreenModel()
{
    // The end of a running computation is no news: whoever listens is going too.
    const QSignalBlocker quiet(this);
    m_forecast.abandon();
}

void ExpenseForecastScreenModel::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void ExpenseForecastScreenModel::setDays(int days)
{
    // Only 90 is kept as given. Values such as 60, 0 or -5 all become 30.
    const int value = days == 90 ? 90 : 30;
    if (m_days == value)
        return;
    m_days = value;
    Q_EMIT daysChanged();
    // The outlook length is an input of the forecast, so the forecast is recomputed.
    inputsChanged();
}

std::optional<QUuid> ExpenseForecastScreenModel::activeID() const
{
    return activeAccountID(m_sources.accounts);
}

void ExpenseForecastScreenModel::setRefreshScheduler(std::function<void()> schedule)
{
    m_schedule = std::move(schedule);
}

void ExpenseForecastScreenModel::inputsChanged()
{
    m_schedule();
}

void ExpenseForecastScreenModel::refresh()
{
    // Each input is copied into the capture now. A concurrent computation therefore reads none of
    // the live sources, and any later change needs a new request.
    m_forecast.request([entries = m_sources.sync->subscriptionEntries(),
                        recurring = m_sources.workspace->settings().recurring, days = m_days,
                        now = m_sources.clock->now()] { return ExpenseForecast::make(entries, recurring, days, now); });
}

void ExpenseForecastScreenModel::setSynchronous(bool synchronous)
{
    m_forecast.setMode(synchronous ? DerivedValue<ExpenseForecast>::Mode::synchronous
                                   : DerivedValue<ExpenseForecast>::Mode::concurrent);
}

void ExpenseForecastScreenModel::screenShown()
{
    // This guard prevents connecting the navigation signal a second time when the screen is shown
    // again.
    if (m_watchingRequests)
        return;
    m_watchingRequests = true;
    applyExpenseRequest();
    // Taking a request clears it, which comes back here once and finds nothing.
    connect(m_sources.navigation, &DashboardNavigation::pendingExpenseAccountIDChanged, this,
            &ExpenseForecastScreenModel::applyExpenseRequest);
}

void ExpenseForecastScreenModel::applyExpenseRequest()
{
    if (!m_sources.navigation->takeNewExpenseRequest(activeID()))
        return;
    setMode(Mode::forecast);
    openNewExpense();
}

void ExpenseForecastScreenModel::openNewExpense()
{
    // An empty privacy function counts as privacy off.
    if (m_sources.privacyEnabled && m_sources.privacyEnabled())
        return;
    if (!activeID() || !m_sources.workspace->isAvailable())
        return;
    m_sources.workspace->clearMessage();
    setEditor(newExpense());
}

RecurringExpense ExpenseForecastScreenModel::newExpense() const
{
    RecurringExpense expense;
    expense.id = QUuid::createUuid();
    // The defaults are 1000 in the synced account's currency (or CZK when there is no account),
    // monthly, first due now.
    expense.amount = Decimal::fromInt(1000);
    const std::optional<VurAccount> account = m_sources.sync->account();
    expense.currency = account ? account->currency : QStringLiteral("CZK");
    expense.frequency = ExpenseFrequency::monthly;
    expense.firstDue = m_sources.clock->now();
    expense.isEnabled = true;
    return expense;
}

void ExpenseForecastScreenModel::editExpense(const RecurringExpense &expense)
{
    setEditor(expense);
}

void ExpenseForecastScreenModel::closeEditor()
{
    setEditor(std::nullopt);
}

void ExpenseForecastScreenModel::askToDelete(const RecurringExpense &expense)
{
    setDeleting(expense);
}

void ExpenseForecastScreenModel::confirmDelete()
{
    if (m_deleting) {
        // The outcome shows through the workspace's message.
        if (const std::optional<QUuid> scope = activeID())
            (void)m_sources.workspace->deleteExpense(m_deleting->id, *scope);
    }
    setDeleting(std::nullopt);
}

void ExpenseForecastScreenModel::cancelDelete()
{
    setDeleting(std::nullopt);
}

bool ExpenseForecastScreenModel::setIncluded(const RecurringExpense &expense, bool included,
                                             const std::optional<QUuid> &scope)
{
    // Without the scope the list was built for, nothing is saved and false is returned.
    if (!scope)
        return false;
    // Only the copy changes. The caller's expense is left as it was.
    RecurringExpense copy = expense;
    copy.isEnabled = included;
    return m_sources.workspace->saveExpense(copy, *scope);
}

void ExpenseForecastScreenModel::setEditor(const std::optional<RecurringExpense> &expense)
{
    // A new request while the editor is open replaces its expense: always tell.
    const bool same = m_editor == expense;
    m_editor = expense;
    // The scope is taken on every set, so reopening after an account switch binds the editor to
    // the new account. Closing the editor clears the scope.
    m_editorScope = expense ? activeID() : std::nullopt;
    if (!same)
        Q_EMIT editorChanged();
}

void ExpenseForecastScreenModel::setDeleting(const std::optional<RecurringExpense> &expense)
{
    // Setting the same question again sends no signal.
    if (m_deleting == expense)
        return;
    m_deleting = expense;
    Q_EMIT deletingChanged();
}

} // namespace zorvik
