/*
 * Shares the budget views' data plumbing: finding the active account's id, building the budget
 * progress computation, and subscribing to every input of that computation. budgetProgressTask
 * reads all inputs on the calling thread and captures them by value, so the returned closure can
 * run elsewhere without touching the services. budgetProgressOf runs the same closure immediately.
 * onBudgetSourcesChanged connects one signal for each captured input.
 */
#include "ui/workspace/budget_sources.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"

namespace zorvik {

std::optional<QUuid> activeLocalAccountID(const ViewEnvironment &environment)
{
    VurAccountRegistry *registry = environment.accountRegistry();
    // Having no registry is treated the same as having no active account.
    if (!registry)
        return std::nullopt;
    const std::optional<LocalVurAccount> active = registry->active();
    return active ? std::optional<QUuid>(active->id) : std::nullopt;
}

QList<BudgetProgress> budgetProgressOf(const ViewEnvironment &environment, const ReserveMonth &month)
{
    return budgetProgressTask(environment, month)();
}

std::function<QList<BudgetProgress>()> budgetProgressTask(const ViewEnvironment &environment, const ReserveMonth &month)
{
    const VurSyncService *sync = environment.sync;
    // Without a transfer exclusions object, the own-account list is empty.
    const QStringList ownAccounts = environment.transferExclusions ? environment.transferExclusions->ibans() : QStringList();
    // Every input is captured when the task is built, including the time. Changes after that are
    // not seen by this task, so a new task must be requested on each source change.
    return [budgets = environment.workspace->settings().budgets, month, transactions = sync->transactions(),
            categories = sync->categories(), exclusions = TransferExclusionSet(ownAccounts, sync->account()),
            coverage = sync->historyCoverage(), now = environment.clock->now()] {
        // The closure only combines its captured copies, so running it twice gives the same
        // result.
        return BudgetProgress::make(budgets, month, transactions, categories, exclusions, coverage, now);
    };
}

void onBudgetSourcesChanged(const ViewEnvironment &environment, QObject *receiver, const std::function<void()> &refresh)
{
    AccountWorkspace *workspace = environment.workspace;
    // Passing the receiver as context drops each connection when the receiver is destroyed and
    // runs refresh in the receiver's thread.
    QObject::connect(workspace, &AccountWorkspace::settingsChanged, receiver, refresh);
    QObject::connect(workspace, &AccountWorkspace::isAvailableChanged, receiver, refresh);
    VurSyncService *sync = environment.sync;
    QObject::connect(sync, &VurSyncService::transactionsChanged, receiver, refresh);
    QObject::connect(sync, &VurSyncService::categoriesChanged, receiver, refresh);
    QObject::connect(sync, &VurSyncService::accountChanged, receiver, refresh);
    QObject::connect(sync, &VurSyncService::historyCoverageChanged, receiver, refresh);
    // These two connections are made only when their source exists, matching the optional inputs
    // read above.
    if (environment.transferExclusions)
        QObject::connect(environment.transferExclusions, &TransferExclusions::entriesChanged, receiver, refresh);
    if (VurAccountRegistry *registry = environment.accountRegistry())
        QObject::connect(registry, &VurAccountRegistry::activeChanged, receiver, refresh);
}

} // namespace zorvik
