#pragma once

#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/movements/movement_results_summary.h"
#include "core/tax/reserve_month.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

class TransferExclusionSet;

// A month set against the month before: totals per currency, the change of every
// category and the services and counterparties behind the change of spending, with the
// sentence that says which days are compared. Pure.
struct PeriodComparison {
    struct Change {
        QString id;
        QString title;
        QString currency;
        CategoryKind kind = CategoryKind::expense;
        Decimal previous; // never negative
        Decimal current;  // never negative
        std::optional<QString> categoryID;

        Decimal change() const { return current - previous; }
        friend bool operator==(const Change &, const Change &) = default;
    };

    DateInterval currentInterval;
    DateInterval previousInterval;
    QString explanation;
    bool hasCoverage = false;
    QList<Change> categories; // by currency, larger change first, then id
    QList<Change> drivers;    // the same order; unchanged ones left out
    QList<MovementResultsSummary> currentTotals;
    QList<MovementResultsSummary> previousTotals;

    static PeriodComparison make(const ReserveMonth &month, const QList<VurTransaction> &transactions,
                                 const QList<CategoryValue> &categories, const TransferExclusionSet &exclusions,
                                 const std::optional<VurDateRange> &coverage, Instant now, bool equalDayCount);

    // Income then expense total of every currency on either side, by code.
    QList<Change> totalChanges() const;

    // Currency code, then the larger size of change, then id.
    static bool ordered(const Change &a, const Change &b);

    friend bool operator==(const PeriodComparison &, const PeriodComparison &) = default;
};

} // namespace zorvik
