/*
 * Drives the test session's calendar server through libecal as the store under test for the shared
 * backend tests. The constructor redirects app data to a scratch folder, opens the source registry
 * and records the UIDs of calendar sources already present. The destructor then removes only the
 * sources made during the case. When the registry cannot be opened, usable() is false and
 * makeEdsBackendHarness returns nothing. User actions use ECalClient connections cached per source
 * UID. Event edits fetch the event, change its native libical component in place and write it back
 * with modify_object_sync.
 */
#pragma once

#include "calendar_backend_harness.h"
#include "platform/app_folders.h"
#include "platform/calendar/eds_calendar_backend.h"
#include "support/temp_folder.h"

#include <QSet>
#include <QTest>
#include <functional>
#include <libecal/libecal.h>
#include <memory>

namespace zorvik {

// The calendar server of the test session (scripts/test-session points it at scratch
// folders). User actions go through libecal as a calendar program's would; every source
// the case made is removed afterwards.
class EdsBackendHarness final : public CalendarBackendHarness {
public:
    EdsBackendHarness()
    {
        // The calendar file of a run without the store lies here, never in the user's folder.
        AppFolders::setDataRootOverride(m_temp.at(QStringLiteral("data")));
        GError *error = nullptr;
        m_registry = e_source_registry_new_sync(nullptr, &error);
        // The error is logged and cleared and m_backend stays unset; usable() reports false, so
        // the factory discards this harness.
        if (!m_registry) {
            qWarning("calendar sources unavailable: %s", error ? error->message : "");
            g_clear_error(&error);
            return;
        }
        // This snapshot of existing calendar sources is what the destructor compares against when
        // deciding what to remove.
        GList *sources = e_source_registry_list_sources(m_registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList *s = sources; s; s = s->next)
            m_before.insert(QString::fromUtf8(e_source_get_uid(E_SOURCE(s->data))));
        g_list_free_full(sources, g_object_unref);
        // The backend shares m_settings, so storedCalendarID, anotherRun and
        // makeOwnCalendarReadOnly all see the identifiers it stores.
        m_backend = std::make_unique<EdsCalendarBackend>(m_settings);
    }
    // The backend and the cached clients are released before removal. Then every calendar source
    // missing from the snapshot, including the own calendar and anything addSource made, is
    // removed synchronously with errors ignored.
    ~EdsBackendHarness() override
    {
        AppFolders::setDataRootOverride(QString());
        m_backend.reset();
        for (auto &client : m_clients)
            g_object_unref(client);
        if (!m_registry)
            return;
        GList *sources = e_source_registry_list_sources(m_registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList *s = sources; s; s = s->next) {
            if (!m_before.contains(QString::fromUtf8(e_source_get_uid(E_SOURCE(s->data)))))
                e_source_remove_sync(E_SOURCE(s->data), nullptr, nullptr);
        }
        g_list_free_full(sources, g_object_unref);
        g_object_unref(m_registry);
    }

    bool usable() const { return m_registry != nullptr; }
    CalendarEventBackend &backend() override { return *m_backend; }
    QString calendarIDKey() const override { return EdsCalendarBackend::createdCalendarIDKey; }
    std::unique_ptr<CalendarEventBackend> anotherRun() override
    {
        return std::make_unique<EdsCalendarBackend>(m_settings);
    }

    // Only the own calendar named by the stored ID is searched. An unknown event, a missing
    // calendar or a failed connection leaves the result empty.
    QByteArray eventText(const QString &identifier) override
    {
        QByteArray text;
        withEvent(ownID(), identifier, [&](ICalComponent *event) {
            // The string returned by i_cal_component_as_ical_string is freed here once copied into
            // the QByteArray.
            gchar *raw = i_cal_component_as_ical_string(event);
            text = raw;
            g_free(raw);
        });
        return text;
    }
    void checkOwnCalendar(const QString &calendarID) override
    {
        ESource *own = e_source_registry_ref_source(m_registry, calendarID.toUtf8().constData());
        QVERIFY(own);
        auto *calendar = static_cast<ESourceCalendar *>(e_source_get_extension(own, E_SOURCE_EXTENSION_CALENDAR));
        // The display name, parent, backend name and colour are collected into one list, so a
        // failed comparison prints all four at once.
        const QStringList seen{QString::fromUtf8(e_source_get_display_name(own)),
                               QString::fromUtf8(e_source_get_parent(own)),
                               QString::fromUtf8(e_source_backend_get_backend_name(E_SOURCE_BACKEND(calendar))),
                               QString::fromUtf8(e_source_selectable_get_color(E_SOURCE_SELECTABLE(calendar)))};
        g_object_unref(own);
        // A local calendar of the colour of our own, beside the desktop's personal one.
        QCOMPARE(seen, QStringList({"Zorvik", "local-stub", "local", "#9141ac"}));
    }
    // Every calendar source titled exactly "Zorvik" is counted, whichever program made it.
    int calendarsTitledZorvik() override
    {
        int count = 0;
        GList *sources = e_source_registry_list_sources(m_registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList *s = sources; s; s = s->next)
            count += qstrcmp(e_source_get_display_name(E_SOURCE(s->data)), "Zorvik") == 0;
        g_list_free_full(sources, g_object_unref);
        return count;
    }

    void deleteEvent(const QString &identifier) override
    {
        // The event is removed by UID from the own calendar with E_CAL_OBJ_MOD_ALL, taking every
        // occurrence of a repeating event.
        QVERIFY(e_cal_client_remove_object_sync(client(ownID()), identifier.toUtf8().constData(), nullptr,
                                                E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr));
    }
    // The event is copied into a newly made local calendar and then deleted from the own one. The
    // method returns whether the backend's record names the new calendar within 10 seconds.
    bool moveEventAway(const QString &identifier) override
    {
        const QString other = addSource("Jiný kalendář");
        withEvent(ownID(), identifier, [&](ICalComponent *event) {
            ICalComponent *copy = i_cal_component_clone(event);
            // A failing QVERIFY here returns only from the lambda, but the test is still marked
            // failed.
            QVERIFY(e_cal_client_create_object_sync(client(other), copy, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                                    nullptr));
            g_object_unref(copy);
        });
        deleteEvent(identifier);
        // The backend learns of the new calendar from the server's announcement.
        return QTest::qWaitFor(
            [&] { return m_backend->record(identifier).value_or(CalendarExportRecord{}).calendarID == other; }, 10000);
    }
    void setEventUrl(const QString &identifier, const std::optional<QByteArray> &url) override
    {
        // Every URL property is removed in a loop, so an event that held several ends up with
        // none. A new URL is added only when one is given.
        change(identifier, [&](icalcomponent *event) {
            while (icalproperty *p = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY)) {
                icalcomponent_remove_property(event, p);
                // Removing a property only detaches it from the event, so it is freed here.
                icalproperty_free(p);
            }
            if (url)
                icalcomponent_add_property(event, icalproperty_new_url(url->constData()));
        });
    }
    void makeEventRepeat(const QString &identifier) override
    {
        change(identifier, [](icalcomponent *event) {
            icalcomponent_add_property(event,
                                       icalproperty_new_rrule(icalrecurrencetype_from_string("FREQ=YEARLY;COUNT=3")));
        });
    }
    // The UID is whatever the server reports for the created object through the out parameter; it
    // is copied and then freed.
    QString addEvent(const QUrl &url, Instant day, int count) override
    {
        ICalComponent *event = i_cal_component_new_from_string(userEvent(url, day, count).constData());
        gchar *uid = nullptr;
        e_cal_client_create_object_sync(client(ownID()), event, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, nullptr);
        g_object_unref(event);
        const QString result = QString::fromUtf8(uid);
        g_free(uid);
        return result;
    }
    // After the source is removed, the method waits up to 10 seconds until the backend no longer
    // finds its dedicated calendar.
    void deleteOwnCalendar() override
    {
        ESource *own = e_source_registry_ref_source(m_registry, ownID().toUtf8().constData());
        QVERIFY(own);
        QVERIFY(e_source_remove_sync(own, nullptr, nullptr));
        g_object_unref(own);
        QVERIFY(QTest::qWaitFor([&] { return !ownStillKnown(); }, 10000));
    }
    // The stored calendar ID is pointed at the birthdays source, so the backend's own calendar
    // becomes one the server will not let it write. The method returns false when that source is
    // absent, otherwise the result of storing the ID.
    bool makeOwnCalendarReadOnly() override
    {
        // The contacts' birthdays: a calendar source the server keeps read-only.
        ESource *birthdays = e_source_registry_ref_source(m_registry, "birthdays");
        if (!birthdays)
            return false;
        g_object_unref(birthdays);
        return m_settings.setText(calendarIDKey(), QStringLiteral("birthdays"));
    }
    QString addForeignCalendarTitledZorvik() override { return addSource("Zorvik"); }

private:
    // The ID is read from the settings on every call, so it follows whatever the backend or
    // makeOwnCalendarReadOnly last stored.
    QString ownID() const { return storedCalendarID(); }

    // An exception counts as still known, so the wait in deleteOwnCalendar keeps polling instead
    // of ending early.
    bool ownStillKnown()
    {
        try {
            return m_backend->dedicatedCalendar(false).has_value();
        } catch (...) {
            return true;
        }
    }

    // Clients are cached per source UID and kept until the destructor. The result is nullptr when
    // the source is unknown or no connection is made within 10 seconds.
    ECalClient *client(const QString &uid)
    {
        if (m_clients.contains(uid))
            return m_clients.value(uid);
        ESource *source = e_source_registry_ref_source(m_registry, uid.toUtf8().constData());
        if (!source)
            return nullptr;
        // A source just made reaches the calendar server a moment after the registry.
        EClient *client = nullptr;
        (void)QTest::qWaitFor([&] {
            client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, nullptr);
            return client != nullptr;
        }, 10000);
        g_object_unref(source);
        if (!client)
            return nullptr;
        m_clients.insert(uid, E_CAL_CLIENT(client));
        return E_CAL_CLIENT(client);
    }

    // use runs only when the event is found. The event is unreferenced right after, so use must
    // not keep it.
    void withEvent(const QString &calendar, const QString &identifier, const std::function<void(ICalComponent *)> &use)
    {
        ECalClient *c = client(calendar);
        ICalComponent *event = nullptr;
        if (c && e_cal_client_get_object_sync(c, identifier.toUtf8().constData(), nullptr, &event, nullptr, nullptr)) {
            use(event);
            g_object_unref(event);
        }
    }

    void change(const QString &identifier, const std::function<void(icalcomponent *)> &edit)
    {
        withEvent(ownID(), identifier, [&](ICalComponent *event) {
            // i_cal_object_get_native yields the libical component wrapped by event, so C-API
            // edits change the very object written back below.
            edit(static_cast<icalcomponent *>(i_cal_object_get_native(I_CAL_OBJECT(event))));
            QVERIFY(e_cal_client_modify_object_sync(client(ownID()), event, E_CAL_OBJ_MOD_ALL,
                                                    E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr));
        });
    }

    // This makes a local calendar under "local-stub" with the given title and creates it
    // synchronously. Its UID is not in the snapshot, so the destructor removes it.
    QString addSource(const char *name)
    {
        ESource *source = e_source_new(nullptr, nullptr, nullptr);
        e_source_set_display_name(source, name);
        e_source_set_parent(source, "local-stub");
        e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR)),
                                          "local");
        GList *list = g_list_append(nullptr, source);
        e_source_registry_create_sources_sync(m_registry, list, nullptr, nullptr);
        g_list_free(list);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        g_object_unref(source);
        return uid;
    }

    TempFolder m_temp;
    ESourceRegistry *m_registry = nullptr;
    QSet<QString> m_before;
    QHash<QString, ECalClient *> m_clients;
    std::unique_ptr<EdsCalendarBackend> m_backend;
};

// None unless the test session runs a calendar server (ZORVIK_TEST_EDS=1).
inline std::unique_ptr<CalendarBackendHarness> makeEdsBackendHarness()
{
    // Returns null unless the variable is set and the registry could be opened.
    if (qEnvironmentVariableIsEmpty("ZORVIK_TEST_EDS"))
        return nullptr;
    auto harness = std::make_unique<EdsBackendHarness>();
    if (!harness->usable())
        return nullptr;
    return harness;
}

} // namespace zorvik
