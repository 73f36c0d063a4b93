/*
 * Builds one synthetic bank history for the subscription benchmarks. Regular service payments come
 * first, then card purchases fill the history up to the requested size. Each service row is named
 * by a counterparty and, when it has one, a message. Decisions and cadences are keyed by service
 * ids that the detector derives from some of these rows under the scope "demo". report times a
 * body and prints its median wall and CPU milliseconds.
 */
#pragma once

// The busy account of the subscription benchmarks: 100 000 movements over eight years
// with 30 monthly services (a dozen brands named by counterparty or message, some paid
// through Stripe), 300 card counterparties in CZK, EUR and USD, and 20 stored decisions.
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"

#include "bench_timing.h"

#include <QStringList>
#include <cstdio>

namespace subscription_bench {

using namespace zorvik;

struct Service {
    QString counterpart;
    QString message;
    QString currency;
    QString amount;
};

// The list holds 14 named services, and the loop fills it to 30 with generated ones, so services
// 14 to 29 are "Služba <i> s.r.o.".
inline QList<Service> monthlyServices()
{
    QList<Service> services{
        {"NETFLIX.COM", "Netflix", "CZK", "-259.00"},
        {"Spotify AB", "", "CZK", "-189.00"},
        {"Karta 4111********1111", "OPENAI *CHATGPT SUBSCR", "USD", "-20.00"},
        {"STRIPE", "Anthropic Claude Pro", "USD", "-20.00"},
        {"STRIPE", "Cursor Pro", "USD", "-20.00"},
        {"Adobe Systems", "Creative Cloud", "EUR", "-24.19"},
        {"Karta 4111********1111", "GITHUB.COM", "USD", "-10.00"},
        {"Google Ireland", "Google Workspace", "CZK", "-169.00"},
        {"WEDOS Internet, a.s.", "Hosting", "CZK", "-99.00"},
        {"Notion Labs", "", "USD", "-10.00"},
        {"Karta 4111********1111", "Figma monthly", "EUR", "-15.00"},
        {"YouTube", "Premium", "CZK", "-239.00"},
        {"Stripe *Posilovna Vltava", "", "CZK", "-890.00"},
        {"Stripe *Jazyková škola", "", "CZK", "-1200.00"},
    };
    // A generated amount is 100 + 17·i, so i = 14 gives "-338.00"; i = 15, 20 and 25 pay in EUR,
    // the others in CZK.
    for (int i = services.size(); i < 30; ++i)
        services.append({QStringLiteral("Služba %1 s.r.o.").arg(i), QStringLiteral("Měsíční platba"),
                         i % 5 == 0 ? "EUR" : "CZK", QStringLiteral("-%1.00").arg(100 + 17 * i)});
    return services;
}

struct SubscriptionData {
    QList<VurTransaction> rows;
    QList<CategoryValue> categories;
    SubscriptionDecisionMap decisions;
    SubscriptionCadenceMap cadences;
    Instant first;
    Instant now;
};

inline SubscriptionData subscriptionData()
{
    // The requested size passes through bench::sized.
    const int count = bench::sized(100000);
    const Instant first = *PragueCalendar::dayStart(2017, 1, 1);
    const int months = 8 * 12;
    const QStringList currencies{"CZK", "CZK", "CZK", "CZK", "EUR", "USD"};
    const QList<CategoryValue> categories = CategorySeeds::values()
                                            + QList<CategoryValue>{{"sub", "Předplatné", CategoryKind::expense}};

    QList<VurTransaction> rows;
    rows.reserve(count);
    const QList<Service> services = monthlyServices();
    // There are 96 months of 30 services, so 2 880 service rows; if count is smaller than that,
    // the filler loop below adds nothing and the history is larger than count.
    for (int m = 0; m < months; ++m)
        for (int s = 0; s < services.size(); ++s) {
            VurTransaction t;
            // Ids are 10000000 plus the row's position, and the filler loop continues from
            // rows.size(), so ids stay unique.
            t.id = QString::number(10000000 + rows.size());
            // Service s is paid on the same day each month, s % 28 days after the month starts;
            // services 0 and 28 share the first day.
            t.date = PragueCalendar::addingDays(PragueCalendar::addingMonths(first, m), s % 28);
            t.amount = *Decimal::parse(services[s].amount);
            t.currency = services[s].currency;
            t.counterpart = services[s].counterpart;
            if (!services[s].message.isEmpty())
                t.message = services[s].message;
            t.kind = QStringLiteral("Platba kartou");
            rows.append(t);
        }
    const int days = 8 * 365;
    for (int i = rows.size(); i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(10000000 + i);
        // This spreads the filler rows evenly over 2 920 days; for example, i = 50 000 of 100 000
        // falls on day 1 460. The product is taken in 64 bits.
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count));
        const bool income = i % 9 == 0;
        // Cents are not zero-padded, so i = 4 005 gives "-55.5".
        t.amount = *Decimal::parse(QStringLiteral("%1%2.%3").arg(income ? "" : "-").arg(50 + i % 4000).arg(i % 100));
        t.currency = currencies[i % currencies.size()];
        // There are 300 shops with three-digit numbers, so i = 7 gives "Obchod 007 Praha".
        t.counterpart = QStringLiteral("Obchod %1 Praha").arg(i % 300, 3, 10, QLatin1Char('0'));
        // Card payments name the shop and carry their own reference.
        t.message = i % 2 == 0 ? QStringLiteral("Nákup kartou") : QStringLiteral("Nákup kartou, ref. %1").arg(i);
        // Every 40th purchase is filed under the "sub" category that is added to the seeds above.
        if (i % 40 == 0)
            t.categoryID = QStringLiteral("sub");
        rows.append(t);
    }
    // "now" falls exactly at the end of the 2 920 days.
    const Instant now = PragueCalendar::addingDays(first, days);

    SubscriptionDecisionMap decisions;
    SubscriptionCadenceMap cadences;
    // The probes are rows 0, 5, … 95, all of them service rows. Every fourth probe (i = 0, 4, 8,
    // …) is Excluded, the others are Confirmed, and each is given a Monthly cadence.
    for (int i = 0; i < 20; ++i) {
        VurTransaction probe = rows[i * 5];
        // The scope "demo" must match the one the benchmarks pass, or these ids would not line up
        // with the entries.
        const QString id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(probe), "demo");
        decisions.insert(id, i % 4 == 0 ? SubscriptionDecision::Excluded : SubscriptionDecision::Confirmed);
        cadences.insert(id, SubscriptionCadence::Monthly);
    }

    return {rows, categories, decisions, cadences, first, now};
}

// Runs body for the given number of rounds through bench::median and prints its median wall and
// CPU times next to the target.
template <typename Body>
void report(int rounds, const char *label, Body body, const char *target = "none set")
{
    const bench::Timing t = bench::median(rounds, body);
    std::printf("%s median %.1f ms (CPU %.1f ms)  target %s\n", label, t.wall, t.cpu, target);
}

} // namespace subscription_bench
