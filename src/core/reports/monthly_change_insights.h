#pragma once

#include "core/reports/period_comparison.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// What changed in a month against the month before, in short sentences per currency and
// direction with the categories that moved the same way; or why nothing sound can be said.
struct MonthlyChangeInsights {
    static constexpr int maximumContributions = 3;

    struct Insight {
        PeriodComparison::Change total;
        QList<PeriodComparison::Change> contributions;

        const QString &id() const { return total.id; }
        // "Výdaje v CZK vzrostly o 1 200,00 Kč."
        QString sentence() const;
    };

    PeriodComparison comparison;
    QList<Insight> insights; // empty exactly when there is a reason
    std::optional<QString> unavailableReason;

    // Compares the first equal days of the month and the month before.
    static MonthlyChangeInsights make(const ReserveMonth &month, const QList<VurTransaction> &transactions,
                                      const QList<CategoryValue> &categories, const TransferExclusionSet &exclusions,
                                      const std::optional<VurDateRange> &coverage, Instant now);
};

} // namespace zorvik
