#pragma once

#include "core/categories/category_value.h"
#include "core/movements/movement_filter.h"
#include "foundation/decimal.h"

#include <QList>
#include <QString>
#include <map>

namespace zorvik {

class TransferExclusionSet;
struct CategoryValue;
struct VurTransaction;

// Income, expenses and own-account transfers of a list of movements, in one currency.
struct MovementResultsSummary {
    QString currency;
    Decimal income;    // never negative
    Decimal expenses;  // magnitude, never negative
    Decimal transfers; // magnitude, never negative

    // One entry per currency that occurs (also for a zero contribution), sorted by
    // code; NaN amounts are left out. Only the part of each movement that meets
    // `category` contributes.
    static QList<MovementResultsSummary> make(const QList<VurTransaction> &rows,
                                              const TransferExclusionSet &exclusions,
                                              const MovementFilter::Category &category,
                                              const QList<CategoryValue> &categories);

    friend bool operator==(const MovementResultsSummary &, const MovementResultsSummary &) = default;
};

// The summaries gathered one movement at a time, for callers that know each
// movement's contribution already.
class MovementTotals {
public:
    void add(const QString &currency, const Decimal &contribution, bool isTransfer);
    // Adds what `other` gathered.
    void add(const MovementTotals &other);
    // Adds the sums of one currency gathered elsewhere.
    void add(const MovementResultsSummary &sums);
    // Adds one movement's contribution to the sums of its currency.
    static void add(MovementResultsSummary &sums, const Decimal &contribution, bool isTransfer);
    // One entry per currency added, sorted by code.
    QList<MovementResultsSummary> result() const;

private:
    // std::map keeps the codes in code-point order.
    std::map<QString, MovementResultsSummary> m_byCurrency;
};

} // namespace zorvik
