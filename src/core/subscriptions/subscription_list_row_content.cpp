/*
 * Builds the display fields of one subscriptions-list row from a SubscriptionEntry in a single
 * pass over its activity, decision, cadence, renewal estimate and last amount. The amount is
 * formatted before summaryLabel is built because summaryLabel reuses it together with the status.
 */
#include "core/subscriptions/subscription_list_row_content.h"

#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

namespace zorvik {

SubscriptionListRowContent SubscriptionListRowContent::make(const SubscriptionEntry &entry, Instant now)
{
    SubscriptionListRowContent row;
    const bool active = entry.isActive();
    const bool confirmed = entry.decision == SubscriptionDecision::Confirmed;
    row.title = entry.title;
    row.status = entry.status();
    // The filled check badge in the income tone needs both conditions. A confirmed entry that is
    // no longer active, or an active one that is still automatic or excluded, gets the plain badge
    // in the secondary tone.
    if (confirmed && active) {
        row.badgeSymbol = QStringLiteral("checkmark.circle.fill");
        row.badgeTone = Tone::income;
    } else {
        row.badgeSymbol = QStringLiteral("info.circle");
        row.badgeTone = Tone::secondaryText;
    }
    // Inactive entries leave renewal empty. A renewal is marked as past only when it falls before
    // the start of now's Prague day: a renewal at 08:00 seen at 20:00 on the same day is not
    // marked.
    if (active) {
        if (const std::optional<Instant> renewal = entry.nextRenewal()) {
            QString text = QStringLiteral("Odhad obnovy ") + ReminderDates::text(*renewal, QStringLiteral("d. M. yyyy"));
            if (*renewal < PragueCalendar::startOfDay(now))
                text += QStringLiteral(" · uplynulý termín, ověř");
            row.renewal = text;
        } else {
            row.renewal = QStringLiteral("Obnova zatím neurčená");
        }
    }
    row.amount = formatMoney(entry.lastAmount, entry.currency);
    // Only Unknown sets cadenceTone to warning. Monthly and yearly keep the field's default
    // secondary tone.
    switch (entry.cadence) {
    case SubscriptionCadence::Unknown:
        row.cadence = QStringLiteral("Interval neurčený");
        row.cadenceTone = Tone::warning;
        break;
    case SubscriptionCadence::Monthly:
        row.cadence = QStringLiteral("Měsíčně");
        break;
    case SubscriptionCadence::Yearly:
        row.cadence = QStringLiteral("Ročně");
        break;
    }
    // Only an active confirmed entry without a cadence gets the add-cadence action, with an
    // identifier and cadence focus. Otherwise an active automatic entry gets the check title,
    // every other entry gets the detail title, and actionIdentifier stays empty.
    if (active && confirmed && entry.cadence == SubscriptionCadence::Unknown) {
        row.actionTitle = QStringLiteral("Doplnit interval");
        row.actionLabel = row.actionTitle;
        row.actionIdentifier = QStringLiteral("subscription-add-cadence");
        row.actionFocusesCadence = true;
    } else {
        row.actionTitle = entry.decision == SubscriptionDecision::Automatic && active ? QStringLiteral("Zkontrolovat")
                                                                                      : QStringLiteral("Detail");
        row.actionLabel = QStringLiteral("Otevřít detail služby ") + entry.title;
    }
    row.summaryLabel = QStringLiteral("Detail služby ") + entry.title + QStringLiteral(", ") + row.amount
                       + QStringLiteral(", ") + row.status;
    return row;
}

} // namespace zorvik
