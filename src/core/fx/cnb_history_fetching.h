#pragma once

#include "core/fx/cnb_year_rates.h"
#include "foundation/cancellation_token.h"

#include <QCoroTask>

namespace zorvik {

// The source of ČNB year files. Errors: CNBError, or OperationCancelled when `cancel`
// was cancelled.
class CNBHistoryFetching {
public:
    virtual ~CNBHistoryFetching() = default;
    virtual QCoro::Task<CNBYearRates> fetch(qint64 year, CancellationToken cancel = {}) = 0;
};

} // namespace zorvik
