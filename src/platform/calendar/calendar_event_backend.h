#pragma once

#include "foundation/instant.h"
#include "platform/calendar/calendar_authorization.h"
#include "platform/calendar/calendar_export_payload.h"
#include "platform/calendar/calendar_export_record.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// Where the exported events end up: the desktop's calendar store, or a calendar file of
// the application's own that calendar programs can subscribe to.
enum class CalendarBackendKind { DesktopCalendar, File };

// The calendar store that reminders are exported to. Operations that may fail throw
// CalendarExportError for the refusals they decide themselves and CalendarBackendError
// for failures of the store. Each store keeps the identifier of the calendar it created
// under a settings key of its own: the only proof that a calendar is the application's,
// and one store's calendar must never hide the other's. Used from the main thread only.
class CalendarEventBackend {
public:
    CalendarEventBackend() = default;
    CalendarEventBackend(const CalendarEventBackend &) = delete;
    CalendarEventBackend &operator=(const CalendarEventBackend &) = delete;
    virtual ~CalendarEventBackend() = default;

    virtual CalendarBackendKind kind() const = 0;
    // The calendar file; empty for the desktop's calendar store.
    virtual QString filePath() const = 0;

    // The current state; reading it never asks the user.
    virtual CalendarAuthorization authorizationStatus() const = 0;
    // Asks for full access to events; true when granted. May throw.
    virtual QCoro::Task<bool> requestAccess() = 0;

    // The identifier of the application's own calendar. Without `create` none when it
    // does not exist; with `create` it is made when missing. May throw.
    virtual std::optional<QString> dedicatedCalendar(bool create) = 0;
    // None without full access, when there is no such event, or when it has no identifier.
    virtual std::optional<CalendarExportRecord> record(const QString &identifier) = 0;
    // One record per event occurrence of the calendar in [from, to); empty without full
    // access or when the calendar does not exist.
    virtual QList<CalendarExportRecord> events(const QString &calendarID, Instant from, Instant to) = 0;
    // Writes the payload as a new event of the calendar, or into the event `replacing`
    // names; gives the saved event's identifier. May throw.
    virtual QString save(const CalendarExportPayload &payload, const QString &calendarID,
                         const std::optional<QString> &replacing) = 0;
    // Deletes that event. May throw.
    virtual void remove(const QString &identifier) = 0;
};

} // namespace zorvik
