/*
 * Drives the plan-and-actual section. Every input signal (the day tick, the sync service's
 * movements, history, account and subscription values, the workspace settings and the month) ends
 * in inputsChanged(), which calls the replaceable scheduler; by default that runs refresh() at
 * once. refresh() copies all inputs into a job for the DerivedValue m_figures, which runs it
 * either in place or concurrently and forwards its figures and computing signals. Availability
 * signals only update the buttons and never start a computation. open() and closeReview() set and
 * clear the single MatchRequest the review is opened from.
 */
#include "core/forecast_screen/expense_reconciliation_section_model.h"
#include "core/forecast_screen/active_account_id.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_account.h"
#include "core/forecast/expense_reconciliation_index.h"
#include "core/kit/prague_day_tick.h"
#include "core/reports/monthly_report.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"

#include <QUuid>

#include <QSignalBlocker>

namespace zorvik {

// sources.clock and sources.sync are dereferenced without a check, so both must be non-null; the
// month starts as the month of the clock's current time.
ExpenseReconciliationSectionModel::ExpenseReconciliationSectionModel(const Sources &sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
    , m_month(sources.clock->now())
    , m_dayTick(new PragueDayTick([clock = sources.clock] { return clock->now(); }, this))
    , m_schedule([this] { refresh(); })
{
    VurSyncService *sync = m_sources.sync;
    // Links and suggestions depend on what is already booked: a new day changes them.
    connect(m_dayTick, &PragueDayTick::dayChanged, this, &ExpenseReconciliationSectionModel::inputsChanged);
    connect(sync, &VurSyncService::transactionsChanged, this, &ExpenseReconciliationSectionModel::inputsChanged);
    connect(sync, &VurSyncService::storedHistoryChanged, this, &ExpenseReconciliationSectionModel::inputsChanged);
    connect(sync, &VurSyncService::accountChanged, this, &ExpenseReconciliationSectionModel::inputsChanged);
    // Entries, and the own accounts, which the subscription values are made again for.
    connect(sync, &VurSyncService::subscriptionValuesChanged, this,
            &ExpenseReconciliationSectionModel::inputsChanged);
    connect(m_sources.workspace, &AccountWorkspace::settingsChanged, this,
            &ExpenseReconciliationSectionModel::inputsChanged);
    // DerivedValueSignals reports a new published value; it is relayed unchanged as
    // figuresChanged.
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, &ExpenseReconciliationSectionModel::figuresChanged);
    connect(&m_figures, &DerivedValueSignals::isComputingChanged, this,
            &ExpenseReconciliationSectionModel::isComputingChanged);
    // These three only change what mainButtonEnabled(), manageEnabled() and hasAccount() return,
    // so they reach the view without a new computation.
    connect(sync, &VurSyncService::localStoreAvailableChanged, this,
            &ExpenseReconciliationSectionModel::availabilityChanged);
    connect(m_sources.workspace, &AccountWorkspace::isAvailableChanged, this,
            &ExpenseReconciliationSectionModel::availabilityChanged);
    // The accounts model may be null; then a change of the active account is never reported.
    if (VurAccountRegistry *registry = m_sources.accounts ? m_sources.accounts->registry() : nullptr)
        connect(registry, &VurAccountRegistry::activeChanged, this,
                &ExpenseReconciliationSectionModel::availabilityChanged);
}

ExpenseReconciliationSectionModel::~ExpenseReconciliationSectionModel()
{
    // The end of a running computation is no news: whoever listens is going too.
    const QSignalBlocker quiet(this);
    // abandon() runs with signals blocked, so any signal it would emit while the computation is
    // dropped never reaches a listener that is being torn down.
    m_figures.abandon();
}

void ExpenseReconciliationSectionModel::setMonth(const ReserveMonth &month)
{
    // Choosing the month already shown changes nothing and schedules no work.
    if (m_month == month)
        return;
    m_month = month;
    Q_EMIT monthChanged();
    // The view learns of the new month first; the figures for it follow through the scheduler.
    inputsChanged();
}

QList<ReserveMonth> ExpenseReconciliationSectionModel::monthChoices() const
{
    // The chosen month is passed along so the list can hold it even when it is neither recent nor
    // one with movements.
    return m_sources.sync->reserveMonthChoices(m_month, m_sources.clock->now());
}

QString ExpenseReconciliationSectionModel::monthLabel(const ReserveMonth &month)
{
    return ReminderDates::text(month.start(), QStringLiteral("LLLL yyyy"));
}

DateInterval ExpenseReconciliationSectionModel::coverage() const
{
    // The interval depends on today as well as on the month, so it can change with the day without
    // any input signal.
    return ExpenseReconciliation::coverage(m_month, m_sources.clock->now());
}

QString ExpenseReconciliationSectionModel::coverageText() const
{
    return MonthlyReport::coverageText(coverage(), m_sources.sync->historyCoverage(), m_sources.sync->lastSuccess());
}

bool ExpenseReconciliationSectionModel::mainButtonEnabled() const
{
    return m_sources.workspace->isAvailable() && m_sources.sync->localStoreAvailable();
}

bool ExpenseReconciliationSectionModel::manageEnabled() const
{
    return m_sources.workspace->isAvailable();
}

void ExpenseReconciliationSectionModel::open(const Occurrence &occurrence, const std::optional<QString> &selectedID)
{
    const std::optional<QUuid> scope = activeID();
    // Without an active account no request is made and requestChanged is not emitted.
    if (!scope)
        return;
    // A fresh id makes each press a distinct request, even for the same occurrence and selection.
    m_request = MatchRequest{QUuid::createUuid(), occurrence, *scope, selectedID};
    Q_EMIT requestChanged();
}

void ExpenseReconciliationSectionModel::closeReview()
{
    // Closing when nothing is open emits nothing.
    if (!m_request)
        return;
    m_request.reset();
    Q_EMIT requestChanged();
}

void ExpenseReconciliationSectionModel::setRefreshScheduler(std::function<void()> schedule)
{
    // Replacing the scheduler does not itself refresh; the next input change uses the new one.
    m_schedule = std::move(schedule);
}

void ExpenseReconciliationSectionModel::refresh()
{
    VurSyncService *sync = m_sources.sync;
    const auto &settings = m_sources.workspace->settings();
    // Everything the job needs is copied into the capture, because in concurrent mode it runs away
    // from the main thread and must not read the sync service or the workspace. The last published
    // index goes along so the job can reuse it.
    m_figures.request([previous = m_figures.value().index, transactions = sync->transactions(),
                       scope = sync->subscriptionScope(), ownAccounts = sync->transferAccounts(),
                       account = sync->account(), serviceIDs = sync->subscriptionServiceIDs(),
                       entries = sync->subscriptionEntries(), recurring = settings.recurring,
                       matches = settings.expenseMatches, aliases = settings.counterpartyAliases, month = m_month,
                       now = m_sources.clock->now()] {
        const TransferExclusionSet exclusions(ownAccounts, account);
        std::shared_ptr<const ExpenseReconciliationIndex> index = previous;
        // Made again only when the movements, the scope, the own accounts or the aliases changed.
        if (!index || index->transactions().constData() != transactions.constData()
            || index->transactions().size() != transactions.size() || index->scope() != scope
            || !(index->exclusions() == exclusions) || index->aliases() != aliases)
            index = std::make_shared<const ExpenseReconciliationIndex>(transactions, scope, exclusions, aliases,
                                                                       serviceIDs.of(transactions));
        Figures figures;
        figures.index = index;
        // The month's occurrences come from the subscription entries, the recurring settings and
        // the index; they are then matched against the stored links as of now, and the totals are
        // summed from the resulting items.
        figures.items = ExpenseReconciliation::make(
            ExpenseReconciliation::occurrences(month, entries, recurring, *index), *index, matches, now);
        figures.totals = ExpenseReconciliation::totals(figures.items);
        return figures;
    });
}

void ExpenseReconciliationSectionModel::setSynchronous(bool synchronous)
{
    // In synchronous mode the figures are ready when refresh() returns.
    m_figures.setMode(synchronous ? DerivedValue<Figures>::Mode::synchronous : DerivedValue<Figures>::Mode::concurrent);
}

QString ExpenseReconciliationSectionModel::statusTitle(Status status)
{
    switch (status) {
    case Status::expected: return QStringLiteral("Očekáváno");
    case Status::matched: return QStringLiteral("Spárováno");
    case Status::differentAmount: return QStringLiteral("Jiná částka");
    case Status::stale: return QStringLiteral("Spojení ke kontrole");
    }
    // Reached only for a value outside the enumerators; the row then gets an empty title.
    return {};
}

QString ExpenseReconciliationSectionModel::dueLine(const Occurrence &occurrence)
{
    // For example, an occurrence on 5 March of 1 250 CZK gives the date in the "d. MMMM yyyy"
    // pattern, then " · očekáváno ", then the amount as formatMoney writes it.
    return ReminderDates::text(occurrence.date, QStringLiteral("d. MMMM yyyy")) + QStringLiteral(" · očekáváno ")
           + formatMoney(occurrence.amount, occurrence.currency);
}

QString ExpenseReconciliationSectionModel::paymentTitle(const VurTransaction &payment)
{
    return QStringLiteral("Otevřít platbu: ") + payment.title() + QStringLiteral(" · ")
           + formatMoney(payment.amount, payment.currency);
}

QString ExpenseReconciliationSectionModel::suggestionTitle(const VurTransaction &payment)
{
    return QStringLiteral("Zkontrolovat návrh: ") + payment.title() + QStringLiteral(" · ")
           + formatMoney(payment.amount, payment.currency);
}

QString ExpenseReconciliationSectionModel::differenceLine(const VurTransaction &payment, const Occurrence &occurrence)
{
    return QStringLiteral("Rozdíl proti plánu: ")
           + formatMoney(ExpenseReconciliation::difference(payment, occurrence), payment.currency);
}

QString ExpenseReconciliationSectionModel::totalsTitle(const ReserveMonth &month)
{
    return QStringLiteral("Plán a skutečnost · ") + monthLabel(month);
}

QString ExpenseReconciliationSectionModel::countLine(const ExpenseReconciliation::Total &total)
{
    // For example, 2 confirmed of 5 occurrences reads "Potvrzeno 2 z 5 termínů." followed by the
    // sentence that suggestions are not counted as paid.
    return QStringLiteral("Potvrzeno ") + QString::number(total.confirmedCount) + QStringLiteral(" z ")
           + QString::number(total.count) + QStringLiteral(" termínů. Návrhy nejsou započítané jako zaplacené.");
}

std::optional<QUuid> ExpenseReconciliationSectionModel::activeID() const
{
    return activeAccountID(m_sources.accounts);
}

void ExpenseReconciliationSectionModel::inputsChanged()
{
    // Under a screen's gate this may only record that work is due, so a hidden section computes
    // nothing until it is shown.
    m_schedule();
}

} // namespace zorvik
