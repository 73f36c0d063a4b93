/*
 * Holds the fixed demonstration data of the overview and turns a demo cashflow series into demo
 * figures. The static tables are built on first call and returned by reference. cashflow replaces
 * a demo series' currency and totals with the period's demo figures and splits them over the
 * buckets in proportion to the demo year's monthly incomes and expenses, cycling through the
 * twelve months when there are more buckets. decimalFromDouble turns each resulting double into a
 * Decimal.
 */
#include "core/overview/demo_dashboard_data.h"

#include "foundation/money_format.h"

#include <QLocale>

namespace zorvik {

Decimal decimalFromDouble(double value)
{
    // Any text Decimal::parse rejects falls back to a default Decimal.
    return Decimal::parse(QString::number(value, 'g', QLocale::FloatingPointShortest)).value_or(Decimal());
}

} // namespace zorvik

namespace zorvik::DemoDashboardData {

const QList<DemoMonth> &annual()
{
    static const QList<DemoMonth> months{
        {0, QStringLiteral("Lis"), QStringLiteral("listopad 2025"), 18000, 9200},
        {1, QStringLiteral("Pro"), QStringLiteral("prosinec 2025"), 24000, 12300},
        {2, QStringLiteral("Led"), QStringLiteral("leden 2026"), 23500, 10800},
        {3, QStringLiteral("Úno"), QStringLiteral("únor 2026"), 33500, 13400},
        {4, QStringLiteral("Bře"), QStringLiteral("březen 2026"), 34900, 14100},
        {5, QStringLiteral("Dub"), QStringLiteral("duben 2026"), 44500, 17200},
        {6, QStringLiteral("Kvě"), QStringLiteral("květen 2026"), 45300, 16600},
        {7, QStringLiteral("Čvn"), QStringLiteral("červen 2026"), 60100, 19500},
        {8, QStringLiteral("Čvc"), QStringLiteral("červenec 2026"), 66400, 20400},
        {9, QStringLiteral("Srp"), QStringLiteral("srpen 2026"), 74100, 23500},
        {10, QStringLiteral("Zář"), QStringLiteral("září 2026"), 80500, 26800},
        {11, QStringLiteral("Říj"), QStringLiteral("říjen 2026"), 86400, 31750},
    };
    return months;
}

const QList<DemoBreakdown> &expenses()
{
    static const QList<DemoBreakdown> shares{
        {QStringLiteral("ai"), QStringLiteral("AI předplatné"), 31, DemoColor::Info},
        {QStringLiteral("ads"), QStringLiteral("Reklama"), 24, DemoColor::Warning},
        {QStringLiteral("tax"), QStringLiteral("Daně a odvody"), 22, DemoColor::Expense},
        {QStringLiteral("accountant"), QStringLiteral("Účetní"), 11, DemoColor::Teal},
        {QStringLiteral("hosting"), QStringLiteral("Domény a hosting"), 7, DemoColor::Info},
        {QStringLiteral("development"), QStringLiteral("Apple a vývoj"), 5, DemoColor::Muted},
    };
    return shares;
}

const QList<DemoBreakdown> &sources()
{
    static const QList<DemoBreakdown> shares{
        {QStringLiteral("apple"), QStringLiteral("Apple"), 56, DemoColor::Income},
        {QStringLiteral("stripe"), QStringLiteral("Stripe"), 28, DemoColor::Cyan},
        {QStringLiteral("affiliate"), QStringLiteral("Affiliate"), 16, DemoColor::Info},
    };
    return shares;
}

DemoFigures figures(DashboardPeriod period)
{
    switch (period) {
    case DashboardPeriod::Week:
        return {21600, 7900, 8, 2, 12};
    case DashboardPeriod::Month:
        return {86400, 31750, 12, 4, 17};
    case DashboardPeriod::Quarter:
        return {241000, 82050, 18, 6, 24};
    case DashboardPeriod::Year:
        return {691200, 254500, 21, 9, 29};
    }
    Q_UNREACHABLE();
    return {};
}

CashflowSeries cashflow(const CashflowSeries &series)
{
    // Works on a copy, so the caller's series is never changed and a live one is returned as
    // given.
    CashflowSeries demo = series;
    if (demo.mode != DashboardDataMode::Demo)
        return demo;
    demo.currency = QStringLiteral("CZK");
    const DemoFigures f = figures(demo.period);
    // Resetting the totals clears the counts and transfers, leaving only the demo income and
    // expenses.
    demo.totals = DashboardTotals{};
    demo.totals.income = decimalFromDouble(f.income);
    demo.totals.expenses = decimalFromDouble(f.expenses);

    const QList<DemoMonth> &months = annual();
    // The weights are summed over the same cycled months the buckets use, so the bucket shares add
    // back to the period totals up to rounding; with no buckets neither loop runs and nothing is
    // divided.
    double sumIncome = 0;
    double sumExpenses = 0;
    for (qsizetype i = 0; i < demo.buckets.size(); ++i) {
        sumIncome += months[i % months.size()].income;
        sumExpenses += months[i % months.size()].expenses;
    }
    for (qsizetype i = 0; i < demo.buckets.size(); ++i) {
        // For a quarter's three buckets the income weights are 18000 + 24000 + 23500 = 65500, so
        // the first bar gets 241000 * 18000 / 65500 ≈ 66229.0076.
        const DemoMonth &m = months[i % months.size()];
        DashboardTotals &totals = demo.buckets[i].totals;
        totals = DashboardTotals{};
        totals.income = decimalFromDouble(f.income * m.income / sumIncome);
        totals.expenses = decimalFromDouble(f.expenses * m.expenses / sumExpenses);
    }
    return demo;
}

QString crowns(double amount)
{
    return formatDecimalNumber(decimalFromDouble(amount), 0, 0) + QStringLiteral(" Kč");
}

} // namespace zorvik::DemoDashboardData
