/*
 * Keeps the application's calendar as a single .ics file and answers the export backend's calls
 * from it. Each call begins with load, which rereads the file and reparses only when its bytes
 * differ from m_bytes. read splits the text into byte ranges per component where calendarLayout
 * allows. It keeps plain events as unparsed text and parses the rest into children of m_calendar;
 * otherwise it parses the whole calendar. save and remove change m_items and m_calendar, and write
 * then replaces the file, copying untouched components byte for byte and serializing the rest
 * through libical.
 */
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
#include <tuple>
#include <unistd.h>

namespace zorvik {

namespace {

using ExportKind = CalendarExportError::Kind;

// An upper-case UUID without braces, used both for new calendar ids and for new event UIDs.
QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The outcome of load. It is Missing only when the file does not exist, Own when the file parses
// and carries a non-empty calendar id, and Unusable in every other case.
struct IcsFileCalendarBackend::Loaded {
    enum class State { Missing, Unusable, Own };
    State state = State::Unusable;
    QString calendarID;

    bool own() const { return state == State::Own; }
};

// Exactly one of plain and component is set. A plain item lives only as its range in m_bytes; a
// parsed one is owned by m_calendar and freed with it.
struct IcsFileCalendarBackend::Item {
    // Where its text lies in m_bytes while that text stands for it.
    qsizetype begin = -1;
    qsizetype end = -1;
    // Read from its text alone, or else parsed (a child of m_calendar).
    std::optional<ical::PlainEvent> plain;
    icalcomponent *component = nullptr;

    // A plain item is an event by construction, so component, which is null for it, is never
    // examined.
    bool isEvent() const { return plain || icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT; }
    // It changes or goes: its old text no longer stands for it.
    void touch() { begin = end = -1; }
};

// Freeing the calendar also frees every component that was added to it.
void IcsFileCalendarBackend::ComponentFree::operator()(icalcomponent_impl *component) const
{
    icalcomponent_free(component);
}

IcsFileCalendarBackend::IcsFileCalendarBackend(SettingsStore &defaults, QString path)
    : m_defaults(defaults), m_path(std::move(path))
{
}

IcsFileCalendarBackend::~IcsFileCalendarBackend() = default;

QString IcsFileCalendarBackend::defaultPath()
{
    return AppFolders::dataRoot() + QStringLiteral("/calendar/Zorvik.ics");
}

QCoro::Task<bool> IcsFileCalendarBackend::requestAccess()
{
    co_return true;
}

// With m_calendar null, the next load parses the file again whatever its bytes.
void IcsFileCalendarBackend::forget()
{
    m_bytes.clear();
    m_items.clear();
    m_calendar.reset();
    m_layoutKnown = false;
}

// Returns false on a NUL byte or on any parse failure, possibly leaving m_items partly filled;
// load then calls forget.
bool IcsFileCalendarBackend::read()
{
    m_items.clear();
    m_calendar.reset();
    m_layoutKnown = false;
    if (m_bytes.contains('\0'))
        return false;
    const std::optional<ical::CalendarLayout> layout = ical::calendarLayout(m_bytes);
    // Without a layout, items get no ranges, so every write serializes the whole calendar through
    // libical.
    if (!layout) {
        ical::Component calendar = ical::parseCalendar(m_bytes);
        if (!calendar)
            return false;
        m_calendar.reset(calendar.release());
        for (icalcomponent *component : ical::topLevelComponents(m_calendar.get())) {
            m_items.push_back(std::make_unique<Item>());
            m_items.back()->component = component;
        }
        return true;
    }
    // The calendar's own lines, then each component by itself: together as strict as one
    // parse of the whole, and the events of the plain shape need no parse at all.
    const QByteArrayView bytes(m_bytes);
    // Header and trailer joined form an empty VCALENDAR. For example, with headerEnd 40 and
    // trailerStart 900, bytes [0,40) and [900,end) are parsed together, and parsed components are
    // added to it below.
    ical::Component calendar = ical::parseCalendar(m_bytes.first(layout->headerEnd) + m_bytes.sliced(layout->trailerStart));
    if (!calendar)
        return false;
    m_calendar.reset(calendar.release());
    m_items.reserve(layout->components.size());
    for (const auto &[begin, end] : layout->components) {
        auto item = std::make_unique<Item>();
        item->begin = begin;
        item->end = end;
        const QByteArrayView text = bytes.sliced(begin, end - begin);
        item->plain = ical::plainEvent(text);
        if (!item->plain) {
            ical::Component component = ical::parseComponent(text);
            if (!component)
                return false;
            item->component = component.get();
            // m_calendar takes ownership; the item keeps only a raw pointer.
            icalcomponent_add_component(m_calendar.get(), component.release());
        }
        m_items.push_back(std::move(item));
    }
    // The offsets are kept only once every component has been read without error.
    m_headerEnd = layout->headerEnd;
    m_trailerStart = layout->trailerStart;
    m_layoutKnown = true;
    return true;
}

IcsFileCalendarBackend::Loaded IcsFileCalendarBackend::load()
{
    Loaded loaded;
    FileRead file = readFileWithLimit(m_path, maxFileBytes);
    if (!file.ok()) {
        forget();
        if (file.status == FileRead::Status::Missing)
            loaded.state = Loaded::State::Missing;
        return loaded;
    }
    // When the bytes equal what was last read or written, the parsed state is reused, including
    // edits that write already put on disk.
    if (!m_calendar || file.data != m_bytes) {
        forget();
        m_bytes = std::move(file.data);
        if (!read()) {
            forget();
            return loaded;
        }
    }
    const std::optional<QString> id = ical::xProperty(m_calendar.get(), ical::calendarIDProperty);
    // A file that parses but lacks the id property, or has it empty, counts as Unusable.
    if (!id || id->isEmpty())
        return loaded;
    loaded.state = Loaded::State::Own;
    loaded.calendarID = *id;
    return loaded;
}

std::optional<QString> IcsFileCalendarBackend::storedCalendarID() const
{
    // None when the settings store cannot supply the value.
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    return stored.ok() ? std::optional(stored.value) : std::nullopt;
}

bool IcsFileCalendarBackend::writable() const
{
    // Replacing the file needs the folder as well.
    return ::access(QFile::encodeName(m_path).constData(), W_OK) == 0
           && ::access(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), W_OK) == 0;
}

// When the layout is known, items with a range are copied from m_bytes and the others are written
// by libical. Each item's new range is recorded as the text grows. For example, an item at
// [120,480) that follows a newly added 300-byte event moves to [420,780).
void IcsFileCalendarBackend::write()
{
    QByteArray text;
    if (!m_layoutKnown) {
        text = ical::text(m_calendar.get());
    } else {
        // The calendar's own lines are never changed here, so they stand as read.
        const QByteArrayView old(m_bytes);
        text.reserve(m_bytes.size() + 4096);
        text += old.first(m_headerEnd);
        for (const std::unique_ptr<Item> &item : m_items) {
            const qsizetype begin = text.size();
            if (item->begin >= 0)
                text += old.sliced(item->begin, item->end - item->begin);
            else
                text += ical::text(item->component);
            item->begin = begin;
            item->end = text.size();
        }
        const qsizetype trailer = m_trailerStart;
        // The trailer moves by however much the components grew or shrank.
        m_trailerStart = text.size();
        text += old.sliced(trailer);
    }
    if (!writeFileAtomically(m_path, text)) {
        // What was read holds the change the file does not.
        forget();
        throw CalendarBackendError(QStringLiteral("cannot write %1").arg(m_path));
    }
    // The next load then finds equal bytes and keeps the parsed state.
    m_bytes = std::move(text);
    if (m_layoutKnown)
        return;
    // Written whole in libical's layout, the file can be kept by the component from now on.
    const std::optional<ical::CalendarLayout> layout = ical::calendarLayout(m_bytes);
    // If the count does not match, the layout stays unknown and the next write is whole again.
    if (!layout || layout->components.size() != qsizetype(m_items.size()))
        return;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        std::tie(m_items[i]->begin, m_items[i]->end) = layout->components[qsizetype(i)];
    m_headerEnd = layout->headerEnd;
    m_trailerStart = layout->trailerStart;
    m_layoutKnown = true;
}

// Masters and plain events are put first and detached instances last, so found.first() is a master
// whenever one exists. UIDs are compared as UTF-8 bytes, and a missing UID counts as empty.
QList<IcsFileCalendarBackend::Item *> IcsFileCalendarBackend::eventsWithUid(const QString &uid)
{
    const QByteArray wanted = uid.toUtf8();
    QList<Item *> found;
    for (const std::unique_ptr<Item> &item : m_items) {
        if (item->plain) {
            if (item->plain->uid == wanted)
                found.prepend(item.get());
            continue;
        }
        if (icalcomponent_isa(item->component) != ICAL_VEVENT_COMPONENT)
            continue;
        const char *value = icalcomponent_get_uid(item->component);
        if (QByteArrayView(value ? value : "") != wanted)
            continue;
        if (ical::isDetachedInstance(item->component))
            found.append(item.get());
        else
            found.prepend(item.get());
    }
    return found;
}

// A plain item is parsed on demand from its range in m_bytes, so its range must still be valid.
// The item then becomes a parsed child of m_calendar. A parse failure throws.
icalcomponent *IcsFileCalendarBackend::parsed(Item &item)
{
    if (!item.component) {
        ical::Component component =
            ical::parseComponent(QByteArrayView(m_bytes).sliced(item.begin, item.end - item.begin));
        if (!component)
            throw CalendarBackendError(QStringLiteral("cannot read an event of %1").arg(m_path));
        item.component = component.get();
        icalcomponent_add_component(m_calendar.get(), component.release());
        item.plain.reset();
    }
    return item.component;
}

std::optional<QUrl> IcsFileCalendarBackend::url(const Item &item) const
{
    if (!item.plain)
        return ical::eventUrl(item.component);
    if (!item.plain->url)
        return std::nullopt;
    return QUrl(QString::fromUtf8(*item.plain->url));
}

// Plain events never repeat.
bool IcsFileCalendarBackend::repeats(const Item &item) const
{
    return !item.plain && ical::repeats(item.component);
}

// A file without our id is Unusable and throws here, so only a missing file is ever created over.
std::optional<QString> IcsFileCalendarBackend::dedicatedCalendar(bool create)
{
    const Loaded file = load();
    const std::optional<QString> stored = storedCalendarID();
    switch (file.state) {
    case Loaded::State::Unusable: throw CalendarExportError(ExportKind::noCalendar);
    case Loaded::State::Own:
        if (!writable())
            throw CalendarExportError(ExportKind::noCalendar);
        // Only this program writes a calendar id into the file at our place. A stored id it
        // does not carry, or none (an earlier version kept the file's id under the desktop
        // store's key): the file is our calendar again, and its events stay ours.
        if (stored != file.calendarID && !m_defaults.setText(createdCalendarIDKey, file.calendarID))
            throw CalendarBackendError(QStringLiteral("cannot record the calendar's identifier"));
        return file.calendarID;
    case Loaded::State::Missing: break;
    }
    if (!create)
        return std::nullopt;

    const QString created = newIdentifier();
    // With the layout unknown, write serializes the new calendar whole and then learns its ranges.
    forget();
    m_calendar.reset(ical::newCalendar(created).release());
    write();
    if (!m_defaults.setText(createdCalendarIDKey, created)) {
        // Unrecorded, the file would never be ours again.
        forget();
        // The new file is removed so that it is never left unrecorded.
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
    const QList<Item *> found = eventsWithUid(identifier);
    // An empty identifier never yields a record, even if events with an empty UID exist.
    if (found.isEmpty() || identifier.isEmpty())
        return std::nullopt;
    return CalendarExportRecord{identifier, file.calendarID, url(*found.first())};
}

QList<CalendarExportRecord> IcsFileCalendarBackend::events(const QString &calendarID, Instant from, Instant to)
{
    const Loaded file = load();
    if (!file.own() || file.calendarID != calendarID)
        return {};
    // Only parsed items can be detached instances or masters, so plain ones are left out.
    QList<icalcomponent *> parsedEvents;
    for (const std::unique_ptr<Item> &item : m_items) {
        if (!item->plain && item->isEvent())
            parsedEvents.append(item->component);
    }
    // Detached instances stand in for the master's occurrences they name.
    const QHash<QString, QSet<double>> replaced = ical::detachedInstances(parsedEvents);
    QList<CalendarExportRecord> records;
    for (const std::unique_ptr<Item> &item : m_items) {
        int count = 0;
        QString id;
        if (item->plain) {
            count = ical::occurrenceCount(*item->plain, from, to);
            id = QString::fromUtf8(item->plain->uid);
        } else if (item->isEvent()) {
            id = ical::uid(item->component);
            count = ical::occurrenceCount(item->component, from, to,
                                          ical::isDetachedInstance(item->component) ? QSet<double>() : replaced.value(id));
        }
        // One equal record per occurrence. A master with three occurrences in [from, to) gives
        // three records, and an event with no UID gives none.
        if (count > 0 && !id.isEmpty()) {
            const CalendarExportRecord record{id, file.calendarID, url(*item)};
            for (int i = 0; i < count; ++i)
                records.append(record);
        }
    }
    return records;
}

QString IcsFileCalendarBackend::save(const CalendarExportPayload &payload, const QString &calendarID,
                                     const std::optional<QString> &replacing)
{
    const Loaded file = load();
    // The file must be ours, match both the argument and the stored id, and be writable.
    if (!file.own() || file.calendarID != calendarID || storedCalendarID() != calendarID || !writable())
        throw CalendarExportError(ExportKind::noCalendar);

    QString identifier;
    if (replacing) {
        const QList<Item *> found = eventsWithUid(*replacing);
        // Exactly one match also rules out detached instances with that UID. The URL must be
        // unchanged and the event must not repeat.
        if (replacing->isEmpty() || found.size() != 1 || url(*found.first()) != payload.url || repeats(*found.first()))
            throw CalendarExportError(ExportKind::ownershipChanged);
        Item &item = *found.first();
        icalcomponent *event = parsed(item);
        // Touch comes after parsed, which still reads the old range. Without it, write would copy
        // the old text back over the edit.
        item.touch();
        ical::writeEvent(event, payload);
        identifier = *replacing;
    } else {
        identifier = newIdentifier();
        ical::Component event = ical::newEvent(payload, identifier);
        // The new item has no range, so write serializes it, last after all existing components.
        m_items.push_back(std::make_unique<Item>());
        m_items.back()->component = event.get();
        icalcomponent_add_component(m_calendar.get(), event.release());
    }
    write();
    return identifier;
}

void IcsFileCalendarBackend::remove(const QString &identifier)
{
    const Loaded file = load();
    if (!file.own() || storedCalendarID() != file.calendarID)
        throw CalendarExportError(ExportKind::ownershipChanged);
    const QList<Item *> found = eventsWithUid(identifier);
    if (identifier.isEmpty() || found.size() != 1 || repeats(*found.first()))
        throw CalendarExportError(ExportKind::ownershipChanged);
    const std::optional<QUrl> address = url(*found.first());
    // Only events whose URL has the zorvik scheme and the calendar host are removed.
    if (!address || address->scheme() != QLatin1String("zorvik") || address->host() != QLatin1String("calendar"))
        throw CalendarExportError(ExportKind::ownershipChanged);
    Item *gone = found.first();
    // A plain item has no component; dropping the item is enough for write to leave its text out.
    if (gone->component) {
        // The component is detached before it is freed so that m_calendar holds no freed child.
        icalcomponent_remove_component(m_calendar.get(), gone->component);
        icalcomponent_free(gone->component);
    }
    std::erase_if(m_items, [gone](const std::unique_ptr<Item> &item) { return item.get() == gone; });
    write();
}

} // namespace zorvik
