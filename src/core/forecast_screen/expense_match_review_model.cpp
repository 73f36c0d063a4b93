/*
 * Backs the screen where the user picks the bank payment that settles one expected occurrence of
 * an expense. Each history change rebuilds a small index of the movements a few days around the
 * occurrence. It then finds the occurrence again in its month against a full-history index,
 * records an id the occurrence took over from an earlier confirmation, and recomputes the
 * candidates with the current search. The full-history index comes from the shared provider when
 * it matches the sync service's current list; otherwise it is built here. confirm checks
 * everything again against fresh data before asking the workspace to store the match.
 */
#include "core/forecast_screen/expense_match_review_model.h"
#include "core/forecast_screen/active_account_id.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_account.h"
#include "core/forecast/expense_reconciliation.h"
#include "core/forecast/expense_reconciliation_index.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"

namespace zorvik {

namespace {

// Seven calendar days either side, and an hour for a change of summer time: a
// generous cut by seconds, which the calendar's own count then settles.
constexpr double windowSeconds = (ExpenseReconciliation::dayTolerance + 2) * 86400.0;

} // namespace

ExpenseMatchReviewModel::ExpenseMatchReviewModel(const Sources &sources, const Occurrence &occurrence,
                                                 const QUuid &scope, const std::optional<QString> &selectedID,
                                                 QObject *parent)
    : QObject(parent), m_sources(sources), m_occurrence(occurrence), m_scope(scope), m_selectedID(selectedID)
{
    VurSyncService *sync = m_sources.sync;
    connect(sync, &VurSyncService::transactionsChanged, this, &ExpenseMatchReviewModel::historyChanged);
    connect(sync, &VurSyncService::storedHistoryChanged, this, &ExpenseMatchReviewModel::historyChanged);
    connect(sync, &VurSyncService::accountChanged, this, &ExpenseMatchReviewModel::historyChanged);
    // Entries, and the own accounts, which the subscription values are made again for.
    connect(sync, &VurSyncService::subscriptionValuesChanged, this, &ExpenseMatchReviewModel::historyChanged);
    connect(sync, &VurSyncService::isSyncRunningChanged, this, &ExpenseMatchReviewModel::stateChanged);
    connect(sync, &VurSyncService::localStoreAvailableChanged, this, &ExpenseMatchReviewModel::stateChanged);
    connect(m_sources.workspace, &AccountWorkspace::settingsChanged, this, &ExpenseMatchReviewModel::historyChanged);
    connect(m_sources.workspace, &AccountWorkspace::isAvailableChanged, this, &ExpenseMatchReviewModel::stateChanged);
    if (VurAccountRegistry *registry = m_sources.accounts ? m_sources.accounts->registry() : nullptr) {
        // A switch to any other account asks the screen to close the review. Every switch also
        // changes whether confirming is allowed.
        connect(registry, &VurAccountRegistry::activeChanged, this, [this] {
            // A change back to the review's own account keeps it.
            if (activeID() != m_scope)
                Q_EMIT closeRequested();
            Q_EMIT stateChanged();
        });
    }
    // Builds the window, the current occurrence and the candidates before the first paint.
    historyChanged();
}

ExpenseMatchReviewModel::~ExpenseMatchReviewModel() = default;

void ExpenseMatchReviewModel::setSelectedID(const std::optional<QString> &id)
{
    if (m_selectedID == id)
        return;
    m_selectedID = id;
    Q_EMIT selectedIDChanged();
    // stateChanged is emitted as well, because confirmEnabled depends on the selection.
    Q_EMIT stateChanged();
}

void ExpenseMatchReviewModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    // The search filters the candidates, so they are recomputed. The selection is kept even when
    // it drops out of the list, and selectedPayment then gives nothing.
    recompute();
}

std::optional<VurTransaction> ExpenseMatchReviewModel::selectedPayment() const
{
    if (!m_selectedID)
        return std::nullopt;
    // A selection counts only while its id is among the current candidates.
    for (const VurTransaction &payment : m_candidates)
        if (payment.id == *m_selectedID)
            return payment;
    return std::nullopt;
}

bool ExpenseMatchReviewModel::confirmEnabled() const
{
    // Every check must hold: the workspace is writable, the local store is open, no sync is
    // running, the history index is ready, the occurrence is still in its month, a candidate is
    // selected, and the review's account is still active.
    return m_sources.workspace->isAvailable() && m_sources.sync->localStoreAvailable()
           && !m_sources.sync->isSyncRunning() && !m_waitingForHistory && m_current && selectedPayment()
           && accountStillActive();
}

bool ExpenseMatchReviewModel::confirm()
{
    // Everything is looked at again, whatever was shown.
    if (!accountStillActive() || m_sources.sync->isSyncRunning() || !m_sources.sync->localStoreAvailable()) {
        refuse(changedNotice);
        return false;
    }
    // The plan is checked against the history as it is now, whoever made its index.
    takeHistory(true);
    // Rebuilds the window, the occurrence and the candidates from that index, so the selection is
    // checked against fresh candidates.
    historyChanged();
    const std::optional<VurTransaction> payment = selectedPayment();
    if (!m_current || !payment) {
        refuse(changedNotice);
        return false;
    }
    const TransferExclusionSet exclusions(m_sources.sync->transferAccounts(), m_sources.sync->account());
    if (m_sources.workspace->confirmExpenseMatch(*m_current, *payment, m_scope, exclusions, m_sources.clock->now(),
                                                 m_adoptedID))
        return true;
    // When the workspace gives no message, the generic changed notice is shown.
    refuse(m_sources.workspace->errorMessage().value_or(changedNotice));
    return false;
}

std::optional<QUuid> ExpenseMatchReviewModel::activeID() const
{
    return activeAccountID(m_sources.accounts);
}

bool ExpenseMatchReviewModel::accountStillActive() const
{
    return activeID() == m_scope;
}

void ExpenseMatchReviewModel::historyChanged()
{
    VurSyncService *sync = m_sources.sync;
    const QString scope = sync->subscriptionScope();
    const TransferExclusionSet exclusions(sync->transferAccounts(), sync->account());
    const auto aliases = m_sources.workspace->settings().counterpartyAliases;
    // An own index is built only on the first call or when there is no shared provider. Otherwise
    // a stale index is kept, and the model waits for sharedHistoryChanged to hand it a fitting
    // one.
    m_waitingForHistory = !takeHistory(!m_history || !m_sources.history);
    // The days around the occurrence, without a walk over the whole history.
    const QList<VurTransaction> near = sync->movementsBetween(m_occurrence.date.addingSeconds(-windowSeconds),
                                                              m_occurrence.date.addingSeconds(windowSeconds));
    // The window gets no service ids, so it hashes each nearby movement's key itself. It carries
    // the aliases for the candidate search.
    m_window = std::make_shared<const ExpenseReconciliationIndex>(near, scope, exclusions, aliases);

    const auto &settings = m_sources.workspace->settings();
    // m_history is never null here, because the first call passed true to takeHistory.
    const QList<Occurrence> month = ExpenseReconciliation::occurrences(
        ReserveMonth(m_occurrence.date), sync->subscriptionEntries(), settings.recurring, *m_history);
    m_current = ExpenseReconciliation::currentOccurrence(m_occurrence, month);
    // The link the month gives this occurrence, when it took over one of another id.
    // Only the links matter here, so no movement is looked at.
    m_adoptedID.reset();
    if (m_current) {
        // An index over no movements, so make can match only through the stored confirmations.
        const ExpenseReconciliationIndex none({}, scope, exclusions, {});
        for (const ExpenseReconciliation::Item &item :
             ExpenseReconciliation::make(month, none, settings.expenseMatches, m_sources.clock->now()))
            if (item.occurrence.id == m_current->id && item.confirmed && item.confirmed->id != m_current->id)
                m_adoptedID = item.confirmed->id;
    }
    recompute();
}

bool ExpenseMatchReviewModel::takeHistory(bool ownIfNeeded)
{
    VurSyncService *sync = m_sources.sync;
    const QString scope = sync->subscriptionScope();
    const TransferExclusionSet exclusions(sync->transferAccounts(), sync->account());
    const QList<VurTransaction> transactions = sync->transactions();
    // The whole history only names the services' first payments; the aliases do not matter.
    const auto fits = [&](const std::shared_ptr<const ExpenseReconciliationIndex> &index) {
        // Compares the list's data pointer and size instead of its contents. An index fits only
        // when it was built from this very shared list, which is cheap to check.
        return index && index->transactions().constData() == transactions.constData()
               && index->transactions().size() == transactions.size() && index->scope() == scope
               && index->exclusions() == exclusions;
    };
    if (fits(m_history))
        return true;
    if (m_sources.history) {
        // A shared index that does not fit is dropped, not kept.
        if (std::shared_ptr<const ExpenseReconciliationIndex> shared = m_sources.history(); fits(shared)) {
            m_history = std::move(shared);
            return true;
        }
    }
    if (!ownIfNeeded)
        return false;
    m_history = std::make_shared<const ExpenseReconciliationIndex>(transactions, scope, exclusions,
                                                                    QMap<QString, QString>(),
                                                                    sync->subscriptionServiceIDs().of(transactions));
    return true;
}

void ExpenseMatchReviewModel::sharedHistoryChanged()
{
    // Only a model still lacking a fitting index reacts. Otherwise a change of the shared index
    // does not concern it.
    if (m_waitingForHistory)
        historyChanged();
}

void ExpenseMatchReviewModel::recompute()
{
    // An empty adopted id is passed when nothing was taken over.
    m_candidates = ExpenseReconciliation::candidates(m_occurrence, *m_window,
                                                     m_sources.workspace->settings().expenseMatches, m_search,
                                                     m_sources.clock->now(), m_adoptedID.value_or(QString()));
    Q_EMIT stateChanged();
}

void ExpenseMatchReviewModel::refuse(const QString &sentence)
{
    // Repeating the same notice sends no signal.
    if (m_notice == sentence)
        return;
    m_notice = sentence;
    Q_EMIT noticeChanged();
}

} // namespace zorvik
