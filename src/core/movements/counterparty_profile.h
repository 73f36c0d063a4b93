#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_results_summary.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <array>
#include <optional>

namespace zorvik {

class TransferExclusionSet;

// One counterparty's movements, totals and monthly history over a chosen period that
// ends today. Computed on demand, never stored.
struct CounterpartyProfile {
    // The raw value is the number of calendar months, the current one included.
    enum class Period { month = 1, quarter = 3, year = 12 };
    static constexpr std::array<Period, 3> allPeriods{Period::month, Period::quarter, Period::year};

    struct Month {
        Instant start;    // first instant of the Prague month
        Decimal income;   // never negative
        Decimal expenses; // magnitude, never negative

        friend bool operator==(const Month &, const Month &) = default;
    };

    CounterpartyIdentity identity;
    DateInterval interval;                  // [first month's start, midnight after today)
    QList<VurTransaction> rows;             // every currency, own transfers too; newest first
    QList<MovementResultsSummary> totals;   // per currency
    QList<Month> history;                   // one per month of the period, oldest first

    // `currency` chooses the history's movements only; own transfers are left out of it.
    static CounterpartyProfile make(const VurTransaction &movement, const QList<VurTransaction> &movements,
                                    Period period, const QString &currency, const TransferExclusionSet &exclusions,
                                    Instant now);

    static QString title(Period period);
    static std::optional<Period> periodFromRaw(int months);
};

} // namespace zorvik
