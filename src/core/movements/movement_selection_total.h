#pragma once

#include "foundation/decimal.h"

#include <QList>
#include <QSet>
#include <QString>

namespace zorvik {

struct VurTransaction;

// The signed sum and number of the selected movements in one currency.
struct MovementSelectionTotal {
    QString currency;
    Decimal amount;
    int count = 0;

    // One entry per currency among the counted movements, sorted by code. A movement
    // counts once per id, with its full amount; NaN amounts are left out.
    static QList<MovementSelectionTotal> make(const QList<VurTransaction> &rows, const QSet<QString> &selectedIDs);

    friend bool operator==(const MovementSelectionTotal &, const MovementSelectionTotal &) = default;
};

} // namespace zorvik
