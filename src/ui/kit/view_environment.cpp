#include "ui/kit/view_environment.h"

#include "core/accounts/vur_accounts_model.h"

namespace zorvik {

VurAccountRegistry *ViewEnvironment::accountRegistry() const
{
    return accounts ? accounts->registry() : nullptr;
}

} // namespace zorvik
