/*
 * Adapts a date edit to Prague days: showDay turns an instant into its Prague date fields, and
 * every date change is turned back into that day's Prague start, emitted as dayPicked only when
 * PragueCalendar yields one.
 */
#include "ui/design/vessa_day_picker.h"

#include "foundation/prague_calendar.h"

#include <QCalendarWidget>
#include <QSignalBlocker>

namespace zorvik {

VessaDayPicker::VessaDayPicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("d. M. yyyy"));
    // No bounds: whether a day makes sense is the form's to say.
    setDateRange(QDate(1850, 1, 1), QDate(2400, 12, 31));
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (const std::optional<Instant> start = dayStart())
            Q_EMIT dayPicked(*start);
    });
}

void VessaDayPicker::showDay(Instant instant)
{
    const PragueDateFields fields = PragueCalendar::fields(instant);
    // The blocker keeps the dateChanged handler from emitting dayPicked for a change made in code.
    const QSignalBlocker quiet(this);
    setDate(QDate(fields.year, fields.month, fields.day));
}

std::optional<Instant> VessaDayPicker::dayStart() const
{
    const QDate day = date();
    return PragueCalendar::dayStart(day.year(), day.month(), day.day());
}

} // namespace zorvik
