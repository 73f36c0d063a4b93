#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/cancellation_token.h"

#include <QCoroTask>

namespace zorvik {

// The source of daily ČNB tickets. Errors: CNBError, or OperationCancelled when
// `cancel` was cancelled.
class CNBFetching {
public:
    virtual ~CNBFetching() = default;
    // The ticket for the Prague day of `day`.
    virtual QCoro::Task<CNBDailyRates> fetch(Instant day, CancellationToken cancel = {}) = 0;
};

} // namespace zorvik
