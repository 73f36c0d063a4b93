#pragma once

#include "core/overview/overview_layout.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <functional>

class QWidget;

namespace zorvik {

struct OverviewFigures;
struct VurAccount;

// What a card of the overview is built from.
struct OverviewCardContext {
    const ViewEnvironment &environment;
    const VurAccount &account;
    // Every stored movement of the account, not only the period's.
    qsizetype transactionCount = 0;
    const OverviewFigures &figures;
};

// How the overview builds one kind of card. A card that follows the chosen period is
// built anew with each period's figures; the others once per layout.
struct OverviewCardFactory {
    std::function<QWidget *(const OverviewCardContext &context)> make;
    bool followsPeriod = false;
};

using OverviewCardFactories = QHash<OverviewCard, OverviewCardFactory>;

} // namespace zorvik
