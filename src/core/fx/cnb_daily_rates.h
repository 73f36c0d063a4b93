#pragma once

#include "core/fx/cnb_rate.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One daily ČNB ticket as the application keeps it: asked for `requestedDate`, printed
// with `rateDate` (never later), both Prague day keys "yyyy-MM-dd".
struct CNBDailyRates {
    QString requestedDate;
    QString rateDate;
    QList<CNBRate> rates;
    Instant fetchedAt;

    friend bool operator==(const CNBDailyRates &, const CNBDailyRates &) = default;

    // Keys "requestedDate", "rateDate", "rates" ("code", "amount", "rate"), "fetchedAt".
    JsonValue toJson() const;
    // Any values of the right JSON types; unknown keys are ignored. Nothing more is
    // checked here: the stores validate what they read back.
    static std::optional<CNBDailyRates> fromJson(const JsonValue &value);
};

} // namespace zorvik
