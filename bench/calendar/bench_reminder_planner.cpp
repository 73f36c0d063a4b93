// The calendar screen plans a year of a busy account: 100 000 movements over eight years
// (card shopping at 300 shops, 24 monthly services), the account's subscription entries,
// 20 templates and the demonstration renewals. The overload that takes the candidates
// runs for every year the month grid touches and should stay under 2 ms; the plain call
// detects first and should cost little more than the detector itself.
#include "bench_timing.h"
#include "core/bank/vur_transaction.h"
#include "core/calendar/reminder_planner.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"
#include "platform/heap_tuning.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zorvik;

namespace {

const QString scope = QStringLiteral("bench");

// First adds 24 services for each whole 30-day span: 2920 / 30 = 97 months, so 2328 rows. Service
// s is charged s days after the start of month m, at 99 + 13s crowns (99 to 398). The first ten
// services take named counterparts and the rest generic ones. Shopping rows then fill up to count,
// spread evenly over the period. If count is below the service rows, no shopping rows are added.
QList<VurTransaction> movements(int count, Instant first, int days)
{
    const QStringList services{"OpenAI", "Cursor", "ElevenLabs", "NETFLIX.COM", "Spotify AB", "GITHUB.COM",
                               "Notion Labs", "Adobe Systems", "Stripe *Posilovna Vltava", "Stripe *Jazyková škola"};
    QList<VurTransaction> rows;
    rows.reserve(count);
    const int months = days / 30;
    for (int m = 0; m < months; ++m)
        for (int s = 0; s < 24; ++s) {
            VurTransaction t;
            // Numbering by rows.size() keeps ids unique, and the shopping loop continues the same
            // sequence with 30000000 + i.
            t.id = QString::number(30000000 + rows.size());
            t.date = PragueCalendar::addingDays(PragueCalendar::addingMonths(first, m), s);
            t.amount = *Decimal::parse(QStringLiteral("-%1.00").arg(99 + 13 * s));
            t.currency = QStringLiteral("CZK");
            t.counterpart = s < services.size() ? services[s] : QStringLiteral("Služba %1 s.r.o.").arg(s);
            rows.append(t);
        }
    for (int i = rows.size(); i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(30000000 + i);
        // The product is widened to qint64 so i × days cannot overflow int for large counts. For
        // example, i = 50000 of 100000 lands on day 1460.
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count));
        t.amount = *Decimal::parse(QStringLiteral("-%1.%2").arg(40 + i % 3000).arg(i % 100));
        t.currency = QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Obchod %1").arg(i % 300);
        t.message = QStringLiteral("Nákup kartou, ref. %1").arg(i);
        rows.append(t);
    }
    return rows;
}

// One entry per candidate, a quarter of them settled by the user in different ways.
QList<SubscriptionEntry> entriesOf(const QList<SubscriptionCandidate> &candidates)
{
    // Indices 1, 3 and 5 of every eight are settled: confirmed as yearly, excluded and paused
    // respectively. The other five keep the detector's estimate untouched.
    QList<SubscriptionEntry> entries;
    for (int i = 0; i < candidates.size(); ++i) {
        const SubscriptionCandidate &c = candidates[i];
        SubscriptionEntry e;
        e.id = c.id;
        e.title = c.title;
        e.brand = c.brand;
        e.lastAmount = c.lastAmount;
        e.currency = c.currency;
        e.lastCharge = c.lastCharge;
        e.paymentCount = c.chargeCount;
        e.estimate = c;
        if (i % 8 == 1) {
            e.decision = SubscriptionDecision::Confirmed;
            e.cadence = SubscriptionCadence::Yearly;
        } else if (i % 8 == 3) {
            e.decision = SubscriptionDecision::Excluded;
        } else if (i % 8 == 5) {
            e.details.lifecycle = SubscriptionDetails::Lifecycle::Paused;
        }
        entries.append(e);
    }
    return entries;
}

// Builds 20 templates. Each starts in month 1 + i % 3 and steps 1 + i % 4 months, with day 1 + i %
// 28. For example, i = 5 gives months 3, 5, 7, 9 and 11 on day 6.
QList<ReminderTemplate> templates()
{
    QList<ReminderTemplate> out;
    for (int i = 0; i < 20; ++i) {
        QList<int> months;
        for (int m = 1 + i % 3; m <= 12; m += 1 + i % 4)
            months.append(m);
        out.append({QStringLiteral("obligation-%1").arg(i), QStringLiteral("Povinnost %1").arg(i), months,
                    1 + i % 28, QStringLiteral("Zkontroluj podklady.")});
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    const Instant first = *PragueCalendar::dayStart(2018, 1, 1);
    const int days = 8 * 365;
    const QList<VurTransaction> rows = movements(bench::sized(100000), first, days);
    // 2920 days from 1 January 2018 ends on 30 December 2025, because 2020 and 2024 are leap
    // years, so year is 2025.
    const Instant now = PragueCalendar::addingDays(first, days);
    const int year = PragueCalendar::fields(now).year;

    QList<SubscriptionCandidate> candidates;
    // The candidates from the last detector run feed both entriesOf and the overload timing below.
    const bench::Timing detector =
        bench::median(15, [&] { candidates = SubscriptionDetector::candidates(rows, scope, now); });
    const QList<SubscriptionEntry> entries = entriesOf(candidates);
    const ReminderPlanner planner{templates()};

    qsizetype planned = 0;
    // Takes the precomputed candidates, so only the planning itself is timed. It uses 51 rounds
    // against the others' 15.
    const bench::Timing overload =
        bench::median(51, [&] { planned = planner.reminders(year, candidates, true, entries).size(); });
    // This form detects from the raw movements itself, so its time compares with the detector's.
    // The target is at most 1.2 times that time.
    const bench::Timing full =
        bench::median(15, [&] { planned = planner.reminders(year, rows, now, true, scope, entries).size(); });

    bench::line("SubscriptionDetector::candidates", detector, QStringLiteral("%1 candidates").arg(candidates.size()));
    bench::line("reminders(year, candidates)", overload, QStringLiteral("target <= 2 ms"));
    bench::line("reminders(year, transactions)", full,
                QStringLiteral("target <= 1.2 x detector; %1 reminders").arg(planned));
    std::printf("planner year: %.0f ms, detector: %.0f ms\n", full.wall, detector.wall);
    return 0;
}
