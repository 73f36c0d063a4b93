/*
 * Collects what the report screens read from the sync service and the account registry into one
 * Inputs snapshot, and wires the change signals of those sources to a RefreshWhenShown gate.
 * reportInputs copies values at the moment it is called and keeps no link to its sources.
 * followReportInputs connects each source signal to the gate's request slot. Calling it twice for
 * the same gate connects every signal twice.
 */
#include "ui/reports/report_inputs.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/transfers/transfer_exclusions.h"
#include "ui/kit/refresh_when_shown.h"

namespace zorvik {

QString reportScope(const ViewEnvironment &environment)
{
    // The history's account key decides the scope. When there is no key, the scope is the literal
    // "demo".
    return environment.sync->storedHistory().accountKey.value_or(QStringLiteral("demo"));
}

MonthlyReportScreenModel::Inputs reportInputs(const ViewEnvironment &environment)
{
    // sync is dereferenced without a check, so the environment must provide it.
    const VurSyncService *sync = environment.sync;
    MonthlyReportScreenModel::Inputs inputs;
    inputs.transactions = sync->transactions();
    inputs.categories = sync->categories();
    inputs.subscriptions = sync->subscriptionEntries();
    inputs.ownAccounts = sync->transferAccounts();
    inputs.account = sync->account();
    inputs.coverage = sync->historyCoverage();
    inputs.lastSuccess = sync->lastSuccess();
    inputs.scope = reportScope(environment);
    // accountLabel and activeAccountID stay at their defaults when there is no registry or no
    // active account.
    if (VurAccountRegistry *registry = environment.accountRegistry()) {
        if (const std::optional<LocalVurAccount> active = registry->active()) {
            inputs.accountLabel = active->label;
            inputs.activeAccountID = active->id;
        }
    }
    return inputs;
}

void followReportInputs(const ViewEnvironment &environment, RefreshWhenShown *gate)
{
    VurSyncService *sync = environment.sync;
    // Seven sync signals all go to the same request slot, so a change to any input only asks the
    // gate for a refresh.
    for (auto signal : {&VurSyncService::transactionsChanged, &VurSyncService::categoriesChanged,
                        &VurSyncService::subscriptionValuesChanged, &VurSyncService::historyCoverageChanged,
                        &VurSyncService::lastSuccessChanged, &VurSyncService::storedHistoryChanged,
                        &VurSyncService::accountChanged})
        QObject::connect(sync, signal, gate, &RefreshWhenShown::request);
    // Transfer exclusions are optional. Without them, nothing is connected for exclusion changes.
    if (environment.transferExclusions)
        QObject::connect(environment.transferExclusions, &TransferExclusions::entriesChanged, gate,
                         &RefreshWhenShown::request);
    if (VurAccountRegistry *registry = environment.accountRegistry()) {
        // Switching the active account and changing the registry document both request a refresh,
        // since the label and the active ID come from there.
        QObject::connect(registry, &VurAccountRegistry::activeChanged, gate, &RefreshWhenShown::request);
        QObject::connect(registry, &VurAccountRegistry::documentChanged, gate, &RefreshWhenShown::request);
    }
}

} // namespace zorvik
