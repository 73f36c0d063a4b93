// The report screens make their figures from the whole history each time an input
// changes. 100 000 movements over ten years with splits and own transfers, newest first as
// the service holds them, and 40 subscription entries. Targets (medians):
// MonthlyReport::make <= 40 ms, AnnualReport::make <= 300 ms, PeriodComparison::make
// <= 40 ms, MonthlyReportCSV::data of a 2 000-movement month <= 30 ms, IOExportBuilder::rows
// of a year's period <= 30 ms, IOExportBuilder csv and json of 2 000 rows <= 20 ms each.
#include "bench_timing.h"
#include "core/bank/vur_account.h"
#include "core/reports/annual_report.h"
#include "core/reports/io_export_builder.h"
#include "core/reports/monthly_report.h"
#include "core/reports/monthly_report_csv.h"
#include "core/reports/period_comparison.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/prague_calendar.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace zorvik;

namespace {

// This scope is used both for the subscription ids in entries() and for the report calls. That
// lets the report match the entries to movements.
const QString scope = QStringLiteral("bench-scope");
// The contra accounts 19-123456 and 19-123457 at bank 0800 correspond to these two IBANs.
const QStringList ownIBANs{QStringLiteral("CZ4308000000190000123456"), QStringLiteral("CZ1608000000190000123457")};
// "salary" must stay last. movement() uses last() as the income category, and at(i % 4) picks only
// among the four expense ids.
const QStringList categoryIDs{QStringLiteral("food"), QStringLiteral("home"), QStringLiteral("car"),
                              QStringLiteral("fun"), QStringLiteral("salary")};

QList<CategoryValue> categories()
{
    QList<CategoryValue> list;
    for (const QString &id : categoryIDs) {
        CategoryValue c;
        c.id = id;
        c.name = id;
        c.kind = id == QStringLiteral("salary") ? CategoryKind::income : CategoryKind::expense;
        list.append(c);
    }
    return list;
}

VurTransaction movement(int i, Instant date)
{
    VurTransaction t;
    t.id = QString::number(60000000 + i);
    t.date = date;
    // Every sixth row is income. Every fortieth row, with remainder 7, is in EUR.
    const bool income = i % 6 == 0;
    t.amount = *Decimal::parse(income ? QStringLiteral("%1.%2").arg(900 + i % 5000).arg(i % 100)
                                      : QStringLiteral("-%1.%2").arg(40 + i % 3000).arg(i % 100));
    t.currency = i % 40 == 7 ? QStringLiteral("EUR") : QStringLiteral("CZK");
    t.counterpart = QStringLiteral("Obchod %1").arg(i % 300);
    t.categoryID = income ? categoryIDs.last() : categoryIDs.at(i % 4);
    // Every 25th row goes to an own account, alternating by parity: i = 0 uses 19-123456 and i =
    // 25 uses 19-123457. This includes some incomes, such as i = 150.
    if (i % 25 == 0) {
        t.contraAccount = QStringLiteral("19-%1").arg(123456 + i % 2);
        t.contraBankCode = QStringLiteral("0800");
    }
    // Every seventeenth expense is split into food and home. The first part is half rounded
    // half-even, and the second takes the rest, so the parts sum exactly. For example, i = 17
    // gives 57.17, split into 28.58 and 28.59.
    if (!income && i % 17 == 0) {
        const Decimal whole = t.amount.abs();
        const Decimal half = (whole / Decimal::fromInt(2)).rounded(2, RoundingMode::HalfEven);
        // The split keeps the signed amount as its original, while the parts are positive.
        t.split = MovementSplit{t.amount, t.currency, {{categoryIDs.at(0), half}, {categoryIDs.at(1), whole - half}}};
    }
    return t;
}

QList<VurTransaction> movements(int count, Instant first, int days)
{
    QList<VurTransaction> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(movement(i, PragueCalendar::addingDays(first, int(qint64(i) * days / count))));
    std::sort(rows.begin(), rows.end(), [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    return rows;
}

QList<SubscriptionEntry> entries(const QList<VurTransaction> &rows)
{
    QList<SubscriptionEntry> list;
    for (int i = 0; i < 40; ++i) {
        // Rows 1, 8, … 274 are used, so at least 274 rows must exist. Some of them are incomes,
        // which is why the amount's absolute value is taken.
        const VurTransaction &payment = rows.at(i * 7 + 1);
        SubscriptionEntry e;
        e.id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(payment), scope);
        // movement() always sets a counterpart, so dereferencing it here holds.
        e.title = *payment.counterpart;
        e.currency = payment.currency;
        e.lastAmount = payment.amount.abs();
        // Indexes divisible by three, 14 of the 40, are marked Automatic. The other 26 are
        // Confirmed.
        e.decision = i % 3 ? SubscriptionDecision::Confirmed : SubscriptionDecision::Automatic;
        list.append(e);
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    const Instant first = *PragueCalendar::dayStart(2016, 6, 1);
    const int days = 10 * 365;
    const QList<VurTransaction> rows = movements(bench::sized(100000), first, days);
    const QList<SubscriptionEntry> services = entries(rows);
    const QList<CategoryValue> list = categories();
    const TransferExclusionSet exclusions(ownIBANs, std::nullopt);
    const Instant now = PragueCalendar::addingDays(first, days).addingSeconds(12 * 3600.0);
    // Coverage ends at the start of now's day, not at now itself.
    const std::optional<VurDateRange> coverage = VurDateRange(first, PragueCalendar::startOfDay(now));
    // The previous month is a completed one, unlike the current month.
    const ReserveMonth month = ReserveMonth(now).shifted(-1);

    MonthlyReport report;
    const bench::Timing monthly = bench::median(21, [&] {
        report = MonthlyReport::make(month, QStringLiteral("Firma"), rows, list, services, scope, exclusions, coverage,
                                     std::nullopt, now);
    });
    bench::line("MonthlyReport::make", monthly,
                QStringLiteral("target <= 40 ms; %1 movements, %2 categories, %3 services")
                    .arg(report.transactions.size())
                    .arg(report.categories.size())
                    .arg(report.services.size()));

    PeriodComparison comparison;
    const bench::Timing compared = bench::median(21, [&] {
        comparison = PeriodComparison::make(month, rows, list, exclusions, coverage, now, true);
    });
    bench::line("PeriodComparison::make", compared,
                QStringLiteral("target <= 40 ms; %1 category rows, %2 drivers")
                    .arg(comparison.categories.size())
                    .arg(comparison.drivers.size()));

    // A busy month: 2 000 movements of one month.
    QList<VurTransaction> busy;
    const Instant busyStart = month.start();
    for (int i = 0; i < 2000; ++i)
        busy.append(movement(i, PragueCalendar::addingDays(busyStart, i % 28)));
    // The report is made once, outside timing, so only the CSV writing is measured.
    const MonthlyReport busyReport = MonthlyReport::make(month, QStringLiteral("Firma"), busy, list, services, scope,
                                                         exclusions, coverage, std::nullopt, now);
    QByteArray csv;
    const bench::Timing written = bench::median(21, [&] { csv = MonthlyReportCSV::data(busyReport); });
    bench::line("MonthlyReportCSV::data", written,
                QStringLiteral("target <= 30 ms; %1 movements, %2 bytes").arg(busyReport.transactions.size()).arg(csv.size()));

    std::optional<AnnualReport> annual;
    // Last year is a full calendar year.
    const int year = PragueCalendar::fields(now).year - 1;
    const bench::Timing yearly = bench::median(11, [&] {
        annual = AnnualReport::make(year, QStringLiteral("Firma"), rows, list, services, scope, exclusions, coverage,
                                    std::nullopt, now);
    });
    bench::line("AnnualReport::make", yearly,
                QStringLiteral("target <= 300 ms; %1 months, %2 services").arg(annual->months.size()).arg(annual->services.size()));
    // The foreign-service export of the last year, with a ticket for every day.
    QMap<QString, CNBDailyRates> tickets;
    // One ticket is made for each day from 366 days before now until now, keyed by its day key.
    // Each carries the same EUR and USD rates per unit.
    for (Instant day = PragueCalendar::addingDays(now, -366); day < now; day = PragueCalendar::addingDays(day, 1)) {
        CNBDailyRates ticket;
        ticket.requestedDate = ticket.rateDate = PragueCalendar::dayKey(day);
        ticket.rates = {{QStringLiteral("EUR"), 1, *Decimal::parse(u"24.325")},
                        {QStringLiteral("USD"), 1, *Decimal::parse(u"22.75")}};
        tickets.insert(ticket.requestedDate, ticket);
    }
    const IOExportBuilder::RateLookup lookup = [&tickets](Instant date) -> std::optional<CNBDailyRates> {
        const auto found = tickets.constFind(PragueCalendar::dayKey(date));
        // Days outside the map give no rates.
        return found == tickets.cend() ? std::nullopt : std::optional(*found);
    };
    const IOExportBuilder::Options yearPeriod{PragueCalendar::addingYears(now, -1), now, true, false};
    QList<IOExportRow> exported;
    const bench::Timing exportRows = bench::median(21, [&] { exported = IOExportBuilder::rows(rows, list, yearPeriod, lookup); });
    bench::line("IOExportBuilder::rows", exportRows,
                QStringLiteral("target <= 30 ms; %1 rows of a year").arg(exported.size()));

    // These 2 000 payments fall within the last 300 days, so the lookup finds a ticket for each.
    // Two of every three are in EUR, and the rest in USD.
    QList<VurTransaction> manyPayments;
    for (int i = 0; i < 2000; ++i) {
        VurTransaction payment = movement(i, PragueCalendar::addingDays(now, -(i % 300)));
        payment.currency = i % 3 ? QStringLiteral("EUR") : QStringLiteral("USD");
        payment.categoryID = QStringLiteral("expense-foreign-service");
        // The amount is forced negative and the split is dropped, so every row is a plain outgoing
        // payment.
        payment.amount = -payment.amount.abs();
        payment.split.reset();
        manyPayments.append(payment);
    }
    // The rows are built once. Only the CSV and JSON writers are timed.
    const QList<IOExportRow> twoThousand =
        IOExportBuilder::rows(manyPayments, list,
                              {PragueCalendar::addingYears(now, -1), now, true, true}, lookup);
    QByteArray exportCSV;
    const bench::Timing csvTiming = bench::median(21, [&] { exportCSV = IOExportBuilder::csv(twoThousand); });
    bench::line("IOExportBuilder::csv", csvTiming,
                QStringLiteral("target <= 20 ms; %1 rows, %2 bytes").arg(twoThousand.size()).arg(exportCSV.size()));
    std::optional<QByteArray> exportJSON;
    const bench::Timing jsonTiming = bench::median(21, [&] { exportJSON = IOExportBuilder::json(twoThousand); });
    bench::line("IOExportBuilder::json", jsonTiming,
                QStringLiteral("target <= 20 ms; %1 rows, %2 bytes").arg(twoThousand.size()).arg(exportJSON ? exportJSON->size() : 0));

    std::printf("MonthlyReport::make median %.2f ms\n", monthly.wall);
    std::printf("PeriodComparison::make median %.2f ms\n", compared.wall);
    std::printf("MonthlyReportCSV::data median %.2f ms\n", written.wall);
    std::printf("AnnualReport::make median %.2f ms\n", yearly.wall);
    std::printf("IOExportBuilder::rows median %.2f ms\n", exportRows.wall);
    std::printf("IOExportBuilder::csv median %.2f ms\n", csvTiming.wall);
    std::printf("IOExportBuilder::json median %.2f ms\n", jsonTiming.wall);
    return 0;
}
