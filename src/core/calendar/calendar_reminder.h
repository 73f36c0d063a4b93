#pragma once

#include "core/design/merchant_brand.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One dated thing to check on the calendar screen. Only the planner builds reminders;
// they are recomputed whenever needed and never stored.
struct CalendarReminder {
    enum class Kind { Subscription, Tax };
    enum class Origin { Demo, Estimate, Template };

    QString id; // stable: it names the exported event
    QString title;
    Instant date;
    Kind kind = Kind::Tax;
    Origin origin = Origin::Template;
    std::optional<MerchantBrand> merchant;
    QString detail;
    // Estimates only: the exported title, which never carries statement texts.
    std::optional<QString> exportTitle;

    friend bool operator==(const CalendarReminder &, const CalendarReminder &) = default;
};

QString calendarReminderKindRawValue(CalendarReminder::Kind kind);
// Exactly one of the raw values (case-sensitive); else none.
std::optional<CalendarReminder::Kind> calendarReminderKindFromRawValue(const QString &raw);
QList<CalendarReminder::Kind> allCalendarReminderKinds();

QString calendarReminderOriginRawValue(CalendarReminder::Origin origin);
std::optional<CalendarReminder::Origin> calendarReminderOriginFromRawValue(const QString &raw);

} // namespace zorvik
