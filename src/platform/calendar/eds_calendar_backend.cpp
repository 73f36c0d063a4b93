/*
 * Implements the calendar export backend over Evolution Data Server. requestAccess opens the
 * source registry asynchronously and connects one calendar, and only when both succeed does it
 * install the Store; every other method takes that Store's presence as granted access. Store holds
 * the registry and a cache of connected clients keyed by source uid, and the remaining methods
 * work synchronously through it. The own calendar is recognised only by the source uid kept in
 * settings under createdCalendarIDKey: save and remove act only inside that source, while record
 * searches every enabled calendar. events copies the store's matches into a libical calendar so
 * that occurrences are counted by the ical helpers.
 */
#include "platform/calendar/eds_calendar_backend.h"

#include "platform/calendar/calendar_backend_error.h"
#include "platform/calendar/calendar_export_error.h"
#include "platform/calendar/ical_component.h"
#include "platform/settings_store.h"

#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <coroutine>
#include <functional>
#include <vector>
#include <libecal/libecal.h>

namespace zorvik {

namespace {

using ExportKind = CalendarExportError::Kind;
using namespace std::chrono_literals;

// Colour given to the calendar source that dedicatedCalendar creates.
constexpr const char *ownColor = "#9141ac";
// Uid of the registry source a new calendar is placed under when it exists and is enabled;
// otherwise the default calendar's parent is used.
constexpr const char *localParent = "local-stub";
// Waiting for a calendar to come online took the whole wait on every connect of the local
// calendar; without waiting a connect takes a fraction of a second.
constexpr guint32 noOnlineWait = guint32(-1);
// After this long requestAccess cancels whichever store call is pending, which then ends in an
// error and a thrown CalendarBackendError.
constexpr auto connectLimit = 10s;

// Deleter for GObject references; it skips null because g_object_unref expects a live object.
struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Takes ownership of `error` and frees it while throwing; the store's message is used when there
// is one, else `what`, so a null error is allowed.
[[noreturn]] void throwStoreError(GError *error, const char *what)
{
    const GErrorPtr owned(error);
    throw CalendarBackendError(owned ? QString::fromUtf8(owned->message) : QString::fromUtf8(what));
}

// Resumes the awaiting coroutine when a GLib asynchronous call ends; its answer arrives
// from the main loop Qt's GLib dispatcher runs.
class AsyncCall {
public:
    using Start = std::function<void(GAsyncReadyCallback, gpointer)>;
    explicit AsyncCall(Start start) : m_start(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    // The handle is stored before the call starts, since the callback resumes it. The AsyncCall
    // lives in the suspended coroutine's frame, so `this` stays valid as the callback's user data.
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        m_start(&AsyncCall::finished, this);
    }
    // Hands the result over once, for the matching *_finish call.
    GPtr<GAsyncResult> await_resume() { return std::move(m_result); }

private:
    static void finished(GObject *, GAsyncResult *result, gpointer self)
    {
        auto *call = static_cast<AsyncCall *>(self);
        // The result is only lent for the callback's duration, so a reference is taken to keep it
        // past resumption.
        call->m_result.reset(G_ASYNC_RESULT(g_object_ref(result)));
        // The coroutine runs on inside this callback until its next suspension or its end.
        call->m_handle.resume();
    }

    Start m_start;
    std::coroutine_handle<> m_handle;
    GPtr<GAsyncResult> m_result;
};

// UTC text for the store's make-time query, e.g. 20240301T083000Z.
QByteArray utcText(Instant instant)
{
    return instant.toDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// The libical component inside a libical-glib wrapper; it stays owned by the wrapper.
icalcomponent *native(ICalComponent *component)
{
    return static_cast<icalcomponent *>(i_cal_object_get_native(I_CAL_OBJECT(component)));
}

// A source without the calendar extension, such as an address book, does not count.
bool isCalendarSource(ESource *source)
{
    return source && e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR);
}

} // namespace

// What requestAccess obtained: the registry and the connected clients, keyed by source uid, which
// stay cached for the backend's lifetime.
struct EdsCalendarBackend::Store {
    GPtr<ESourceRegistry> registry;
    QHash<QString, std::shared_ptr<GPtr<ECalClient>>> clients;

    GPtr<ESource> source(const QString &uid) const
    {
        // An empty uid, as from an unreadable setting, names no source.
        if (uid.isEmpty())
            return nullptr;
        GPtr<ESource> found(e_source_registry_ref_source(registry.get(), uid.toUtf8().constData()));
        // A uid naming a non-calendar source counts as none, so a stale setting cannot point at
        // something else.
        return isCalendarSource(found.get()) ? std::move(found) : nullptr;
    }

    void adopt(const QString &uid, EClient *client)
    {
        // Floating times read through this client are taken as Prague times; the cache takes over
        // the reference the connect call returned.
        e_cal_client_set_default_timezone(E_CAL_CLIENT(client), i_cal_timezone_get_builtin_timezone("Europe/Prague"));
        clients.insert(uid, std::make_shared<GPtr<ECalClient>>(E_CAL_CLIENT(client)));
    }

    // A connected client of the source; throws when the store cannot connect it, after
    // `retries` more tries a moment apart.
    ECalClient *client(ESource *source, int retries = 0)
    {
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        // A cached client is reused as it is, without connecting again.
        if (const auto cached = clients.constFind(uid); cached != clients.constEnd())
            return (*cached)->get();
        // Tries retries + 1 times, 50 ms apart; with 40 retries the last try comes after about two
        // seconds of pauses plus the connect times.
        for (int attempt = 0;; ++attempt) {
            GError *error = nullptr;
            EClient *client =
                e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, noOnlineWait, nullptr, &error);
            if (client) {
                adopt(uid, client);
                return E_CAL_CLIENT(client);
            }
            // Only the last error is thrown; earlier ones are freed before the pause.
            if (attempt >= retries)
                throwStoreError(error, "cannot connect the calendar");
            g_clear_error(&error);
            g_usleep(G_USEC_PER_SEC / 20);
        }
    }

    // All components of the event in that calendar, the master first; empty when none.
    static std::vector<GPtr<ECalComponent>> eventParts(ECalClient *client, const QString &uid)
    {
        GSList *list = nullptr;
        // Lookup errors are dropped: an empty uid or a failed query gives no parts.
        if (uid.isEmpty()
            || !e_cal_client_get_objects_for_uid_sync(client, uid.toUtf8().constData(), &list, nullptr, nullptr))
            return {};
        std::vector<GPtr<ECalComponent>> parts;
        for (GSList *item = list; item; item = item->next) {
            // Each listed component comes with a reference the caller owns; wrapping it here also
            // frees the skipped non-events.
            GPtr<ECalComponent> part(E_CAL_COMPONENT(item->data));
            if (e_cal_component_get_vtype(part.get()) != E_CAL_COMPONENT_EVENT)
                continue;
            // Detached instances go behind the master, so front() is the master when there is one.
            if (e_cal_component_is_instance(part.get()))
                parts.push_back(std::move(part));
            else
                parts.insert(parts.begin(), std::move(part));
        }
        // Frees only the list cells; the components now belong to `parts`.
        g_slist_free(list);
        return parts;
    }
};

EdsCalendarBackend::EdsCalendarBackend(SettingsStore &defaults) : m_defaults(defaults) {}

// A requestAccess still waiting on the store holds its own copy of this flag and gives up when it
// reads false.
EdsCalendarBackend::~EdsCalendarBackend()
{
    *m_alive = false;
}

CalendarAuthorization EdsCalendarBackend::authorizationStatus() const
{
    // Only two states are reported; a refusal shows as an error thrown from requestAccess instead.
    return m_store ? CalendarAuthorization::FullAccess : CalendarAuthorization::NotDetermined;
}

QCoro::Task<bool> EdsCalendarBackend::requestAccess()
{
    if (m_store)
        co_return true;
    // Copied before the first suspension so the flag outlives the backend.
    const std::shared_ptr<bool> alive = m_alive;
    const GPtr<GCancellable> cancellable(g_cancellable_new());
    GCancellable *cancel = cancellable.get();
    // The timer and the cancellable live in the coroutine frame until it ends; the timeout cancels
    // whichever of the two store calls is pending.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [cancel] { g_cancellable_cancel(cancel); });
    limit.start(connectLimit);

    GPtr<GAsyncResult> opened = co_await AsyncCall(
        [cancel](GAsyncReadyCallback done, gpointer data) { e_source_registry_new(cancel, done, data); });
    GError *error = nullptr;
    auto store = std::make_unique<Store>();
    // A cancelled or failed open leaves no registry and throws.
    store->registry.reset(e_source_registry_new_finish(opened.get(), &error));
    if (!store->registry)
        throwStoreError(error, "cannot open the calendar sources");
    // The backend was destroyed while waiting; none of its members may be touched.
    if (!*alive)
        co_return false;

    // The own calendar when it is still there, else the default one: either proves the
    // calendar server answers.
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    // A stale or unreadable setting falls back to the default calendar.
    GPtr<ESource> source = store->source(stored.ok() ? stored.value : QString());
    if (!source)
        source.reset(e_source_registry_ref_default_calendar(store->registry.get()));
    if (!source)
        throw CalendarBackendError(QStringLiteral("no calendar to connect"));
    ESource *connecting = source.get();
    GPtr<GAsyncResult> connected = co_await AsyncCall([connecting, cancel](GAsyncReadyCallback done, gpointer data) {
        e_cal_client_connect(connecting, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, noOnlineWait, cancel, done, data);
    });
    EClient *client = e_cal_client_connect_finish(connected.get(), &error);
    if (!client)
        throwStoreError(error, "cannot connect the calendar");
    // The client arrived after the backend was destroyed, so its reference is dropped rather than
    // adopted.
    if (!*alive) {
        g_object_unref(client);
        co_return false;
    }
    store->adopt(QString::fromUtf8(e_source_get_uid(source.get())), client);
    // Installed only after both steps succeed, so a failed request leaves the backend
    // NotDetermined and a later call starts over.
    m_store = std::move(store);
    co_return true;
}

std::optional<QString> EdsCalendarBackend::dedicatedCalendar(bool create)
{
    // Without a connected store there is no access to use.
    if (!m_store)
        throw CalendarExportError(ExportKind::denied);
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    if (stored.ok()) {
        // An identifier that no longer names a calendar source falls through as if no calendar had
        // been made.
        if (const GPtr<ESource> own = m_store->source(stored.value)) {
            // Connecting may throw CalendarBackendError; a read-only own calendar is refused
            // rather than replaced.
            if (e_client_is_readonly(E_CLIENT(m_store->client(own.get()))))
                throw CalendarExportError(ExportKind::noCalendar);
            return stored.value;
        }
    }
    if (!create)
        return std::nullopt;

    QByteArray parent;
    const GPtr<ESource> local(e_source_registry_ref_source(m_store->registry.get(), localParent));
    // The new calendar goes under the enabled local parent when there is one, else under the
    // default calendar's parent, which must exist and be writable.
    if (local && e_source_registry_check_enabled(m_store->registry.get(), local.get())) {
        parent = localParent;
    } else {
        const GPtr<ESource> fallback(e_source_registry_ref_default_calendar(m_store->registry.get()));
        if (!fallback || !e_source_get_parent(fallback.get())
            || e_client_is_readonly(E_CLIENT(m_store->client(fallback.get()))))
            throw CalendarExportError(ExportKind::noCalendar);
        parent = e_source_get_parent(fallback.get());
    }

    GError *error = nullptr;
    // A new source not yet known to the registry; its uid is read once it is saved.
    const GPtr<ESource> created(e_source_new(nullptr, nullptr, &error));
    if (!created)
        throwStoreError(error, "cannot make a calendar source");
    e_source_set_display_name(created.get(), "Zorvik");
    e_source_set_parent(created.get(), parent.constData());
    auto *extension = static_cast<ESourceCalendar *>(e_source_get_extension(created.get(), E_SOURCE_EXTENSION_CALENDAR));
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(extension), "local");
    e_source_selectable_set_color(E_SOURCE_SELECTABLE(extension), ownColor);
    // The list only borrows the source; freeing it leaves the reference with `created`.
    GList *sources = g_list_append(nullptr, created.get());
    const gboolean saved = e_source_registry_create_sources_sync(m_store->registry.get(), sources, nullptr, &error);
    g_list_free(sources);
    if (!saved)
        throwStoreError(error, "cannot create the calendar");
    const QString uid = QString::fromUtf8(e_source_get_uid(created.get()));
    try {
        // The calendar server hears of a new source a moment after the registry: "no such
        // source" until then.
        m_store->client(created.get(), 40);
    } catch (const CalendarBackendError &) {
        // Removal errors are ignored; the connect error is rethrown unchanged.
        e_source_remove_sync(created.get(), nullptr, nullptr);
        throw;
    }
    if (!m_defaults.setText(createdCalendarIDKey, uid)) {
        // Unrecorded, it would never count as ours: take it back.
        e_source_remove_sync(created.get(), nullptr, nullptr);
        throw CalendarBackendError(QStringLiteral("cannot record the calendar's identifier"));
    }
    return uid;
}

std::optional<CalendarExportRecord> EdsCalendarBackend::record(const QString &identifier)
{
    // An empty identifier or a missing store gives none without touching the store.
    if (!m_store || identifier.isEmpty())
        return std::nullopt;
    // The own calendar first; a user may have moved the event into any other.
    std::vector<GPtr<ESource>> sources;
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    if (GPtr<ESource> own = m_store->source(stored.ok() ? stored.value : QString()))
        sources.push_back(std::move(own));
    GList *enabled = e_source_registry_list_enabled(m_store->registry.get(), E_SOURCE_EXTENSION_CALENDAR);
    for (GList *item = enabled; item; item = item->next) {
        auto *source = static_cast<ESource *>(item->data);
        // With an unreadable setting no source is skipped here, so every enabled calendar is
        // searched.
        if (!stored.ok() || stored.value != QString::fromUtf8(e_source_get_uid(source)))
            sources.push_back(GPtr<ESource>(E_SOURCE(g_object_ref(source))));
    }
    // The list held its own references; each kept source took another one above.
    g_list_free_full(enabled, g_object_unref);

    for (const GPtr<ESource> &source : sources) {
        ECalClient *client = nullptr;
        try {
            client = m_store->client(source.get());
        } catch (const CalendarBackendError &) {
            continue;
        }
        const std::vector<GPtr<ECalComponent>> parts = Store::eventParts(client, identifier);
        // The first calendar holding the identifier wins; the URL comes from the master when there
        // is one.
        if (parts.empty())
            continue;
        return CalendarExportRecord{identifier, QString::fromUtf8(e_source_get_uid(source.get())),
                                    ical::eventUrl(native(e_cal_component_get_icalcomponent(parts.front().get())))};
    }
    return std::nullopt;
}

QList<CalendarExportRecord> EdsCalendarBackend::events(const QString &calendarID, Instant from, Instant to)
{
    // Each failure here reads as no events, never as an exception.
    if (!m_store)
        return {};
    const GPtr<ESource> source = m_store->source(calendarID);
    if (!source)
        return {};
    ECalClient *client = nullptr;
    try {
        client = m_store->client(source.get());
    } catch (const CalendarBackendError &) {
        return {};
    }
    // The store's range query only preselects objects; the ical count below decides which
    // occurrences meet [from, to).
    const QByteArray query = "(occur-in-time-range? (make-time \"" + utcText(from) + "\") (make-time \"" + utcText(to)
                             + "\"))";
    GSList *found = nullptr;
    if (!e_cal_client_get_object_list_sync(client, query.constData(), &found, nullptr, nullptr))
        return {};
    // Counted by the same rules as the calendar file.
    ical::Component calendar = ical::newCalendar(std::nullopt);
    for (GSList *item = found; item; item = item->next)
        icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(native(I_CAL_COMPONENT(item->data))));
    g_slist_free_full(found, g_object_unref);

    QList<CalendarExportRecord> records;
    // occurrencesIn lists an event once per occurrence, so a weekly event with three days in the
    // window gives three equal records; events without a UID are dropped.
    for (icalcomponent *event : ical::occurrencesIn(calendar.get(), from, to)) {
        const QString id = ical::uid(event);
        if (!id.isEmpty())
            records.append(CalendarExportRecord{id, calendarID, ical::eventUrl(event)});
    }
    return records;
}

QString EdsCalendarBackend::save(const CalendarExportPayload &payload, const QString &calendarID,
                                 const std::optional<QString> &replacing)
{
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    // Saving goes only into the calendar recorded as the application's; any other id, including
    // with an unreadable setting, is refused.
    if (!m_store || !stored.ok() || stored.value != calendarID)
        throw CalendarExportError(ExportKind::noCalendar);
    const GPtr<ESource> source = m_store->source(calendarID);
    if (!source)
        throw CalendarExportError(ExportKind::noCalendar);
    ECalClient *client = m_store->client(source.get());
    if (e_client_is_readonly(E_CLIENT(client)))
        throw CalendarExportError(ExportKind::noCalendar);

    GError *error = nullptr;
    if (replacing) {
        const std::vector<GPtr<ECalComponent>> parts = Store::eventParts(client, *replacing);
        // Exactly one part means a master with no detached instances; none or several means the
        // event is gone or was split.
        if (parts.size() != 1)
            throw CalendarExportError(ExportKind::ownershipChanged);
        ICalComponent *event = e_cal_component_get_icalcomponent(parts.front().get());
        // An event whose URL is not this reminder's, or that repeats, is left untouched.
        if (ical::eventUrl(native(event)) != payload.url || ical::repeats(native(event)))
            throw CalendarExportError(ExportKind::ownershipChanged);
        // Rewrites the stored component in place, keeping its UID and any property writeEvent does
        // not own, then saves it for all instances.
        ical::writeEvent(native(event), payload);
        if (!e_cal_client_modify_object_sync(client, event, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                             &error))
            throwStoreError(error, "cannot save the event");
        return *replacing;
    }

    // A random UID for the new event; the store may answer with another one, which is what is
    // returned.
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ical::Component built = ical::newEvent(payload, uid);
    // The libical event is serialised and reparsed into the libical-glib type the client takes.
    const GPtr<ICalComponent> event(i_cal_component_new_from_string(ical::text(built.get()).constData()));
    if (!event)
        throw CalendarExportError(ExportKind::operationFailed);
    gchar *savedUid = nullptr;
    if (!e_cal_client_create_object_sync(client, event.get(), E_CAL_OPERATION_FLAG_NONE, &savedUid, nullptr, &error))
        throwStoreError(error, "cannot save the event");
    // savedUid is owned here and freed after copying; a null or empty answer counts as a failed
    // save.
    const QString saved = QString::fromUtf8(savedUid);
    g_free(savedUid);
    if (saved.isEmpty())
        throw CalendarExportError(ExportKind::operationFailed);
    return saved;
}

void EdsCalendarBackend::remove(const QString &identifier)
{
    const SettingsRead<QString> stored = m_defaults.text(createdCalendarIDKey);
    // Without a store or a recorded own calendar nothing can be shown to be ours, so removal is
    // refused.
    if (!m_store || !stored.ok())
        throw CalendarExportError(ExportKind::ownershipChanged);
    const GPtr<ESource> source = m_store->source(stored.value);
    if (!source)
        throw CalendarExportError(ExportKind::ownershipChanged);
    ECalClient *client = m_store->client(source.get());
    const std::vector<GPtr<ECalComponent>> parts = Store::eventParts(client, identifier);
    if (parts.size() != 1)
        throw CalendarExportError(ExportKind::ownershipChanged);
    icalcomponent *event = native(e_cal_component_get_icalcomponent(parts.front().get()));
    const std::optional<QUrl> url = ical::eventUrl(event);
    // Only a single non-repeating event of the own calendar whose URL has the application's scheme
    // and host is deleted; the key in the URL is not compared.
    if (!url || url->scheme() != QLatin1String("zorvik") || url->host() != QLatin1String("calendar")
        || ical::repeats(event))
        throw CalendarExportError(ExportKind::ownershipChanged);
    GError *error = nullptr;
    // A null recurrence id with E_CAL_OBJ_MOD_ALL removes the whole event.
    if (!e_cal_client_remove_object_sync(client, identifier.toUtf8().constData(), nullptr, E_CAL_OBJ_MOD_ALL,
                                         E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
        throwStoreError(error, "cannot remove the event");
}

} // namespace zorvik
