#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/movement_split.h"
#include "foundation/instant.h"

#include <QList>
#include <optional>

namespace zorvik {

class TransferExclusionSet;

// The split of the latest earlier payment to the same counterparty, offered again
// for a new payment and rescaled to its amount.
struct MovementSplitTemplate {
    VurTransaction source;

    // Only the newest candidate is tried: when it cannot be rescaled there is no template.
    static std::optional<MovementSplitTemplate> previous(const VurTransaction &target,
                                                         const QList<VurTransaction> &rows,
                                                         const QList<CategoryValue> &categories,
                                                         const TransferExclusionSet &exclusions, Instant now);

    // The source's parts rescaled to |target| (the last part takes the remainder), then
    // validated; throws MovementSplitError.
    MovementSplit applying(const VurTransaction &target, const QList<CategoryValue> &categories) const;

    friend bool operator==(const MovementSplitTemplate &, const MovementSplitTemplate &) = default;
};

} // namespace zorvik
