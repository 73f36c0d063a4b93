#pragma once

#include "platform/calendar/calendar_event_backend.h"

#include <memory>

namespace zorvik {

class SettingsStore;

// The desktop's calendar store (Evolution Data Server): the own calendar is a local
// calendar source "Zorvik" whose identifier the application keeps. Access counts as
// granted once this process has connected to the store. Main thread only, and only with
// Qt's GLib event loop, which also runs the store's asynchronous answers.
class EdsCalendarBackend final : public CalendarEventBackend {
public:
    // The own calendar's source. Earlier versions kept the calendar file's id here too:
    // such a value names no source and counts as none.
    static inline const QString createdCalendarIDKey = QStringLiteral("zorvik.calendar.createdCalendarID");

    // `defaults` must outlive the backend. Nothing is started until requestAccess().
    explicit EdsCalendarBackend(SettingsStore &defaults);
    ~EdsCalendarBackend() override;

    CalendarBackendKind kind() const override { return CalendarBackendKind::DesktopCalendar; }
    QString filePath() const override { return {}; }
    CalendarAuthorization authorizationStatus() const override;
    // Opens the source registry, then connects a calendar; gives up after 10 s. Throws
    // CalendarBackendError when either fails.
    QCoro::Task<bool> requestAccess() override;

    std::optional<QString> dedicatedCalendar(bool create) override;
    std::optional<CalendarExportRecord> record(const QString &identifier) override;
    QList<CalendarExportRecord> events(const QString &calendarID, Instant from, Instant to) override;
    QString save(const CalendarExportPayload &payload, const QString &calendarID,
                 const std::optional<QString> &replacing) override;
    void remove(const QString &identifier) override;

private:
    struct Store;
    SettingsStore &m_defaults;
    std::unique_ptr<Store> m_store;
    // Lets a connection that ends after the backend is gone find out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zorvik
