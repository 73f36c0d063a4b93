// The small operations through which the container connects its models, so that no
// model knows another. Models captured weakly are skipped once they are gone.
#include "app/vur_app_services.h"

#include "core/qr/qr_payee_templates.h"

#include "core/accounts/token_settings_model.h"
#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/sqlite_sync_history_store.h"
#include "core/bank/vur_api_client.h"
#include "core/history/keychain_bookmark_storage.h"
#include "core/history/vur_history_store.h"
#include "core/transfers/transfer_exclusion_error.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/notes/movement_notes_model.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/workspace/account_workspace.h"

#include <QPointer>

namespace zorvik {

namespace {

// A missing item, a locked keychain or any other status: the binding is only a
// shortcut for the next download, so nothing is refused for it.
void deleteBinding(SecretStore &secrets, const QUuid &accountID)
{
    try {
        // The storage is built for this one account just to call remove on it.
        KeychainBookmarkStorage(secrets, accountID).remove();
    } catch (...) {
    }
}

std::optional<LocalVurAccount> activeIn(const VurAccountRegistry *registry)
{
    // A null registry counts as no active account.
    return registry ? registry->active() : std::nullopt;
}

QUuid requireActiveID(const VurAccountRegistry *registry)
{
    const auto active = activeIn(registry);
    // Callers that need an account turn none active into VurAccountError::missingAccount.
    if (!active)
        throw VurAccountError::missingAccount();
    return active->id;
}

} // namespace

void VurAppServices::handLegacyRowsToOwner(VurHistoryStore &store, const VurAccountRegistry &registry)
{
    // Dereferenced unchecked: both callers reach this only once legacyOwnerID is set.
    const QUuid owner = *registry.document().legacyOwnerID;
    std::optional<QString> accountKey;
    // When the owner is not among the accounts, accountKey stays empty and the store's migration
    // gets none.
    for (const LocalVurAccount &account : registry.accounts()) {
        if (account.id == owner) {
            accountKey = account.accountKey;
            break;
        }
    }
    store.migrateLegacyScope(owner, accountKey);
}

VurSyncService::Dependencies VurAppServices::syncDependencies()
{
    // Captured as a raw, possibly null pointer; every callback below reaches it through activeIn
    // or a null check.
    VurAccountRegistry *registry = m_registry.get();
    SecretStore *secrets = m_platform.secrets;

    VurSyncService::Dependencies d;
    d.client = m_client.get();
    d.clock = m_platform.clock;
    d.continuousClock = m_platform.continuousClock;
    d.preferences = m_platform.settings;
    d.synchronousFigures = m_platform.synchronousFigures;
    // Holds its own shared_ptr to the store, so each sync store it makes keeps the history alive;
    // a failed open is rethrown every time it is called.
    d.makeHistory = [history = m_history, error = m_historyError,
                     background = m_platform.readsHistoryInBackground]() -> std::unique_ptr<AbstractSyncHistoryStore> {
        if (!history)
            std::rethrow_exception(error);
        return std::make_unique<SqliteSyncHistoryStore>(history, background);
    };
    d.loadToken = [registry]() -> std::optional<QString> {
        const auto active = activeIn(registry);
        return active ? registry->loadToken(active->id) : std::nullopt;
    };
    d.activeAccount = [registry] { return activeIn(registry); };
    d.activeBookmark = [registry, secrets]() -> std::shared_ptr<VurBookmarkStorage> {
        const auto active = activeIn(registry);
        // With no active account the bookmark lives only in memory, so nothing is written to the
        // keychain.
        if (!active)
            return std::make_shared<MemoryVurBookmarkStorage>();
        return std::make_shared<KeychainBookmarkStorage>(*secrets, active->id);
    };
    // Both this and onSyncedAccount throw missingAccount when no account is active, before
    // touching the registry.
    d.validateAccount = [registry](const VurAccount &info) {
        const QUuid id = requireActiveID(registry);
        registry->validateBinding(id, info);
    };
    d.onSyncedAccount = [registry](const VurAccount &info, std::optional<Instant> at) {
        const QUuid id = requireActiveID(registry);
        registry->bind(id, info, at);
    };
    // The exclusions are captured raw; they are built before buildSync and declared before the
    // service, so they outlive it.
    d.transferAccounts = [transfers = m_transferExclusions.get()] { return transfers->ibans(); };
    // Clears every account's dates and bindings, not only the active one's.
    d.onClearHistory = [registry, secrets] {
        if (!registry)
            return;
        // A failure here leaves every binding in place, in step with the kept dates.
        registry->clearLastSyncDates();
        // Reached only when clearLastSyncDates returned; deleteBinding then drops each binding,
        // ignoring its failures.
        for (const LocalVurAccount &account : registry->accounts())
            deleteBinding(*secrets, account.id);
    };
    return d;
}

void VurAppServices::installTokenChangeHook()
{
    // The hook lives in the token settings, declared before the service and so destroyed after it;
    // the QPointer, which Qt nulls once the service is gone, turns a late call into nothing.
    m_tokenSettings->onTokenChange = [sync = QPointer(m_sync.get())] {
        if (sync)
            sync->resetForTokenChange();
    };
}

void VurAppServices::installAccountChangeHook()
{
    // The registry is captured raw since it outlives the accounts model that holds this hook, the
    // history as a shared_ptr, and the QObject models through QPointers.
    m_accounts->onChange = [registry = m_registry.get(), history = m_history,
                            transfers = QPointer(m_transferExclusions.get()), sync = QPointer(m_sync.get()),
                            tokenSettings = QPointer(m_tokenSettings.get()), notes = QPointer(m_notes.get()),
                            workspace = QPointer(m_workspace.get()), tax = QPointer(m_taxSettings.get()),
                            qrTemplates = QPointer(m_qrTemplates.get())] {
        // The legacy hand-overs repeat on every change while legacyOwnerID is set; their failures
        // never stop the activations below.
        if (registry && registry->document().legacyOwnerID && history) {
            try {
                handLegacyRowsToOwner(*history, *registry);
            } catch (...) {
                // The next change or launch tries again; the switch itself goes on.
            }
        }
        if (registry && registry->document().legacyOwnerID && qrTemplates) {
            try {
                qrTemplates->migrateLegacyScope(*registry->document().legacyOwnerID);
            } catch (...) {
                // As with the history: tried again on the next change or launch.
            }
        }
        // Exclusions and tax settings are scoped before the sync service and token settings
        // activate.
        if (transfers) {
            const auto active = activeIn(registry);
            transfers->activate(active ? std::optional<QUuid>(active->id) : std::nullopt);
        }
        if (tax) {
            const auto active = activeIn(registry);
            tax->activate(active ? std::optional<QUuid>(active->id) : std::nullopt,
                          registry ? registry->document().legacyOwnerID : std::nullopt);
        }
        if (sync)
            sync->activateAccount();
        if (tokenSettings)
            tokenSettings->activateAccount();
        // Last, so the notes and the workspace follow whatever account the others settled on.
        const auto active = activeIn(registry);
        // Read once and shared by the three remaining models, so they all get the same scope.
        const std::optional<QUuid> scope = active ? std::optional<QUuid>(active->id) : std::nullopt;
        if (workspace)
            workspace->activate(scope);
        if (notes)
            notes->activate(scope);
        if (qrTemplates)
            qrTemplates->activate(scope);
    };
}

void VurAppServices::installBeforeRemoveHook()
{
    // Runs before the account is removed, so a running sync stops before its account's data goes.
    m_accounts->beforeRemove = [sync = QPointer(m_sync.get())] {
        if (sync)
            sync->cancelSync();
    };
}

void VurAppServices::installRemoveHook()
{
    m_accounts->onRemove = [secrets = m_platform.secrets, sync = QPointer(m_sync.get()),
                            transfers = QPointer(m_transferExclusions.get()),
                            notes = QPointer(m_notes.get()), workspace = QPointer(m_workspace.get()),
                            qrTemplates = QPointer(m_qrTemplates.get())](
                               const LocalVurAccount &account, bool eraseHistory) {
        // The keychain binding goes on every removal, even when the history is kept.
        deleteBinding(*secrets, account.id);
        if (!eraseHistory)
            return;
        // Each step throws and stops the later ones, so nothing is erased out of order.
        if (sync)
            sync->eraseAccountHistory(account.id);
        if (qrTemplates)
            qrTemplates->clear(account.id);
        if (transfers)
            transfers->clear(account.id);
        if (workspace)
            workspace->clear(account.id);
        if (notes)
            notes->clear(account.id);
    };
}

} // namespace zorvik
