#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"

#include <QList>

namespace zorvik {

// One decoded download.
struct VurStatement {
    VurAccount account;
    QList<VurTransaction> transactions; // in the bank's order
    bool hasServerBookmark = false;     // a later "last" request can continue from it
};

} // namespace zorvik
