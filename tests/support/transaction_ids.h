#pragma once

#include "core/bank/vur_transaction.h"

#include <QList>
#include <QStringList>

namespace zorvik {

// The movements' ids, sorted, for comparing what two lists hold.
inline QStringList sortedTransactionIDs(const QList<VurTransaction> &transactions)
{
    QStringList ids;
    for (const VurTransaction &t : transactions)
        ids.append(t.id);
    ids.sort();
    return ids;
}

} // namespace zorvik
