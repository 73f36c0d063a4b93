#pragma once

#include "platform/calendar/calendar_backend_error.h"
#include "platform/calendar/calendar_event_backend.h"
#include "platform/calendar/calendar_export_error.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <coroutine>
#include <optional>

namespace zorvik {

// A calendar store in memory whose answers a test sets: the authorisation, the user's
// answer to an access request (or holding it open until the test answers), and failures
// of single operations. Events carry what the service reads back.
class ScriptedCalendarBackend final : public CalendarEventBackend {
public:
    struct Event {
        QString identifier;
        QString calendarID;
        std::optional<QUrl> url;
        Instant date;
        CalendarExportPayload payload;
    };

    CalendarAuthorization status = CalendarAuthorization::FullAccess;
    // What the user answers when asked; the status follows it.
    bool grants = true;
    // Keeps a request open until answer() or fail() is called.
    bool holdRequests = false;
    // A request that ends with an error of the store.
    bool requestFails = false;
    // The store refuses to create a calendar (no writable place).
    bool noWritableSource = false;
    // Saves and removals fail in the store.
    bool writesFail = false;

    std::optional<QString> ownCalendar;
    QList<Event> stored;
    int accessRequests = 0;
    int createdCalendars = 0;
    int saves = 0;
    int removals = 0;

    CalendarBackendKind backendKind = CalendarBackendKind::File;
    // Nothing lies there unless a test puts it there.
    QString path = QStringLiteral("/nonexistent/calendar/Zorvik.ics");

    CalendarBackendKind kind() const override { return backendKind; }
    QString filePath() const override { return path; }
    CalendarAuthorization authorizationStatus() const override { return status; }

    QCoro::Task<bool> requestAccess() override
    {
        ++accessRequests;
        if (holdRequests)
            co_await Held{this};
        if (requestFails || m_failHeld) {
            m_failHeld = false;
            throw CalendarBackendError(QStringLiteral("request failed"));
        }
        status = grants ? CalendarAuthorization::FullAccess : CalendarAuthorization::Denied;
        co_return grants;
    }

    bool waiting() const { return bool(m_waiting); }
    // Ends the held request with the user's answer.
    void answer(bool granted)
    {
        grants = granted;
        resume();
    }
    void fail()
    {
        m_failHeld = true;
        resume();
    }

    std::optional<QString> dedicatedCalendar(bool create) override
    {
        if (status != CalendarAuthorization::FullAccess)
            throw CalendarExportError(CalendarExportError::Kind::denied);
        if (ownCalendar || !create)
            return ownCalendar;
        if (noWritableSource)
            throw CalendarExportError(CalendarExportError::Kind::noCalendar);
        ++createdCalendars;
        ownCalendar = QStringLiteral("own-%1").arg(createdCalendars);
        return ownCalendar;
    }

    std::optional<CalendarExportRecord> record(const QString &identifier) override
    {
        for (const Event &e : stored) {
            if (e.identifier == identifier)
                return CalendarExportRecord{e.identifier, e.calendarID, e.url};
        }
        return std::nullopt;
    }

    QList<CalendarExportRecord> events(const QString &calendarID, Instant from, Instant to) override
    {
        QList<CalendarExportRecord> found;
        for (const Event &e : stored) {
            if (e.calendarID == calendarID && from <= e.date && e.date < to)
                found.append(CalendarExportRecord{e.identifier, e.calendarID, e.url});
        }
        return found;
    }

    QString save(const CalendarExportPayload &payload, const QString &calendarID,
                 const std::optional<QString> &replacing) override
    {
        if (calendarID != ownCalendar)
            throw CalendarExportError(CalendarExportError::Kind::noCalendar);
        if (writesFail)
            throw CalendarBackendError(QStringLiteral("save failed"));
        ++saves;
        const Event written{QString(), calendarID, payload.url, payload.date, payload};
        if (replacing) {
            for (Event &e : stored) {
                if (e.identifier == *replacing && e.calendarID == calendarID && e.url == payload.url) {
                    const QString identifier = e.identifier;
                    e = written;
                    e.identifier = identifier;
                    return identifier;
                }
            }
            throw CalendarExportError(CalendarExportError::Kind::ownershipChanged);
        }
        stored.append(written);
        stored.last().identifier = QStringLiteral("event-%1").arg(++m_lastEvent);
        return stored.last().identifier;
    }

    void remove(const QString &identifier) override
    {
        if (writesFail)
            throw CalendarBackendError(QStringLiteral("removal failed"));
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (stored[i].identifier == identifier && stored[i].calendarID == ownCalendar) {
                stored.removeAt(i);
                ++removals;
                return;
            }
        }
        throw CalendarExportError(CalendarExportError::Kind::ownershipChanged);
    }

    // An event the user placed there, as the store would give it back.
    QString addEvent(const QString &calendarID, const std::optional<QUrl> &url, Instant date)
    {
        stored.append(Event{QStringLiteral("event-%1").arg(++m_lastEvent), calendarID, url, date, {}});
        return stored.last().identifier;
    }

private:
    struct Held {
        ScriptedCalendarBackend *backend;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { backend->m_waiting = handle; }
        void await_resume() const noexcept {}
    };

    void resume()
    {
        const std::coroutine_handle<> handle = std::exchange(m_waiting, nullptr);
        if (handle)
            handle.resume();
    }

    std::coroutine_handle<> m_waiting;
    bool m_failHeld = false;
    int m_lastEvent = 0;
};

} // namespace zorvik
