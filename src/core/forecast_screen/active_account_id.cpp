/*
 * Resolves the active local account's id through the accounts model and its registry, and yields
 * no value when any link in that chain is missing.
 */
#include "core/forecast_screen/active_account_id.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"

namespace zorvik {

std::optional<QUuid> activeAccountID(const VurAccountsModel *accounts)
{
    const VurAccountRegistry *registry = accounts ? accounts->registry() : nullptr;
    const std::optional<LocalVurAccount> active = registry ? registry->active() : std::nullopt;
    return active ? std::optional<QUuid>(active->id) : std::nullopt;
}

} // namespace zorvik
