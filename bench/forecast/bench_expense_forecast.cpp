// The 90-day forecast of a busy account: 200 recurring expenses (a quarter of them weekly,
// first due dates reaching back to 1990) and 50 confirmed subscriptions. It is made again
// after every change of the plans or the subscriptions; its median should stay under 5 ms.
// The cost of one month step is printed for comparison.
#include "bench_timing.h"
#include "core/forecast/expense_forecast.h"
#include "core/forecast/recurring_expense.h"
#include "core/subscriptions/subscription_entry.h"
#include "foundation/prague_calendar.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

namespace {

const ExpenseFrequency frequencies[] = {ExpenseFrequency::weekly, ExpenseFrequency::monthly,
                                        ExpenseFrequency::quarterly, ExpenseFrequency::yearly};

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    const Instant now = *PragueCalendar::dayStart(2026, 6, 14);
    const Instant since1990 = *PragueCalendar::dayStart(1990, 1, 1);
    const int spanDays = PragueCalendar::daysBetween(since1990, now);

    QList<RecurringExpense> plans;
    for (int i = 0; i < 200; ++i) {
        RecurringExpense plan;
        plan.id = QUuid::createUuid();
        plan.title = QStringLiteral("Náklad %1").arg(i);
        plan.amount = Decimal::fromInt(100 + i);
        plan.currency = i % 7 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
        plan.frequency = frequencies[i % 4];
        // Spread from 1990 up to a few months ahead of today.
        plan.firstDue = PragueCalendar::addingDays(since1990, (spanDays + 120) * i / 199);
        plans.append(plan);
    }
    QList<SubscriptionEntry> subscriptions;
    for (int i = 0; i < 50; ++i) {
        SubscriptionEntry entry;
        entry.id = QString(64, QLatin1Char("0123456789abcdef"[i % 16]));
        entry.title = QStringLiteral("Služba %1").arg(i);
        entry.lastAmount = Decimal::fromInt(99 + i);
        entry.currency = QStringLiteral("CZK");
        entry.lastCharge = PragueCalendar::addingDays(now, -(i % 40));
        entry.decision = SubscriptionDecision::Confirmed;
        entry.cadence = i % 5 == 0 ? SubscriptionCadence::Yearly : SubscriptionCadence::Monthly;
        subscriptions.append(entry);
    }

    qsizetype occurrences = 0;
    const bench::Timing make = bench::median(31, [&] {
        occurrences = ExpenseForecast::make(subscriptions, plans, 90, now).occurrences.size();
    });
    bench::line("ExpenseForecast::make", make, QStringLiteral("target: 5 ms"));
    Instant sink;
    const bench::Timing months = bench::median(31, [&] {
        for (int k = 0; k < 1000; ++k)
            sink = PragueCalendar::addingMonths(now, k % 96);
    });
    bench::line("addingMonths x 1000", months, QString());
    std::printf("(%lld occurrences, %s)\n", qlonglong(occurrences), qPrintable(PragueCalendar::dayKey(sink)));
    return 0;
}
