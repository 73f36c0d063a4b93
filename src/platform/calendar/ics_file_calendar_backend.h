#pragma once

#include "platform/calendar/calendar_event_backend.h"

#include <QByteArray>
#include <QUrl>
#include <memory>
#include <vector>

struct icalcomponent_impl;

namespace zorvik {

class SettingsStore;

// The application's own calendar as an iCalendar file, for desktops without a calendar
// store: calendar programs subscribe to it. Every operation reads the file afresh (a
// program may have changed it) and writes it whole. A file that cannot be read, is too
// large or is not the application's own is never written over.
class IcsFileCalendarBackend final : public CalendarEventBackend {
public:
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    // The id the file carries, as this backend last took it.
    static inline const QString createdCalendarIDKey = QStringLiteral("zorvik.calendar.fileCalendarID");

    // `defaults` must outlive the backend.
    explicit IcsFileCalendarBackend(SettingsStore &defaults, QString path = defaultPath());
    ~IcsFileCalendarBackend() override;

    // calendar/Zorvik.ics in the data folder.
    static QString defaultPath();

    CalendarBackendKind kind() const override { return CalendarBackendKind::File; }
    QString filePath() const override { return m_path; }
    // Nobody has to grant access to a file of our own.
    CalendarAuthorization authorizationStatus() const override { return CalendarAuthorization::FullAccess; }
    QCoro::Task<bool> requestAccess() override;

    std::optional<QString> dedicatedCalendar(bool create) override;
    std::optional<CalendarExportRecord> record(const QString &identifier) override;
    QList<CalendarExportRecord> events(const QString &calendarID, Instant from, Instant to) override;
    QString save(const CalendarExportPayload &payload, const QString &calendarID,
                 const std::optional<QString> &replacing) override;
    void remove(const QString &identifier) override;

private:
    struct Loaded;
    struct ComponentFree {
        void operator()(icalcomponent_impl *component) const;
    };
    // One top-level component of the calendar (an event, a time zone), in file order.
    struct Item;

    Loaded load();
    // Reads the calendar from m_bytes; false when libical would not read it whole.
    bool read();
    std::optional<QString> storedCalendarID() const;
    bool writable() const;
    // Writes the calendar; throws when the file cannot be replaced.
    void write();
    void forget();
    // The events with that UID, the master first.
    QList<Item *> eventsWithUid(const QString &uid);
    // The item's component, parsed now if it was read plain.
    icalcomponent_impl *parsed(Item &item);
    std::optional<QUrl> url(const Item &item) const;
    bool repeats(const Item &item) const;

    SettingsStore &m_defaults;
    QString m_path;
    // The file as last read or written, and what was read of it: parsing thousands of
    // events costs far more than reading them, so unchanged bytes are not read again.
    QByteArray m_bytes;
    // The calendar's own properties and every parsed component.
    std::unique_ptr<icalcomponent_impl, ComponentFree> m_calendar;
    std::vector<std::unique_ptr<Item>> m_items;
    // Unchanged components are written back as the bytes they were read from: serializing
    // thousands of events costs as much as parsing them, and nothing of another program's
    // formatting is lost. Without a known layout the calendar is written whole.
    bool m_layoutKnown = false;
    qsizetype m_headerEnd = 0;
    qsizetype m_trailerStart = 0;
};

} // namespace zorvik
