#include "core/fx/cnb_packet_lookup.h"

#include "foundation/prague_calendar.h"

namespace zorvik {

std::optional<CNBDailyRates> cnbPacket(const QMap<QString, CNBDailyRates> &packets, Instant date)
{
    const QString key = PragueCalendar::dayKey(date);
    const auto own = packets.constFind(key);
    if (own != packets.cend())
        return *own;
    // A later day may hold this day's ticket (asked for on Monday morning, dated Friday).
    for (const CNBDailyRates &stored : packets) {
        if (stored.rateDate == key) {
            CNBDailyRates copy = stored;
            copy.requestedDate = key;
            return copy;
        }
    }
    return std::nullopt;
}

} // namespace zorvik
