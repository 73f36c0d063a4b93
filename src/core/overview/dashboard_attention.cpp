/*
 * Gives a renewal its Prague-day past test and two texts, counts the services still waiting for
 * the user, and picks the earliest renewals. isPast feeds both dateLine and accessibleLabel, so a
 * lapsed estimate is flagged the same way in the visible and the spoken text.
 */
#include "core/overview/dashboard_attention.h"

#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

#include <algorithm>

namespace zorvik {

bool DashboardRenewal::isPast(Instant now) const
{
    return date < PragueCalendar::startOfDay(now);
}

QString DashboardRenewal::dateLine(Instant now) const
{
    return ReminderDates::text(date, QStringLiteral("d. M. yyyy"))
           + (isPast(now) ? QStringLiteral(" · uplynulý odhad, ověř") : QStringLiteral(" · odhad"));
}

QString DashboardRenewal::accessibleLabel(Instant now) const
{
    return entry.title + QStringLiteral(", ") + entry.currency + QStringLiteral(", odhad obnovy ")
           + ReminderDates::text(date, QStringLiteral("d. MMMM yyyy"))
           + (isPast(now) ? QStringLiteral(", uplynulý termín, ověř u služby") : QString());
}

int DashboardAttention::pendingSubscriptionCount(const QList<SubscriptionEntry> &entries)
{
    // Each entry must be active, and then either still an automatic proposal or decided with an
    // unknown cadence.
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const SubscriptionEntry &entry) {
        // A stored cadence does not count while the service is only a proposal.
        return entry.isActive()
               && (entry.decision == SubscriptionDecision::Automatic || entry.cadence == SubscriptionCadence::Unknown);
    }));
}

QList<DashboardRenewal> DashboardAttention::renewals(const QList<SubscriptionEntry> &entries, int limit)
{
    QList<DashboardRenewal> found;
    for (const SubscriptionEntry &entry : entries) {
        // Entries that report no next renewal are left out, so the list can be shorter than the
        // input.
        if (const std::optional<Instant> date = entry.nextRenewal())
            found.append({entry, *date});
    }
    // Ties on date fall back to the id, so the same entries always come out in the same order.
    std::stable_sort(found.begin(), found.end(), [](const DashboardRenewal &a, const DashboardRenewal &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.entry.id < b.entry.id;
    });
    // Clamping first turns a negative limit into zero and caps a large one at the size: five found
    // and limit 3 keeps the three earliest, limit −1 keeps none.
    found.resize(std::clamp<qsizetype>(limit, 0, found.size()));
    return found;
}

} // namespace zorvik
