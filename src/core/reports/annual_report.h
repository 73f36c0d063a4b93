#pragma once

#include "core/reports/monthly_report.h"

#include <QList>
#include <optional>

namespace zorvik {

// One calendar year of the active account: its twelve monthly reports and the year's
// totals, category totals and paid services. Pure; made each time the screen draws.
struct AnnualReport {
    int year = 0;
    QList<MonthlyReport> months; // always twelve, January first
    DateInterval interval;       // up to the end of today; empty for a future year
    QList<MovementResultsSummary> totals;
    QList<MonthlyReport::CategoryTotal> categories;
    QList<MonthlyReport::PaidService> services; // by paid, largest first, then id
    QString coverageMessage;

    // Nothing for a year outside 1900 to 2199.
    static std::optional<AnnualReport> make(int year, const QString &accountLabel,
                                            const QList<VurTransaction> &transactions,
                                            const QList<CategoryValue> &categories,
                                            const QList<SubscriptionEntry> &subscriptions, const QString &scope,
                                            const TransferExclusionSet &exclusions,
                                            const std::optional<VurDateRange> &coverage,
                                            const std::optional<Instant> &lastSuccess, Instant now);

    // What a year picker offers: the current year and the four before it, every year with
    // a movement and the selected one; none after the current year; newest first.
    static QList<int> years(const QList<VurTransaction> &transactions, int selected, Instant now);

    friend bool operator==(const AnnualReport &, const AnnualReport &) = default;
};

} // namespace zorvik
