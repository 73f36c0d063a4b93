// Plan against actual over a large account: 100 000 movements over ten years, 30 confirmed
// subscriptions, 200 recurring expenses (50 of them weekly) and 5 000 stored links.
// Targets (medians): the index 200 ms, one month's occurrences and items 20 ms, the
// candidates of a review for a two-term search 5 ms, a keystroke in the review's search 5 ms.
#include "bench_timing.h"
#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/forecast/expense_reconciliation.h"
#include "core/forecast/expense_reconciliation_index.h"
#include "core/forecast/recurring_expense.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/prague_calendar.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

using namespace zorvik;

namespace {

// One scope is passed to every service-ID call and every index, so the IDs made for subscriptions
// and for movements agree.
const QString scope = QStringLiteral("bench-account");

VurTransaction movement(qint64 id, Instant date, qint64 halers, const QString &counterpart,
                        const std::optional<QString> &message)
{
    VurTransaction t;
    t.id = QString::number(id);
    t.date = date;
    // Amounts are given in hundredths and divided by 100, so -19900 becomes -199.00.
    t.amount = Decimal::fromInt(halers) / Decimal::fromInt(100);
    // Every 23rd id is in EUR; all the others are in CZK.
    t.currency = id % 23 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
    t.counterpart = counterpart;
    t.message = message;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    // A fixed seed makes every run build the same history, so figures from different runs can be
    // compared.
    QRandomGenerator random(66);
    const Instant now = *PragueCalendar::dayStart(2026, 6, 14);
    const Instant start = PragueCalendar::addingYears(now, -10);
    // days is the length of the ten-year span and bounds the random day offset below.
    const int days = PragueCalendar::daysBetween(start, now);

    // 30 services paid monthly on their own day, the rest everyday spending.
    QList<VurTransaction> history;
    const int count = bench::sized(100000);
    history.reserve(count);
    qint64 id = 1;
    QStringList services;
    for (int s = 0; s < 30; ++s)
        services.append(QStringLiteral("Služba %1 s.r.o.").arg(s));
    // 120 months × 30 services gives 3 600 service payments; service s pays on day s % 28 of each
    // month at 08:00, e.g. service 2 pays -219.00 (19900 + 2 × 1000 hundredths).
    for (int month = 0; month < 120; ++month) {
        const Instant first = PragueCalendar::addingMonths(start, month);
        for (int s = 0; s < 30; ++s)
            history.append(movement(id++, PragueCalendar::addingDays(first, s % 28).addingSeconds(8 * 3600),
                                    -(19900 + s * 1000), services[s], std::nullopt));
    }
    const QStringList shops{QStringLiteral("Albert"), QStringLiteral("Lidl"), QStringLiteral("Rohlik.cz"),
                            QStringLiteral("Bytové družstvo Vltava"), QStringLiteral("Kavárna Na Rohu"),
                            QStringLiteral("Jan Novák"), QStringLiteral("Shell Praha"), QStringLiteral("Lékárna")};
    const QStringList messages{QString(), QStringLiteral("Nájem a služby"), QStringLiteral("Platba kartou"),
                               QStringLiteral("Záloha energie")};
    // Everyday movements fill the history up to count, each at a random day and second within the
    // span.
    while (history.size() < count) {
        const Instant date = PragueCalendar::addingDays(start, random.bounded(days))
                                 .addingSeconds(random.bounded(86400));
        const QString message = messages[random.bounded(messages.size())];
        // One in eight (bounded(8) == 0) is an income of 40 000.00; the rest are expenses from
        // 1.00 up to 4 999.99, because bounded(100, 500000) excludes its upper end.
        history.append(movement(id++, date, random.bounded(8) == 0 ? 4000000 : -random.bounded(100, 500000),
                                shops[random.bounded(shops.size())],
                                message.isEmpty() ? std::nullopt : std::optional<QString>(message)));
    }

    QList<SubscriptionEntry> subscriptions;
    for (int s = 0; s < 30; ++s) {
        SubscriptionEntry entry;
        // The first 30 movements are month 0's payments of services 0 to 29, so history.at(s)
        // belongs to service s and the entry's id matches the ID derived for that service's
        // movements.
        const VurTransaction &sample = history.at(s);
        entry.id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(sample), scope);
        entry.title = services[s];
        entry.lastAmount = sample.amount.abs();
        entry.currency = sample.currency;
        // Each subscription's last charge is dated s % 28 days before now.
        entry.lastCharge = PragueCalendar::addingDays(now, -(s % 28));
        entry.decision = SubscriptionDecision::Confirmed;
        entry.cadence = SubscriptionCadence::Monthly;
        subscriptions.append(entry);
    }
    QList<RecurringExpense> plans;
    for (int i = 0; i < 200; ++i) {
        RecurringExpense plan;
        plan.id = QUuid::createUuid();
        plan.title = (i % 4 == 0 ? QStringLiteral("Nájem byt ") : QString()) + shops[i % shops.size()];
        plan.amount = Decimal::fromInt(1000 + i);
        plan.currency = QStringLiteral("CZK");
        // The first 50 plans are weekly and the rest are monthly, with first due dates three days
        // apart starting at the span's start.
        plan.frequency = i < 50 ? ExpenseFrequency::weekly : ExpenseFrequency::monthly;
        plan.firstDue = PragueCalendar::addingDays(start, i * 3);
        plans.append(plan);
    }
    // The subscription values hold every movement's service id already.
    std::vector<QString> serviceIDTexts;
    // serviceIDs below points into this vector, so the pointers are taken only after it is
    // complete; appending to it later could reallocate and leave them dangling.
    serviceIDTexts.reserve(size_t(history.size()));
    for (const VurTransaction &t : history)
        serviceIDTexts.push_back(SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(t), scope));
    // One pointer per movement, in the same order as history.
    std::vector<const QString *> serviceIDs;
    for (const QString &id : serviceIDTexts)
        serviceIDs.push_back(&id);
    const TransferExclusionSet exclusions({QStringLiteral("CZ43 0800 0000 1900 0012 3456")}, std::nullopt);

    // 5 000 links, confirmed month by month from the suggestions, newest months first.
    ExpenseReconciliation::Matches matches;
    {
        // This index lives only inside the block; it serves to seed the links before any timing
        // starts.
        const ExpenseReconciliationIndex index(history, scope, exclusions, {}, serviceIDs);
        // The loop walks back from the current month, at most 120 months, and stops once 5 000
        // links exist.
        for (int back = 0; back < 120 && matches.size() < 5000; ++back) {
            const ReserveMonth month(PragueCalendar::addingMonths(now, -back));
            const auto items = ExpenseReconciliation::make(
                ExpenseReconciliation::occurrences(month, subscriptions, plans, index), index, matches, now);
            for (const auto &item : items) {
                // Items without suggestions are skipped, and the cap is checked again inside the
                // loop so one month cannot push the count past 5 000.
                if (item.suggestions.isEmpty() || matches.size() >= 5000)
                    continue;
                // The first suggestion is taken as the confirmed payment.
                const VurTransaction &paid = item.suggestions.front();
                const ExpensePaymentMatch link = ExpensePaymentMatch::make(item.occurrence, paid, now);
                matches.insert(link.id, link);
            }
        }
    }

    // The index is built and dropped inside the timed call, so only its construction is measured.
    const bench::Timing build = bench::median(11, [&] {
        const ExpenseReconciliationIndex index(history, scope, exclusions, {}, serviceIDs);
    });
    bench::line("reconciliation index", build, QStringLiteral("target: 200 ms"));

    const ExpenseReconciliationIndex index(history, scope, exclusions, {}, serviceIDs);
    const ReserveMonth month(now);
    qsizetype itemCount = 0;
    // A single run on the fresh index is reported apart from the median of 31, so first-use costs
    // show separately.
    const bench::Timing firstMonth = bench::median(1, [&] {
        itemCount = ExpenseReconciliation::make(ExpenseReconciliation::occurrences(month, subscriptions, plans, index),
                                                index, matches, now)
                        .size();
    });
    bench::line("reconciliation month, first", firstMonth, QStringLiteral("texts folded on first use"));
    const bench::Timing monthTiming = bench::median(31, [&] {
        itemCount = ExpenseReconciliation::make(ExpenseReconciliation::occurrences(month, subscriptions, plans, index),
                                                index, matches, now)
                        .size();
    });
    bench::line("reconciliation month", monthTiming, QStringLiteral("target: 20 ms"));

    // front() needs at least one occurrence in the current month; that first occurrence serves
    // every candidate search below.
    const auto occurrence = ExpenseReconciliation::occurrences(month, subscriptions, plans, index).front();
    qsizetype candidateCount = 0;
    const bench::Timing candidates = bench::median(31, [&] {
        candidateCount =
            ExpenseReconciliation::candidates(occurrence, index, matches, QStringLiteral("bytové nájem"), now).size();
    });
    bench::line("candidates, two terms", candidates, QStringLiteral("target: 5 ms"));
    // The review keeps the days around its occurrence with their texts; each keystroke
    // filters them again.
    QList<VurTransaction> near;
    // The window keeps the movements dated within 9 days (9 × 86 400 s) on either side of the
    // occurrence.
    for (const VurTransaction &t : history)
        if (std::abs(t.date.secondsSince(occurrence.date)) <= 9 * 86400.0)
            near.append(t);
    // This smaller index is built without the precomputed service IDs.
    const ExpenseReconciliationIndex window(near, scope, exclusions, {});
    const QStringList typed{QStringLiteral("b"), QStringLiteral("by"), QStringLiteral("byt"),
                            QStringLiteral("byto"), QStringLiteral("bytové"), QStringLiteral("bytové n"),
                            QStringLiteral("bytové ná"), QStringLiteral("bytové nájem")};
    // keystroke advances on each run and wraps through the eight prefixes, so successive runs
    // search for growing text as typing would.
    int keystroke = 0;
    const bench::Timing keystrokes = bench::median(31, [&] {
        candidateCount = ExpenseReconciliation::candidates(occurrence, window, matches,
                                                           typed[keystroke++ % typed.size()], now)
                             .size();
    });
    bench::line("review keystroke", keystrokes, QStringLiteral("target: 5 ms"));
    // The printed counts are the values left by the last run of each timing.
    std::printf("(%lld movements, %lld links, %lld items, %lld candidates)\n", qlonglong(history.size()),
                qlonglong(matches.size()), qlonglong(itemCount), qlonglong(candidateCount));
    return 0;
}
