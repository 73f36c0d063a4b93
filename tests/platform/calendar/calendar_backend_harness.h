#pragma once

#include "foundation/prague_calendar.h"
#include "platform/calendar/calendar_event_backend.h"
#include "platform/memory_settings_store.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>

namespace zorvik {

// One calendar store under test and what a user may do to it in a calendar program.
class CalendarBackendHarness {
public:
    virtual ~CalendarBackendHarness() = default;

    virtual CalendarEventBackend &backend() = 0;
    // Where this store keeps its own calendar's identifier.
    virtual QString calendarIDKey() const = 0;
    QString storedCalendarID() const { return m_settings.text(calendarIDKey()).value; }
    // A backend of the same store over the same settings, as a later run makes it.
    virtual std::unique_ptr<CalendarEventBackend> anotherRun() = 0;
    MemorySettingsStore &settings() { return m_settings; }

    // The event as iCalendar text, as the store keeps it; empty when it is not in the
    // own calendar.
    virtual QByteArray eventText(const QString &identifier) = 0;
    // The own calendar as the store shows it: its title, and where and how it was made.
    virtual void checkOwnCalendar(const QString &calendarID) = 0;
    // How many calendars titled "Zorvik" the store holds.
    virtual int calendarsTitledZorvik() = 0;

    virtual void deleteEvent(const QString &identifier) = 0;
    // Into another calendar of the user's; false where the store has no other calendar.
    virtual bool moveEventAway(const QString &identifier) = 0;
    virtual void setEventUrl(const QString &identifier, const std::optional<QByteArray> &url) = 0;
    virtual void makeEventRepeat(const QString &identifier) = 0;
    // An event of the user's own in the own calendar on that day, repeating weekly
    // `count` times when count > 1.
    virtual QString addEvent(const QUrl &url, Instant day, int count) = 0;
    virtual void deleteOwnCalendar() = 0;
    // False where the store cannot be made read-only here.
    virtual bool makeOwnCalendarReadOnly() = 0;
    // A calendar titled "Zorvik" the application did not create; its identifier.
    virtual QString addForeignCalendarTitledZorvik() = 0;

protected:
    // A user's all-day event on that Prague day, repeating weekly `count` times.
    static QByteArray userEvent(const QUrl &url, Instant day, int count)
    {
        const auto dateText = [](Instant at) {
            const PragueDateFields f = PragueCalendar::fields(at);
            return PragueCalendar::formatDayKey(f.year, f.month, f.day).remove(u'-').toUtf8();
        };
        QByteArray text = "BEGIN:VEVENT\r\nUID:" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()
                          + "\r\nSUMMARY:Vlastní\r\nURL:" + url.toEncoded() + "\r\nDTSTART;VALUE=DATE:" + dateText(day)
                          + "\r\nDTEND;VALUE=DATE:" + dateText(PragueCalendar::addingDays(day, 1)) + "\r\n";
        if (count > 1)
            text += "RRULE:FREQ=WEEKLY;COUNT=" + QByteArray::number(count) + "\r\n";
        return text + "END:VEVENT\r\n";
    }

    MemorySettingsStore m_settings;
};

} // namespace zorvik
