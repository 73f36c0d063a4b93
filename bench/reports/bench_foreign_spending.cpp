// The foreign-spending card makes a month's figures and its month choices whenever an
// input changes. 100 000 movements over ten years, newest first as the service holds
// them, 3 % in EUR, USD or CHF, some to own accounts; 40 subscription entries.
// Target: ForeignCurrencySpending::make plus the month choices <= 30 ms (median).
#include "bench_timing.h"
#include "core/reports/foreign_spending_card_view.h"
#include "foundation/prague_calendar.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace zorvik;

namespace {

// Passed as the own accounts. The movements below give every twentieth one a counter-account at
// bank 0800.
const QStringList ownIBANs{QStringLiteral("CZ4308000000190000123456"), QStringLiteral("CZ1608000000190000123457")};
// Picked with i % 3 for the 3 % of movements where i % 100 is 0, 1 or 2: i = 0 gives EUR, i = 100
// gives USD.
const QStringList foreignCodes{QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("CHF")};

// Dates rise evenly from first over days. The product i * days is taken in 64 bits so it does not
// overflow int at larger counts.
QList<VurTransaction> movements(int count, Instant first, int days)
{
    QList<VurTransaction> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(50000000 + i);
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count));
        // Every fifth movement is income from 900 to 5 899 and the rest spending from 4 to 303,
        // with i % 100 after the point: i = 5 gives 905.5, i = 7 gives -11.7.
        t.amount = *Decimal::parse(i % 5 == 0 ? QStringLiteral("%1.%2").arg(900 + i % 5000).arg(i % 100)
                                              : QStringLiteral("-%1.%2").arg(4 + i % 300).arg(i % 100));
        t.currency = i % 100 < 3 ? foreignCodes.at(i % 3) : QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Obchod %1").arg(i % 300);
        if (i % 20 == 0) {
            t.contraAccount = QStringLiteral("19-%1").arg(123456 + i % 4);
            t.contraBankCode = QStringLiteral("0800");
        }
        rows.append(t);
    }
    // Generated oldest first, then sorted newest first. About 27 movements share each day, and
    // std::sort leaves their order unspecified.
    std::sort(rows.begin(), rows.end(), [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    return rows;
}

QList<SubscriptionEntry> entries(int count)
{
    QList<SubscriptionEntry> list;
    for (int i = 0; i < count; ++i) {
        SubscriptionEntry e;
        // The index as 64 zero-padded hex digits, so i = 10 ends in "0a".
        e.id = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
        e.title = QStringLiteral("Služba %1").arg(i);
        e.lastAmount = Decimal::fromInt(5 + i);
        e.currency = i % 2 ? QStringLiteral("EUR") : QStringLiteral("CZK");
        // Automatic when i is divisible by 3 and yearly when i is divisible by 4; otherwise
        // confirmed and monthly.
        e.decision = i % 3 ? SubscriptionDecision::Confirmed : SubscriptionDecision::Automatic;
        e.cadence = i % 4 ? SubscriptionCadence::Monthly : SubscriptionCadence::Yearly;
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
    ForeignSpendingCardView::Inputs inputs;
    inputs.transactions = movements(bench::sized(100000), first, days);
    inputs.entries = entries(40);
    inputs.ownAccounts = ownIBANs;
    CNBDailyRates ticket;
    ticket.requestedDate = ticket.rateDate = QStringLiteral("2026-05-29");
    // Only EUR has a rate in the packet, so the USD and CHF payments have none.
    ticket.rates = {{QStringLiteral("EUR"), 1, *Decimal::parse(u"24.3")}};
    inputs.packet = ticket;
    // The last movement falls 3 649 days after first, so now is midday on the day after it.
    inputs.now = PragueCalendar::addingDays(first, days).addingSeconds(12 * 3600.0);
    // The card is asked for the month before now's month.
    inputs.month = ReserveMonth(inputs.now).shifted(-1);

    ForeignSpendingCardView::Figures figures;
    const bench::Timing timing = bench::median(31, [&] { figures = ForeignSpendingCardView::make(inputs); });
    bench::line("ForeignCurrencySpending", timing,
                QStringLiteral("target <= 30 ms; %1 payments, %2 currencies, %3 estimates, %4 months")
                    .arg(figures.spending.payments.size())
                    .arg(figures.spending.totals.size())
                    .arg(figures.spending.estimates.size())
                    .arg(figures.months.size()));
    std::printf("ForeignCurrencySpending median %.2f ms\n", timing.wall);
    return 0;
}
