/*
 * Keeps the application's calendar events in step with reminders, and remembers in a settings
 * dictionary the backend identifier of each exported event, keyed by the fingerprint of the
 * reminder's id. exportReminder and remove run as coroutines: they ask the backend for access when
 * needed, then saveEvent or removeEvent find the owned event through ownedEvent and write or
 * delete it. Every change of the map goes through setEntry, which writes the whole dictionary
 * back. Failures are caught and become the message and failed flag through report, and m_busy
 * drops a second call while one waits for access.
 */
#include "core/calendar/calendar_export_service.h"

#include "core/bank/vur_secret.h"
#include "core/calendar/calendar_export_payload.h"
#include "foundation/prague_calendar.h"
#include "platform/calendar/calendar_export_error.h"
#include "platform/settings_store.h"

#include <QPointer>
#include <QVariantMap>

namespace zorvik {

namespace {

using ExportKind = CalendarExportError::Kind;

// Every value must be text; anything else leaves the map empty (the stored value stays
// until the next write).
QHash<QString, QString> readIdentifiers(const SettingsStore &defaults)
{
    const SettingsRead<QVariantMap> stored = defaults.dictionary(CalendarExportService::identifiersKey);
    // A failed read gives an empty map too, so no reminder then counts as exported.
    if (!stored.ok())
        return {};
    QHash<QString, QString> identifiers;
    for (auto it = stored.value.begin(); it != stored.value.end(); ++it) {
        if (it->typeId() != QMetaType::QString)
            return {};
        identifiers.insert(it.key(), it->toString());
    }
    return identifiers;
}

} // namespace

CalendarExportService::CalendarExportService(CalendarEventBackend &backend, SettingsStore &defaults, QObject *parent)
    : QObject(parent), m_backend(backend), m_defaults(defaults)
{
    const SettingsRead<bool> suggestions = m_defaults.boolean(suggestionsKey);
    // A missing or unreadable switch means suggestions are off.
    m_suggestionsEnabled = suggestions.ok() && suggestions.value;
    m_identifiers = readIdentifiers(m_defaults);
}

void CalendarExportService::setSuggestionsEnabled(bool enabled)
{
    (void)m_defaults.setBoolean(suggestionsKey, enabled);
    if (m_suggestionsEnabled == enabled)
        return;
    m_suggestionsEnabled = enabled;
    Q_EMIT suggestionsEnabledChanged();
}

QCoro::Task<> CalendarExportService::exportReminder(CalendarReminder reminder, CalendarAlarmOption alarm)
{
    // A call arriving while another waits is dropped, not queued.
    if (m_busy)
        co_return;
    setBusy(true);
    // The service may be destroyed while the coroutine is suspended; the QPointer tells, and no
    // member is touched after a resume until it is checked.
    const QPointer<CalendarExportService> self(this);
    std::exception_ptr error;
    bool added = false;
    try {
        bool granted = false;
        switch (m_backend.authorizationStatus()) {
        case CalendarAuthorization::NotDetermined:
        // Write-only access is not enough, because ownedEvent reads events back; after the request
        // only full access counts as granted.
        case CalendarAuthorization::WriteOnly: {
            const bool answer = co_await m_backend.requestAccess();
            if (!self)
                co_return;
            granted = answer && m_backend.authorizationStatus() == CalendarAuthorization::FullAccess;
            break;
        }
        case CalendarAuthorization::FullAccess: granted = true; break;
        // Restricted and denied leave granted false, so the denied error follows without asking
        // again.
        case CalendarAuthorization::Restricted:
        case CalendarAuthorization::Denied: break;
        }
        if (!granted)
            throw CalendarExportError(ExportKind::denied);
        // saveEvent throws on a missing calendar, changed ownership or duplicate events, and all
        // of these land in the catch below.
        added = saveEvent(calendarExportPayload(reminder, alarm));
    } catch (...) {
        error = std::current_exception();
    }
    // If the service was destroyed meanwhile, nothing is touched, not even busy.
    if (!self)
        co_return;
    if (error)
        report(error);
    else
        succeed(added ? addedMessage : updatedMessage);
    // Busy ends only after the message and the failed flag are set.
    setBusy(false);
}

bool CalendarExportService::saveEvent(const CalendarExportPayload &payload)
{
    // Export passes true and removal false; here a missing calendar fails the export with
    // noCalendar, while removal just forgets the entry.
    const std::optional<QString> calendarID = m_backend.dedicatedCalendar(true);
    if (!calendarID)
        throw CalendarExportError(ExportKind::noCalendar);
    const std::optional<CalendarExportRecord> own = ownedEvent(payload, *calendarID);
    // With the owned event's identifier the save is an update, without one an addition; the
    // identifier the backend returns is what the map keeps.
    const QString identifier =
        m_backend.save(payload, *calendarID, own ? std::optional<QString>(own->identifier) : std::nullopt);
    setEntry(payload.key, identifier);
    return !own;
}

QCoro::Task<> CalendarExportService::remove(CalendarReminder reminder)
{
    if (m_busy)
        co_return;
    // Only an undecided status triggers a request; any other status goes straight to removeEvent,
    // which refuses all but full access.
    if (m_backend.authorizationStatus() == CalendarAuthorization::NotDetermined) {
        setBusy(true);
        const QPointer<CalendarExportService> self(this);
        std::exception_ptr error;
        try {
            // The answer is ignored because removeEvent reads the status again.
            co_await m_backend.requestAccess();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        // Busy covers only the access request; the removal itself runs synchronously below.
        setBusy(false);
        if (error) {
            report(error);
            co_return;
        }
    }
    try {
        removeEvent(reminder);
        succeed(removedMessage);
    } catch (...) {
        report(std::current_exception());
    }
}

void CalendarExportService::removeEvent(const CalendarReminder &reminder)
{
    if (m_backend.authorizationStatus() != CalendarAuthorization::FullAccess)
        throw CalendarExportError(ExportKind::denied);
    // The alarm is irrelevant here: only the key and URL are used, and they depend on the id
    // alone.
    const CalendarExportPayload payload = calendarExportPayload(reminder, CalendarAlarmOption::None);
    // Without a calendar or an owned event nothing is deleted there, but the map entry is still
    // dropped.
    if (const std::optional<QString> calendarID = m_backend.dedicatedCalendar(false)) {
        if (const std::optional<CalendarExportRecord> own = ownedEvent(payload, *calendarID))
            m_backend.remove(own->identifier);
    }
    setEntry(payload.key, std::nullopt);
}

std::optional<CalendarExportRecord> CalendarExportService::ownedEvent(const CalendarExportPayload &payload,
                                                                      const QString &calendarID)
{
    // A remembered identifier counts only if that event is still in this calendar with this URL;
    // found elsewhere or with another URL, it stops the operation instead of being overwritten.
    if (const auto stored = m_identifiers.constFind(payload.key); stored != m_identifiers.constEnd()) {
        // If the backend no longer has the remembered event, the search below runs as if nothing
        // were stored.
        if (const std::optional<CalendarExportRecord> record = m_backend.record(*stored)) {
            if (record->calendarID == calendarID && record->url == payload.url)
                return record;
            throw CalendarExportError(ExportKind::ownershipChanged);
        }
    }
    // Three Prague years around the event's: the user may have moved it a little.
    const int year = PragueCalendar::fields(payload.date).year;
    // Example: for an event in 2025 the search spans 1 January 2024 up to 1 January 2027.
    const std::optional<Instant> from = PragueCalendar::dayStart(year - 1, 1, 1);
    const std::optional<Instant> to = PragueCalendar::dayStart(year + 2, 1, 1);
    if (!from || !to)
        return std::nullopt;
    std::optional<CalendarExportRecord> found;
    for (const CalendarExportRecord &record : m_backend.events(calendarID, *from, *to)) {
        // Events are matched by URL, which carries the key; the calendar id is checked again on
        // each returned record.
        if (record.calendarID != calendarID || record.url != payload.url)
            continue;
        // Two events with the same URL cannot be told apart, so the operation fails rather than
        // picking one.
        if (found)
            throw CalendarExportError(ExportKind::duplicate);
        found = record;
    }
    return found;
}

bool CalendarExportService::wasExported(const CalendarReminder &reminder) const
{
    return m_identifiers.contains(VurSecret::fingerprint(reminder.id));
}

void CalendarExportService::clearMessage()
{
    setMessage(std::nullopt);
}

// Any exception other than CalendarExportError, and a null pointer, gives the operationFailed
// sentence.
QString CalendarExportService::sentence(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CalendarExportError &e) {
        return e.message();
    } catch (...) {
    }
    return CalendarExportError(ExportKind::operationFailed).message();
}

void CalendarExportService::setEntry(const QString &key, const std::optional<QString> &identifier)
{
    const auto current = m_identifiers.constFind(key);
    // Decided before the map changes: inserting the same identifier again, or removing a missing
    // key, is no change.
    const bool changed = identifier ? (current == m_identifiers.constEnd() || *current != *identifier)
                                    : current != m_identifiers.constEnd();
    if (identifier)
        m_identifiers.insert(key, *identifier);
    else
        m_identifiers.remove(key);
    // Written whole every time, also unchanged; a refused write keeps the map in memory.
    writeMap();
    if (changed)
        Q_EMIT exportsChanged();
}

void CalendarExportService::writeMap()
{
    QVariantMap stored;
    for (auto it = m_identifiers.constBegin(); it != m_identifiers.constEnd(); ++it)
        stored.insert(it.key(), *it);
    (void)m_defaults.setDictionary(identifiersKey, stored);
}

void CalendarExportService::succeed(const QString &message)
{
    // Failed is set before the message, so a handler of messageChanged already reads the new flag.
    setFailed(false);
    setMessage(message);
}

void CalendarExportService::report(const std::exception_ptr &error)
{
    setFailed(true);
    setMessage(sentence(error));
}

void CalendarExportService::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT isBusyChanged();
}

void CalendarExportService::setMessage(const std::optional<QString> &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void CalendarExportService::setFailed(bool failed)
{
    if (m_failed == failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

} // namespace zorvik
