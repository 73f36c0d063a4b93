#pragma once

#include "platform/calendar/calendar_event_backend.h"

#include <memory>

class QDBusConnection;

namespace zorvik {

class SettingsStore;

// The desktop's calendar store when the session bus runs or can start one and Qt runs
// GLib's event loop (without it the store's answers never arrive); the calendar file of
// our own otherwise. Chosen once, without starting anything. `defaults` must outlive it.
std::unique_ptr<CalendarEventBackend> makeSystemCalendarBackend(SettingsStore &defaults);
// The same choice over `bus` in place of the session bus.
std::unique_ptr<CalendarEventBackend> makeSystemCalendarBackend(SettingsStore &defaults, const QDBusConnection &bus);

} // namespace zorvik
