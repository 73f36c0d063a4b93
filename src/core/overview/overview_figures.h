#pragma once

#include "core/bank/vur_transaction.h"
#include "core/categories/category_breakdown.h"
#include "core/overview/cashflow_series.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the overview's period figures are made from: copies, so a worker may use them.
struct OverviewInputs {
    std::optional<VurAccount> account;
    QList<VurTransaction> transactions;
    QList<CategoryValue> categories;
    QStringList transferAccounts;
    DashboardPeriod period = DashboardPeriod::Month;
    Instant now;
};

// The figures of the chosen period that the overview's cards share.
struct OverviewFigures {
    // The stored movements' series, demo when the period has none.
    CashflowSeries history;
    // The series the cash-flow chart draws: the demo one in CZK while `history` is demo.
    CashflowSeries cashflow;
    // The rings of the stored movements; absent while the figures are demo.
    std::optional<CategoryBreakdown> expenses;
    std::optional<CategoryBreakdown> income;

    bool isDemo() const { return history.mode == DashboardDataMode::Demo; }

    static OverviewFigures make(const OverviewInputs &inputs);

    friend bool operator==(const OverviewFigures &, const OverviewFigures &) = default;
};

// The period's money of one kind by category; when no movement of the kind is in a
// category, one "Nezařazeno" slice with all of it in the account currency.
CategoryBreakdown overviewCategoryBreakdown(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                            CategoryKind kind, const QString &currency, const DateInterval &interval);

} // namespace zorvik
