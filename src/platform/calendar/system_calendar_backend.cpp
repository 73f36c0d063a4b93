/*
 * Picks the calendar backend once, when it is made. The desktop's calendar store is chosen only
 * when Qt runs GLib's event loop and the store's sources service either already has an owner on
 * the bus or is listed as activatable. The bus is only queried, never asked to start the service.
 * Otherwise the backend is the application's own iCalendar file.
 */
#include "platform/calendar/system_calendar_backend.h"

#include "platform/calendar/eds_calendar_backend.h"
#include "platform/calendar/ics_file_calendar_backend.h"

#include <QAbstractEventDispatcher>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace zorvik {

namespace {

const QString sourcesService = QStringLiteral("org.gnome.evolution.dataserver.Sources5");

bool calendarServerReachable(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A service that already has an owner answers at once. An invalid reply, such as a bus error,
    // falls through to the activatable check.
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(sourcesService);
    if (owned.isValid() && owned.value())
        return true;
    // Being activatable is enough, since the store would start on first use. A failed call counts
    // as unreachable.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(sourcesService);
}

bool glibEventLoop()
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // The dispatcher is matched by its class name.
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

} // namespace

std::unique_ptr<CalendarEventBackend> makeSystemCalendarBackend(SettingsStore &defaults)
{
    return makeSystemCalendarBackend(defaults, QDBusConnection::sessionBus());
}

std::unique_ptr<CalendarEventBackend> makeSystemCalendarBackend(SettingsStore &defaults, const QDBusConnection &bus)
{
    // With `&&`, the bus is never queried when the event loop rules the store out anyway.
    if (glibEventLoop() && calendarServerReachable(bus))
        return std::make_unique<EdsCalendarBackend>(defaults);
    return std::make_unique<IcsFileCalendarBackend>(defaults);
}

} // namespace zorvik
