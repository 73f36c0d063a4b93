#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// The CZK value of a foreign-currency bank movement, for the export of payments: only the
// ticket asked for the movement's own day is used, and the result is rounded to hundredths.
class ForeignAmountConverter {
public:
    ForeignAmountConverter() = delete;

    struct Conversion {
        Decimal amountCZK;
        Decimal cnbRate;
        qint64 cnbAmount = 1;
        QString cnbRateDate;
        friend bool operator==(const Conversion &, const Conversion &) = default;
    };

    static std::optional<Conversion> convert(const Decimal &amount, const QString &currency, Instant date,
                                             const std::optional<CNBDailyRates> &packet);
};

} // namespace zorvik
