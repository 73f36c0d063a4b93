#pragma once

#include <QUuid>
#include <optional>

namespace zorvik {

class VurAccountsModel;

// The id of the active local account; none without accounts, a registry or an active one.
std::optional<QUuid> activeAccountID(const VurAccountsModel *accounts);

} // namespace zorvik
