#pragma once

#include "core/overview/cashflow_series.h"

#include <QList>
#include <QString>

namespace zorvik {

// One month of the demo year; only the shape of the demo bars.
struct DemoMonth {
    int id = 0;
    QString label;
    QString fullMonth;
    double income = 0;
    double expenses = 0;
};

// The theme colour a demo share is drawn in; the interface maps each to its token.
enum class DemoColor { Info, Warning, Expense, Teal, Muted, Income, Cyan, Steel };

// A double as a decimal through its shortest round-trip text, so 66229.00763… keeps the
// digits a person would write; zero for NaN or infinity.
Decimal decimalFromDouble(double value);

// One demo share of a category ring, in whole percent.
struct DemoBreakdown {
    QString id;
    QString title;
    int share = 0;
    DemoColor color = DemoColor::Muted;
};

// The demo totals of a period and the changes the metric cards show beside them.
struct DemoFigures {
    double income = 0;
    double expenses = 0;
    int incomeChange = 0;
    int expensesChange = 0;
    int differenceChange = 0;
};

// The demonstration figures shown, always marked, while a period holds no stored movement.
namespace DemoDashboardData {

const QList<DemoMonth> &annual();
const QList<DemoBreakdown> &expenses();
const QList<DemoBreakdown> &sources();
DemoFigures figures(DashboardPeriod period);

// A demo series becomes the period's demo figures in CZK, spread over its buckets in the
// shape of the demo year; a live series comes back unchanged.
CashflowSeries cashflow(const CashflowSeries &series);

// Whole crowns with the cs_CZ grouping, then " Kč".
QString crowns(double amount);

} // namespace DemoDashboardData

} // namespace zorvik
