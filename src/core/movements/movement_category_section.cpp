/*
 * Decides which category-card buttons the detail pane offers for a movement and whether the split
 * button can be pressed, from its split and manual-category flags.
 */
#include "core/movements/movement_category_section.h"

namespace zorvik::MovementCategorySection {

bool offersRuleReapply(const VurTransaction &movement)
{
    return movement.isManualCategory && !movement.split;
}

QString splitButtonTitle(const VurTransaction &movement)
{
    return movement.split ? editSplitTitle : splitTitle;
}

bool splitButtonEnabled(const VurTransaction &movement, bool localStoreAvailable, bool isSyncRunning,
                        bool isOwnTransfer)
{
    // A zero amount disables both splitting and editing an existing split.
    if (!localStoreAvailable || isSyncRunning || movement.amount.isZero())
        return false;
    return movement.split || !isOwnTransfer;
}

} // namespace zorvik::MovementCategorySection
