/*
 * Runs the shared backend tests against the iCalendar file backend, with the data root redirected
 * to a scratch folder for the harness's lifetime. Each user action parses the whole file with
 * libical, finds events by UID, changes the parsed tree and rewrites the file. Where the file
 * store lacks a feature, the harness says so. moveEventAway returns false, the foreign calendar is
 * a fixed identifier, and read-only is refused when running as root.
 */
#pragma once

#include "calendar_backend_harness.h"
#include "platform/app_folders.h"
#include "platform/calendar/calendar_ics.h"
#include "platform/calendar/ics_file_calendar_backend.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <functional>
#include <libical/ical.h>
#include <memory>
#include <unistd.h>

namespace zorvik {

// The calendar file in a scratch data folder; user actions edit the file the way another
// program would.
class IcsFileBackendHarness final : public CalendarBackendHarness {
public:
    IcsFileBackendHarness()
    {
        // The override comes before the backend is built, so the backend's filePath lies inside
        // the scratch folder.
        AppFolders::setDataRootOverride(m_temp.at(QStringLiteral("data")));
        m_backend = std::make_unique<IcsFileCalendarBackend>(m_settings);
    }
    ~IcsFileBackendHarness() override { AppFolders::setDataRootOverride(QString()); }

    QString path() const { return m_backend->filePath(); }
    QByteArray fileBytes() const { return bytesAt(path()); }
    static QByteArray bytesAt(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds minimal calendar text with CRLF lines carrying the title and the given calendar ID,
    // for cases that write the file themselves.
    static QByteArray validCalendar(const QByteArray &id)
    {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Zorvik\r\nX-ZORVIK-CALENDAR-ID:" + id
               + "\r\nEND:VCALENDAR\r\n";
    }

    CalendarEventBackend &backend() override { return *m_backend; }
    QString calendarIDKey() const override { return IcsFileCalendarBackend::createdCalendarIDKey; }
    // The current file path is passed in, so the later run opens the same file.
    std::unique_ptr<CalendarEventBackend> anotherRun() override
    {
        return std::make_unique<IcsFileCalendarBackend>(m_settings, path());
    }

    QByteArray eventText(const QString &identifier) override
    {
        QByteArray text;
        read([&](icalcomponent *calendar) {
            if (icalcomponent *event = find(calendar, identifier))
                text = icalcomponent_as_ical_string(event);
        });
        return text;
    }
    // Checks the raw bytes for the title line and the ID line, each ending in CRLF.
    void checkOwnCalendar(const QString &calendarID) override
    {
        const QByteArray bytes = fileBytes();
        QVERIFY(bytes.contains("X-WR-CALNAME:Zorvik\r\n"));
        QVERIFY(bytes.contains("X-ZORVIK-CALENDAR-ID:" + calendarID.toUtf8() + "\r\n"));
    }
    // The file holds only its own calendar, so the count is 0 or 1.
    int calendarsTitledZorvik() override { return fileBytes().contains("X-WR-CALNAME:Zorvik") ? 1 : 0; }

    void deleteEvent(const QString &identifier) override
    {
        edit([&](icalcomponent *calendar) {
            icalcomponent *event = find(calendar, identifier);
            // Removing a component only detaches it, so the event is freed separately.
            icalcomponent_remove_component(calendar, event);
            icalcomponent_free(event);
        });
    }
    bool moveEventAway(const QString &) override { return false; }
    void setEventUrl(const QString &identifier, const std::optional<QByteArray> &url) override
    {
        edit([&](icalcomponent *calendar) {
            icalcomponent *event = find(calendar, identifier);
            // Only the first URL property is replaced; a new one is added only when a URL is
            // given.
            icalproperty *old = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY);
            icalcomponent_remove_property(event, old);
            icalproperty_free(old);
            if (url)
                icalcomponent_add_property(event, icalproperty_new_url(url->constData()));
        });
    }
    void makeEventRepeat(const QString &identifier) override
    {
        edit([&](icalcomponent *calendar) {
            icalcomponent_add_property(find(calendar, identifier),
                                       icalproperty_new_rrule(icalrecurrencetype_from_string("FREQ=YEARLY;COUNT=3")));
        });
    }
    QString addEvent(const QUrl &url, Instant day, int count) override
    {
        icalcomponent *event = icalcomponent_new_from_string(userEvent(url, day, count).constData());
        // The UID is read before the event is added, since after add_component the parsed calendar
        // owns the event and frees it with the tree.
        const QString uid = QString::fromUtf8(icalcomponent_get_uid(event));
        edit([&](icalcomponent *calendar) { icalcomponent_add_component(calendar, event); });
        return uid;
    }
    void deleteOwnCalendar() override { QFile::remove(path()); }
    bool makeOwnCalendarReadOnly() override
    {
        // Root ignores permission bits, so no read-only state can be made.
        if (::geteuid() == 0)
            return false;
        // Write access is dropped from both the file and its folder, so the file can be neither
        // rewritten nor replaced.
        QFile::setPermissions(path(), QFile::ReadOwner);
        QFile::setPermissions(QFileInfo(path()).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
        return true;
    }
    // A fixed identifier is returned, because the file has no calendar besides its own.
    QString addForeignCalendarTitledZorvik() override { return QStringLiteral("another-calendar"); }

private:
    static icalcomponent *find(icalcomponent *calendar, const QString &identifier)
    {
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            if (QString::fromUtf8(icalcomponent_get_uid(c)) == identifier)
                return c;
        }
        return nullptr;
    }
    // If parsing fails, body is skipped silently; otherwise the parsed tree is freed after body
    // runs.
    void read(const std::function<void(icalcomponent *)> &body) const
    {
        icalcomponent *calendar = icalparser_parse_string(fileBytes().constData());
        if (!calendar)
            return;
        body(calendar);
        icalcomponent_free(calendar);
    }
    // The change is applied to the parsed tree, and the file is then truncated and rewritten
    // whole. If the file cannot be opened for writing, the change is dropped.
    void edit(const std::function<void(icalcomponent *)> &change)
    {
        read([&](icalcomponent *calendar) {
            change(calendar);
            QFile file(path());
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(icalcomponent_as_ical_string(calendar));
        });
    }

    TempFolder m_temp;
    std::unique_ptr<IcsFileCalendarBackend> m_backend;
};

} // namespace zorvik
