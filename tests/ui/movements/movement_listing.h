#pragma once

// A browser listing given movements as they are, for the widgets that read its lists.
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/transfers/transfer_exclusion_set.h"

namespace zorvik::movementtest {

inline void listAsGiven(MovementBrowser &browser, const QList<VurTransaction> &movements)
{
    MovementFilter everything;
    everything.usesDates = false;
    browser.update(movements, {}, TransferExclusionSet(), everything, {}, {}, std::nullopt, {});
}

} // namespace zorvik::movementtest
