#pragma once

#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>

namespace zorvik {

struct RecurringExpense;
struct SubscriptionEntry;

// The payments the active account should expect soon: an estimate from today's
// settings, never stored, never converted between currencies.
struct ExpenseForecast {
    // One expected payment: one due day of one plan item.
    struct Occurrence {
        enum class Source { subscription, manual };

        // "service:" + service id, or "manual:" + upper-case expense UUID; then "|"
        // and the Prague day key. Stable while the item and the day stay.
        QString id;
        QString title;
        Decimal amount; // positive
        QString currency;
        Instant date; // the Prague midnight that begins the due day
        Source source = Source::manual;

        friend bool operator==(const Occurrence &, const Occurrence &) = default;
    };

    // What one currency's occurrences add up to.
    struct Total {
        QString currency;
        Decimal amount;
        int count = 0;

        friend bool operator==(const Total &, const Total &) = default;
    };

    // [start of today, start of the day 30 or 90 days later), Prague days.
    DateInterval interval;
    // By date, then by id as plain text.
    QList<Occurrence> occurrences;
    // Confirmed, running subscriptions without a cadence, which cannot be expected.
    int missingCadenceCount = 0;

    // Confirmed, running subscriptions from their last charge (never on its day) and
    // enabled, valid recurring expenses from their first due day. `days` 90 means 90,
    // anything else 30.
    static ExpenseForecast make(const QList<SubscriptionEntry> &subscriptions, const QList<RecurringExpense> &manual,
                                int days, Instant now);

    // Enabled, valid recurring expenses from their first due day (that day included),
    // in their stored order.
    static QList<Occurrence> manualOccurrences(const QList<RecurringExpense> &manual, const DateInterval &interval);
    // By date, then by id as plain text; stable.
    static void sortOccurrences(QList<Occurrence> &occurrences);

    // One per currency, by code; exact sums.
    QList<Total> totals() const;

    friend bool operator==(const ExpenseForecast &, const ExpenseForecast &) = default;
};

} // namespace zorvik
