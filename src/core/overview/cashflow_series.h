#pragma once

#include "core/bank/vur_account.h"
#include "core/overview/dashboard_period.h"
#include "core/overview/dashboard_totals.h"
#include "foundation/decimal.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

struct VurTransaction;
class TransferExclusionSet;

// One bar of a series: a Prague day or month.
struct CashflowBucket {
    Instant start;
    Instant end;
    QString label; // "9." or "bře"
    QString title; // "9. března 2026" or "březen 2026"
    DashboardTotals totals;

    friend bool operator==(const CashflowBucket &, const CashflowBucket &) = default;
};

// A period's totals and its day or month buckets, which cover the interval exactly.
struct CashflowSeries {
    DashboardPeriod period = DashboardPeriod::Month;
    DateInterval interval;
    QString currency;
    DashboardDataMode mode = DashboardDataMode::Demo;
    DashboardTotals totals;
    QList<CashflowBucket> buckets;

    // The range text of the interval, " · " and the currency.
    QString subtitle() const;

    // Demo without an account or without one movement or transfer in the account
    // currency. The synced account itself is added to a copy of `exclusions`.
    static CashflowSeries make(const std::optional<VurAccount> &account, const QList<VurTransaction> &transactions,
                               DashboardPeriod period, Instant now, const TransferExclusionSet &exclusions);

    friend bool operator==(const CashflowSeries &, const CashflowSeries &) = default;
};

// The movements dated in the interval that are not own-account transfers, in input order:
// what the category rings of a period count. The interval is tested first, so only the
// period's movements have their counter-account read.
QList<VurTransaction> overviewFinancialRows(const QList<VurTransaction> &transactions, const DateInterval &interval,
                                            const TransferExclusionSet &exclusions);

} // namespace zorvik
