/*
 * Builds the expected payments for a window that starts today in Prague time. Confirmed, active
 * subscriptions are stepped on from their last charge, and enabled, valid manual expenses from
 * their first due day, both through dates(). The occurrences are then merged and sorted, and
 * totals() sums them per currency without converting.
 */
#include "core/forecast/expense_forecast.h"

#include "core/forecast/recurring_expense.h"
#include "core/subscriptions/subscription_entry.h"
#include "foundation/json/record_json.h"
#include "foundation/workspace_validation.h"

#include <QMap>
#include <algorithm>
#include <exception>

namespace zorvik {

ExpenseForecast ExpenseForecast::make(const QList<SubscriptionEntry> &subscriptions,
                                      const QList<RecurringExpense> &manual, int days, Instant now)
{
    ExpenseForecast forecast;
    const Instant today = PragueCalendar::startOfDay(now);
    // Any days value other than 90 gives 30; for example, 60 gives a 30-day window.
    forecast.interval = {today, PragueCalendar::addingDays(today, days == 90 ? 90 : 30)};

    for (const SubscriptionEntry &entry : subscriptions) {
        if (entry.decision != SubscriptionDecision::Confirmed
            || entry.details.lifecycle != SubscriptionDetails::Lifecycle::Active)
            continue;
        if (entry.cadence == SubscriptionCadence::Unknown) {
            ++forecast.missingCadenceCount;
            continue;
        }
        // NaN is not above zero either.
        if (!(entry.lastAmount > Decimal()) || !WorkspaceValidation::date(entry.lastCharge))
            continue;
        // Every cadence that reaches this point, apart from yearly, is planned monthly.
        const ExpenseFrequency frequency =
            entry.cadence == SubscriptionCadence::Yearly ? ExpenseFrequency::yearly : ExpenseFrequency::monthly;
        // The last charge is paid: the next one is a step after it.
        for (const Instant day : dates(frequency, entry.lastCharge, forecast.interval, true)) {
            // The id joins the entry id with the day key, so one entry due on two days gives two
            // distinct ids.
            forecast.occurrences.append({QStringLiteral("service:") + entry.id + u'|' + PragueCalendar::dayKey(day),
                                         entry.title, entry.lastAmount, entry.currency, day,
                                         Occurrence::Source::subscription});
        }
    }

    forecast.occurrences.append(manualOccurrences(manual, forecast.interval));
    // Sorted after the merge, so subscription and manual items interleave by date.
    sortOccurrences(forecast.occurrences);
    return forecast;
}

QList<ExpenseForecast::Occurrence> ExpenseForecast::manualOccurrences(const QList<RecurringExpense> &manual,
                                                                    const DateInterval &interval)
{
    QList<Occurrence> occurrences;
    for (const RecurringExpense &expense : manual) {
        if (!expense.isEnabled)
            continue;
        // validate() reports an invalid record by throwing, and any std::exception skips the
        // record.
        try {
            expense.validate();
        } catch (const std::exception &) {
            continue; // a stored record that is not valid plans nothing
        }
        const QString prefix = QStringLiteral("manual:") + recordjson::uuidText(expense.id) + u'|';
        for (const Instant day : dates(expense.frequency, expense.firstDue, interval, false)) {
            occurrences.append({prefix + PragueCalendar::dayKey(day), expense.title, expense.amount,
                                expense.currency, day, Occurrence::Source::manual});
        }
    }
    return occurrences;
}

void ExpenseForecast::sortOccurrences(QList<Occurrence> &occurrences)
{
    // A stable sort with the id as tie-break; items with equal date and id keep their order of
    // insertion, subscriptions before manual ones.
    std::stable_sort(occurrences.begin(), occurrences.end(), [](const Occurrence &a, const Occurrence &b) {
        if (a.date != b.date)
            return a.date < b.date;
        // UTF-16 order equals scalar order for these ASCII ids.
        return QStringView(a.id).compare(QStringView(b.id), Qt::CaseSensitive) < 0;
    });
}

QList<ExpenseForecast::Total> ExpenseForecast::totals() const
{
    // QMap keeps the codes in ascending plain text order.
    QMap<QString, Total> byCurrency;
    for (const Occurrence &occurrence : occurrences) {
        // operator[] default-constructs a Total the first time a currency appears, so its amount
        // starts at Decimal() and its count at 0.
        Total &total = byCurrency[occurrence.currency];
        total.currency = occurrence.currency;
        total.amount += occurrence.amount;
        ++total.count;
    }
    return byCurrency.values();
}

} // namespace zorvik
