#pragma once

#include "core/calendar/calendar_reminder.h"
#include "core/calendar/reminder_template.h"
#include "core/subscriptions/subscription_entry.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>

namespace zorvik {

struct VurTransaction;

// The reminders of one Prague year: the templates' obligations, one estimated renewal per
// subscription service renewing in that year and, when asked, demonstration renewals.
// A pure function of its inputs; safe on any thread.
struct ReminderPlanner {
    QList<ReminderTemplate> templates; // in file order

    // Detects the subscriptions in `transactions`, then plans with the candidates found.
    QList<CalendarReminder> reminders(int year, const QList<VurTransaction> &transactions, Instant now,
                                      bool includeDemo, const QString &scope,
                                      const QList<SubscriptionEntry> &subscriptions) const;
    // The same with the detector's candidates at hand, so a caller planning several years
    // of one history detects once.
    QList<CalendarReminder> reminders(int year, const QList<SubscriptionCandidate> &candidates, bool includeDemo,
                                      const QList<SubscriptionEntry> &subscriptions) const;

    friend bool operator==(const ReminderPlanner &, const ReminderPlanner &) = default;
};

} // namespace zorvik
