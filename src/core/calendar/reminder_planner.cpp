/*
 * Builds the reminders of one Prague year from four passes in turn: detected subscription
 * candidates, the user's saved subscription entries, optional demonstration renewals and the
 * planner's templates. It then sorts them by date and then by id in code-point order. The
 * transaction overload only runs detection and hands its candidates to the second overload. Pass
 * order matters: a saved entry can drop the candidate of its id, and a demo brand is left out once
 * an estimate names it. Ids carry a source prefix, and demo and template ids also carry the year
 * and month.
 */
#include "core/calendar/reminder_planner.h"

#include "core/bank/vur_transaction.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <unicode/ustring.h>

namespace zorvik {

namespace {

using Kind = CalendarReminder::Kind;
using Origin = CalendarReminder::Origin;
using Lifecycle = SubscriptionDetails::Lifecycle;

const QString checkPrefix = QStringLiteral("Ověř obnovu: ");

struct DemoRow {
    MerchantBrand brand;
    int day;
};

constexpr DemoRow demoRows[] = {
    {MerchantBrand::ChatGPT, 8},
    {MerchantBrand::Cursor, 14},
    {MerchantBrand::ElevenLabs, 22},
};

// Non-finite instants are rejected before their Prague fields are read, so a date that is not a
// real instant lands in no year.
bool isInYear(Instant date, int year)
{
    return std::isfinite(date.secondsSinceReference()) && PragueCalendar::fields(date).year == year;
}

// Stripe and unknown brands would only repeat the counterparty, which stays out of the calendar.
QString exportTitle(MerchantBrand brand)
{
    if (brand == MerchantBrand::Stripe || brand == MerchantBrand::Generic)
        return QStringLiteral("Ověř obnovu předplatného");
    return checkPrefix + merchantBrandDisplayName(brand);
}

// An entry the user confirmed, still active and with a known cadence: its own renewal is planned
// from that cadence.
bool hasChosenInterval(const SubscriptionEntry &entry)
{
    return entry.decision == SubscriptionDecision::Confirmed && entry.details.lifecycle == Lifecycle::Active
           && entry.cadence != SubscriptionCadence::Unknown;
}

// Services whose renewal the user has decided: no estimate from detection.
bool isSettled(const SubscriptionEntry &entry)
{
    // Excluded or inactive entries get no reminder at all. A confirmed active entry with a known
    // cadence is settled here and also planned by hasChosenInterval, so its id never gets both a
    // detected and a chosen estimate. A confirmed entry with an Unknown cadence stays unsettled
    // and keeps its detected estimate.
    return entry.decision == SubscriptionDecision::Excluded || entry.details.lifecycle != Lifecycle::Active
           || (entry.decision == SubscriptionDecision::Confirmed && entry.cadence != SubscriptionCadence::Unknown);
}

CalendarReminder estimate(const QString &id, const QString &title, Instant date, MerchantBrand brand,
                          const QString &detail)
{
    // Detected and chosen estimates share this shape: an "estimate-" id prefix, the check prefix
    // on the title, and the brand kept both as merchant and for the export title.
    return CalendarReminder{QStringLiteral("estimate-") + id, checkPrefix + title, date, Kind::Subscription,
                            Origin::Estimate, brand, detail, exportTitle(brand)};
}

QString monthSuffix(int year, int month)
{
    // Unpadded: March ends in "-3", December in "-12"; the suffix makes demo and template ids
    // differ per month and year.
    return QLatin1Char('-') + QString::number(year) + QLatin1Char('-') + QString::number(month);
}

// Ids in code-point order; QString::compare orders UTF-16 units, which differ above U+FFFF.
bool idLess(const QString &a, const QString &b)
{
    // The final true asks ICU for code-point order rather than UTF-16 unit order.
    return u_strCompare(reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()), true)
           < 0;
}

} // namespace

QList<CalendarReminder> ReminderPlanner::reminders(int year, const QList<VurTransaction> &transactions, Instant now,
                                                   bool includeDemo, const QString &scope,
                                                   const QList<SubscriptionEntry> &subscriptions) const
{
    return reminders(year, SubscriptionDetector::candidates(transactions, scope, now), includeDemo, subscriptions);
}

QList<CalendarReminder> ReminderPlanner::reminders(int year, const QList<SubscriptionCandidate> &candidates,
                                                   bool includeDemo,
                                                   const QList<SubscriptionEntry> &subscriptions) const
{
    QSet<QString> settled;
    for (const SubscriptionEntry &entry : subscriptions)
        if (isSettled(entry))
            settled.insert(entry.id);

    QList<CalendarReminder> out;
    const QString detectedDetail = QStringLiteral(
        "Odhad podle nejméně dvou podobných odchozích plateb s odstupem 25–35 dní. Ověř si obnovu u služby; "
        "nejde o potvrzený termín ani platební pokyn.");
    // A candidate gives at most its one next estimate, and only when that falls in the requested
    // year.
    for (const SubscriptionCandidate &candidate : candidates)
        if (!settled.contains(candidate.id) && isInYear(candidate.nextEstimate, year))
            out.append(estimate(candidate.id, candidate.title, candidate.nextEstimate, candidate.brand, detectedDetail));

    for (const SubscriptionEntry &entry : subscriptions) {
        if (!hasChosenInterval(entry))
            continue;
        const std::optional<Instant> renewal = entry.nextRenewal();
        if (!renewal || !isInYear(*renewal, year))
            continue;
        // Any known cadence other than Yearly is worded as monthly; the label is lowercased into
        // the detail sentence.
        const QString cadence = entry.cadence == SubscriptionCadence::Yearly ? QStringLiteral("Ročně")
                                                                              : QStringLiteral("Měsíčně");
        const QString detail = QStringLiteral("Odhad podle tebou zvoleného intervalu ") + cadence.toLower()
                               + QStringLiteral(" a poslední uložené platby. Termín si ověř u služby. "
                                                "Nejde o potvrzení platby.");
        out.append(estimate(entry.id, entry.title, *renewal, entry.brand, detail));
    }

    if (includeDemo) {
        QSet<MerchantBrand> planned;
        // At this point out holds only estimates, each built with a brand, so the merchant is
        // always set; brands collected here get no demo rows.
        for (const CalendarReminder &r : std::as_const(out))
            planned.insert(*r.merchant);
        const QString detail =
            QStringLiteral("Ukázková měsíční obnova. Nejde o potvrzené předplatné ani skutečný termín platby.");
        // Each brand without an estimate gets one row per month on its fixed day, so three such
        // brands give up to 36 rows.
        for (int month = 1; month <= 12; ++month)
            for (const DemoRow &row : demoRows) {
                if (planned.contains(row.brand))
                    continue;
                const std::optional<Instant> date = PragueCalendar::dayStart(year, month, row.day);
                if (!date)
                    continue;
                out.append(CalendarReminder{QStringLiteral("demo-") + merchantBrandRawValue(row.brand)
                                                + monthSuffix(year, month),
                                            QStringLiteral("Obnova: ") + merchantBrandDisplayName(row.brand), *date,
                                            Kind::Subscription, Origin::Demo, row.brand, detail, std::nullopt});
            }
    }

    // Templates come last; their months are validated as distinct, so each template gives at most
    // one reminder, and one id, per month.
    for (const ReminderTemplate &t : templates)
        for (int month : t.months) {
            // Loaded templates always give a date; a day the month lacks is skipped, never moved.
            const std::optional<Instant> date = PragueCalendar::dayStart(year, month, t.day);
            if (!date)
                continue;
            out.append(CalendarReminder{QStringLiteral("template-") + t.id + monthSuffix(year, month), t.title, *date,
                                        Kind::Tax, Origin::Template, std::nullopt,
                                        t.detail + QStringLiteral(" Částku si doplníš sám."), std::nullopt});
        }

    // Equal date and id keep their pass order, as the sort is stable.
    std::stable_sort(out.begin(), out.end(), [](const CalendarReminder &a, const CalendarReminder &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return idLess(a.id, b.id);
    });
    return out;
}

} // namespace zorvik
