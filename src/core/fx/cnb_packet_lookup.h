#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/instant.h"

#include <QMap>
#include <QString>
#include <optional>

namespace zorvik {

// The ticket of a day among tickets keyed by their requested day: the day's own, else a
// stored ticket printed on that day (asked for a later day). A plain function over a copy,
// so work off the main thread finds tickets as the rate cache does.
std::optional<CNBDailyRates> cnbPacket(const QMap<QString, CNBDailyRates> &packets, Instant date);

} // namespace zorvik
