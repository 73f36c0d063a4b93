#include "platform/calendar/ics_file_calendar_backend.h"

#include "platform/app_folders.h"
#include "platform/calendar/calendar_backend_error.h"
#include "platform/calendar/calendar_export_error.h"
#include "platform/calendar/ical_component.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <unistd.h>

namespace zorvik {

namespace {

using ExportKind = CalendarExportError::Kind;

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

struct IcsFileCalendarBackend::Loaded {
    enum class State { Missing, Unusable, Own };
    State state = State::Unusable;
    // Owned by the backend's parse of the file.
    icalcomponent *calendar = nullptr;
    QString calendarID;

    bool own() const { return state == State::Own; }
};

void IcsFileCalendarBackend::ComponentFree::operator()(icalcomponent_impl *component) const
{
    icalcomponent_free(component);
}

IcsFileCalendarBackend::IcsFileCalendarBackend(SettingsStore &defaults, QString path)
    : m_defaults(defaults), m_path(std::move(path))
{
}

QString IcsFileCalendarBackend::defaultPath()
{
    return AppFolders::dataRoot() + QStringLiteral("/calendar/Zorvik.ics");
}

QCoro::Task<bool> IcsFileCalendarBackend::requestAccess()
{
    co_return true;
}

void IcsFileCalendarBackend::forget()
{
    m_bytes.clear();
    m_parsed.reset();
    m_textOf.clear();
    m_layoutKnown = false;
}

void IcsFileCalendarBackend::mapComponents()
{
    m_textOf.clear();
    m_layoutKnown = false;
    const std::optional<ical::CalendarLayout> layout = ical::calendarLayout(m_bytes);
    if (!layout || !m_parsed)
        return;
    const QList<icalcomponent *> components = ical::topLevelComponents(m_parsed.get());
    if (components.size() != layout->components.size())
        return;
    for (qsizetype i = 0; i < components.size(); ++i)
        m_textOf.insert(components[i], layout->components[i]);
    m_headerEnd = layout->headerEnd;
    m_trailerStart = layout->trailerStart;
    m_layoutKnown = true;
}

IcsFileCalendarBackend::Loaded IcsFileCalendarBackend::load()
{
    Loaded loaded;
    FileRead read = readFileWithLimit(m_path, maxFileBytes);
    if (!read.ok()) {
        forget();
        if (read.status == FileRead::Status::Missing)
            loaded.state = Loaded::State::Missing;
        return loaded;
    }
    if (!m_parsed || read.data != m_bytes) {
        forget();
        ical::Component calendar = ical::parseCalendar(read.data);
        if (!calendar)
            return loaded;
        m_parsed.reset(calendar.release());
        m_bytes = std::move(read.data);
        mapComponents();
    }
    const std::optional<QString> id = ical::xProperty(m_parsed.get(), ical::calendarIDProperty);
    if (!id || id->isEmpty())
        return loaded;
    loaded.state = Loaded::State::Own;
    loaded.calendar = m_parsed.get();
    loaded.calendarID = *id;
    return loaded;
}

std::optional<QString> IcsFileCalendarBackend::storedCalendarID() const
{
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    return stored.ok() ? std::optional(stored.value) : std::nullopt;
}

bool IcsFileCalendarBackend::writable() const
{
    // Replacing the file needs the folder as well.
    return ::access(QFile::encodeName(m_path).constData(), W_OK) == 0
           && ::access(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), W_OK) == 0;
}

void IcsFileCalendarBackend::write()
{
    QByteArray text;
    const QList<icalcomponent *> components = ical::topLevelComponents(m_parsed.get());
    if (!m_layoutKnown) {
        text = ical::text(m_parsed.get());
    } else {
        // The calendar's own lines are never changed here, so they stand as read.
        const QByteArrayView old(m_bytes);
        text.reserve(m_bytes.size() + 4096);
        text += old.first(m_headerEnd);
        for (icalcomponent *component : components) {
            const auto known = m_textOf.constFind(component);
            if (known != m_textOf.cend())
                text += old.sliced(known->first, known->second - known->first);
            else
                text += ical::text(component);
        }
        text += old.sliced(m_trailerStart);
    }
    if (!writeFileAtomically(m_path, text)) {
        // The parse holds the change the file does not.
        forget();
        throw CalendarBackendError(QStringLiteral("cannot write %1").arg(m_path));
    }
    m_bytes = std::move(text);
    mapComponents();
}

std::optional<QString> IcsFileCalendarBackend::dedicatedCalendar(bool create)
{
    const Loaded file = load();
    const std::optional<QString> stored = storedCalendarID();
    switch (file.state) {
    case Loaded::State::Unusable: throw CalendarExportError(ExportKind::noCalendar);
    case Loaded::State::Own:
        if (stored == file.calendarID) {
            if (!writable())
                throw CalendarExportError(ExportKind::noCalendar);
            return file.calendarID;
        }
        // Another calendar lies where ours would go: it is never replaced.
        if (!create)
            return std::nullopt;
        throw CalendarExportError(ExportKind::noCalendar);
    case Loaded::State::Missing: break;
    }
    if (!create)
        return std::nullopt;

    const QString created = newIdentifier();
    forget();
    m_parsed.reset(ical::newCalendar(created).release());
    write();
    if (!m_defaults.setText(createdCalendarIDKey, created)) {
        // Unrecorded, the file would never be ours again.
        forget();
        QFile::remove(m_path);
        throw CalendarBackendError(QStringLiteral("cannot record the calendar's identifier"));
    }
    return created;
}

std::optional<CalendarExportRecord> IcsFileCalendarBackend::record(const QString &identifier)
{
    const Loaded file = load();
    if (!file.own())
        return std::nullopt;
    const QList<icalcomponent *> found = ical::eventsWithUid(file.calendar, identifier);
    if (found.isEmpty() || identifier.isEmpty())
        return std::nullopt;
    return CalendarExportRecord{identifier, file.calendarID, ical::eventUrl(found.first())};
}

QList<CalendarExportRecord> IcsFileCalendarBackend::events(const QString &calendarID, Instant from, Instant to)
{
    const Loaded file = load();
    if (!file.own() || file.calendarID != calendarID)
        return {};
    QList<CalendarExportRecord> records;
    for (icalcomponent *event : ical::occurrencesIn(file.calendar, from, to)) {
        const QString id = ical::uid(event);
        if (!id.isEmpty())
            records.append(CalendarExportRecord{id, file.calendarID, ical::eventUrl(event)});
    }
    return records;
}

QString IcsFileCalendarBackend::save(const CalendarExportPayload &payload, const QString &calendarID,
                                     const std::optional<QString> &replacing)
{
    const Loaded file = load();
    if (!file.own() || file.calendarID != calendarID || storedCalendarID() != calendarID || !writable())
        throw CalendarExportError(ExportKind::noCalendar);

    QString identifier;
    if (replacing) {
        const QList<icalcomponent *> found = ical::eventsWithUid(file.calendar, *replacing);
        if (replacing->isEmpty() || found.size() != 1 || ical::eventUrl(found.first()) != payload.url
            || ical::repeats(found.first()))
            throw CalendarExportError(ExportKind::ownershipChanged);
        touched(found.first());
        ical::writeEvent(found.first(), payload);
        identifier = *replacing;
    } else {
        identifier = newIdentifier();
        icalcomponent_add_component(file.calendar, ical::newEvent(payload, identifier).release());
    }
    write();
    return identifier;
}

void IcsFileCalendarBackend::remove(const QString &identifier)
{
    const Loaded file = load();
    if (!file.own() || storedCalendarID() != file.calendarID)
        throw CalendarExportError(ExportKind::ownershipChanged);
    const QList<icalcomponent *> found = ical::eventsWithUid(file.calendar, identifier);
    if (identifier.isEmpty() || found.size() != 1 || ical::repeats(found.first()))
        throw CalendarExportError(ExportKind::ownershipChanged);
    const std::optional<QUrl> url = ical::eventUrl(found.first());
    if (!url || url->scheme() != QLatin1String("zorvik") || url->host() != QLatin1String("calendar"))
        throw CalendarExportError(ExportKind::ownershipChanged);
    touched(found.first());
    icalcomponent_remove_component(file.calendar, found.first());
    icalcomponent_free(found.first());
    write();
}

} // namespace zorvik
