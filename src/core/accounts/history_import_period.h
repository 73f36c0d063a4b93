#pragma once

#include "core/bank/vur_date_range.h"
#include "foundation/instant.h"

#include <QString>
#include <array>
#include <optional>

namespace zorvik {

class SettingsStore;

// How far back a history import reaches; the raw value is the number of months.
enum class HistoryImportPeriod { threeMonths = 3, sixMonths = 6, twelveMonths = 12 };

namespace HistoryImportPeriods {

inline constexpr std::array<HistoryImportPeriod, 3> all{HistoryImportPeriod::threeMonths,
                                                       HistoryImportPeriod::sixMonths,
                                                       HistoryImportPeriod::twelveMonths};

inline constexpr int rawValue(HistoryImportPeriod period) { return int(period); }
// Exactly 3, 6 or 12; anything else is no period.
std::optional<HistoryImportPeriod> fromRawValue(int months);
// A stored month count as the import sheet reads it: anything but 6 or 12 is three months.
HistoryImportPeriod fromStored(int months);
QString title(HistoryImportPeriod period);
// The user's last chosen month count; 3 when none is stored or it cannot be read.
inline const QString storedMonthsKey = QStringLiteral("zorvik.historyImport.months");
int storedMonths(const SettingsStore *settings);
// From the start of the Prague day of `now`, moved back by the period's months (the day
// clamped to the shorter month), to that same day start: today is included.
VurDateRange range(HistoryImportPeriod period, Instant now);

} // namespace HistoryImportPeriods

} // namespace zorvik
