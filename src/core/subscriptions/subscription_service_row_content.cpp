/*
 * Builds the detail sheet's service row for one subscription entry. make appends each shown Item
 * to items in top-to-bottom order while it fills the matching fields, so has(item) agrees with the
 * fields that are set. Header, payment and actions always appear. End, note, renewal, cadence,
 * cost and manage depend on the lifecycle, the note, whether the entry is active, its decision,
 * and whether both cost estimates exist. The decision buttons follow the current decision, and
 * each button carries the decision it would set.
 */
#include "core/subscriptions/subscription_service_row_content.h"

#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

namespace zorvik {

namespace {

// This date format is shared by the payment, end and renewal lines.
const QString longDate = QStringLiteral("d. MMMM yyyy");

} // namespace

QList<SubscriptionServiceRowContent::CadenceChoice> SubscriptionServiceRowContent::cadenceChoices()
{
    return {{SubscriptionCadence::Unknown, QStringLiteral("Interval neurčený")},
            {SubscriptionCadence::Monthly, QStringLiteral("Měsíčně")},
            {SubscriptionCadence::Yearly, QStringLiteral("Ročně")}};
}

SubscriptionServiceRowContent SubscriptionServiceRowContent::make(const SubscriptionEntry &entry, Instant now)
{
    using Decision = SubscriptionDecision;
    using Lifecycle = SubscriptionDetails::Lifecycle;
    SubscriptionServiceRowContent row;
    const QString brand = merchantBrandRawValue(entry.brand);
    // The row identifier and the picker identifier both end with the brand's raw value.
    row.identifier = QStringLiteral("subscription-service-") + brand;

    row.items.append(Item::header);
    row.title = entry.title;
    row.status = entry.status();
    // Confirmed shows in the income tone; automatic and excluded show in the info tone.
    row.statusTone = entry.decision == Decision::Confirmed ? Tone::income : Tone::info;
    row.amount = formatMoney(entry.lastAmount, entry.currency);

    row.items.append(Item::payment);
    row.paymentLine = QStringLiteral("Zaplaceno ") + ReminderDates::text(entry.lastCharge, longDate)
                      + QStringLiteral(" · počet plateb v historii: ") + QString::number(entry.paymentCount);

    // The end item needs both the ended lifecycle and a date. An ended entry without a date shows
    // no end item.
    if (entry.details.lifecycle == Lifecycle::Ended && entry.details.endedAt) {
        row.items.append(Item::end);
        row.endLine = QStringLiteral("Ukončeno ") + ReminderDates::text(*entry.details.endedAt, longDate);
    }
    // A note of spaces only is still the user's note.
    if (!entry.details.note.isEmpty()) {
        row.items.append(Item::note);
        row.note = entry.details.note;
    }

    const bool confirmed = entry.decision == Decision::Confirmed;
    // Inactive entries get no renewal, cadence or cost items at all.
    if (entry.isActive()) {
        row.items.append(Item::renewal);
        if (const std::optional<Instant> renewal = entry.nextRenewal()) {
            QString line = QStringLiteral("Odhad další obnovy: ") + ReminderDates::text(*renewal, longDate);
            // The interval suffix appears only for a confirmed entry with a known cadence.
            if (confirmed && entry.cadence != SubscriptionCadence::Unknown)
                line += QStringLiteral(" · podle zvoleného intervalu");
            // A renewal before the start of now's Prague day gets the past-date warning; one later
            // on the same day does not.
            if (*renewal < PragueCalendar::startOfDay(now))
                line += QStringLiteral(" · ověř si uplynulý termín");
            row.renewalLine = line;
            row.renewalTone = Tone::info;
        } else {
            row.renewalLine = renewalHint;
            row.renewalTone = Tone::secondaryText;
        }
        // The cadence picker is offered only on confirmed active entries. The cost line needs both
        // the monthly and the yearly estimate, so if either is missing the line is dropped.
        if (confirmed) {
            row.items.append(Item::cadence);
            row.cadence = entry.cadence;
            row.cadenceLabel = QStringLiteral("Interval předplatného ") + entry.title;
            row.cadenceIdentifier = QStringLiteral("subscription-cadence-") + brand;
            const std::optional<Decimal> monthly = entry.monthlyCost();
            const std::optional<Decimal> yearly = entry.yearlyCost();
            if (monthly && yearly) {
                row.items.append(Item::cost);
                row.costLine = QStringLiteral("Odhad nákladů: ") + formatMoney(*monthly, entry.currency)
                               + QStringLiteral(" / měsíc · ") + formatMoney(*yearly, entry.currency)
                               + QStringLiteral(" / rok");
            }
        }
    }

    row.items.append(Item::actions);
    const QString &title = entry.title;
    // This action is shared by the confirmed and automatic cases. Each action carries the decision
    // it sets.
    const Action notASubscription{QStringLiteral("Není předplatné"), Decision::Excluded,
                                  title + QStringLiteral(" není předplatné")};
    // Excluded offers only a return to automatic. Confirmed offers unconfirming to automatic or
    // excluding. Automatic offers confirming or excluding.
    switch (entry.decision) {
    case Decision::Excluded:
        row.actions = {{QStringLiteral("Vrátit do návrhů"), Decision::Automatic,
                        QStringLiteral("Vrátit ") + title + QStringLiteral(" do návrhů")}};
        break;
    case Decision::Confirmed:
        row.actions = {{QStringLiteral("Zrušit potvrzení"), Decision::Automatic,
                        QStringLiteral("Zrušit potvrzení předplatného ") + title},
                       notASubscription};
        break;
    case Decision::Automatic:
        row.actions = {{QStringLiteral("Potvrdit předplatné"), Decision::Confirmed,
                        QStringLiteral("Potvrdit předplatné ") + title},
                       notASubscription};
        break;
    }
    // Excluded entries get no manage item, so state and note are editable only for automatic or
    // confirmed entries.
    if (entry.decision != Decision::Excluded) {
        row.items.append(Item::manage);
        row.manageLabel = QStringLiteral("Stav a poznámka služby ") + title;
    }
    return row;
}

} // namespace zorvik
