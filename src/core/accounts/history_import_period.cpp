#include "core/accounts/history_import_period.h"

#include "foundation/prague_calendar.h"
#include "platform/settings_store.h"

#include <cmath>

namespace zorvik::HistoryImportPeriods {

std::optional<HistoryImportPeriod> fromRawValue(int months)
{
    for (const HistoryImportPeriod period : all) {
        if (rawValue(period) == months)
            return period;
    }
    return std::nullopt;
}

HistoryImportPeriod fromStored(int months)
{
    switch (months) {
    case 6:
        return HistoryImportPeriod::sixMonths;
    case 12:
        return HistoryImportPeriod::twelveMonths;
    default:
        return HistoryImportPeriod::threeMonths;
    }
}

int storedMonths(const SettingsStore *settings)
{
    const SettingsRead<double> stored = settings ? settings->number(storedMonthsKey) : SettingsRead<double>();
    // A hand-edited value far out of range (or NaN) must not reach the int conversion.
    if (!stored.ok() || !(std::abs(stored.value) < 1e6))
        return rawValue(HistoryImportPeriod::threeMonths);
    return int(stored.value);
}

QString title(HistoryImportPeriod period)
{
    if (period == HistoryImportPeriod::threeMonths)
        return QStringLiteral("3 měsíce");
    return QString::number(rawValue(period)) + QStringLiteral(" měsíců");
}

VurDateRange range(HistoryImportPeriod period, Instant now)
{
    const Instant end = PragueCalendar::startOfDay(now);
    // addingMonths keeps the wall time, so the start is a Prague midnight as well.
    const Instant start = PragueCalendar::addingMonths(end, -rawValue(period));
    return VurDateRange(start, end);
}

} // namespace zorvik::HistoryImportPeriods
