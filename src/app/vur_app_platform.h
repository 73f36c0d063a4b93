#pragma once

#include <QUrl>

namespace zorvik {

class CalendarEventBackend;
class Clock;
class EcosystemURLOpener;
class EcosystemWorkspace;
class Notifier;
class SecretStore;
class SettingsStore;
class VurRequestGate;

// The outside services the container builds on: the real ones in main(), fakes in
// tests. Every pointer must outlive the container.
struct VurAppPlatform {
    SettingsStore *settings = nullptr;
    SecretStore *secrets = nullptr;
    Clock *clock = nullptr;
    // Paces the automatic synchronisation; counts time spent in system suspend.
    Clock *continuousClock = nullptr;
    QUrl bankUrl;
    // The ČNB web host; the configured one when empty.
    QUrl cnbUrl;
    // The desktop's notification server when null.
    Notifier *notifier = nullptr;
    // The process-wide gate when null. A test with its own clock gives a gate on it.
    VurRequestGate *gate = nullptr;
    // The desktop's calendar store, or the calendar file where there is none, when null.
    CalendarEventBackend *calendarBackend = nullptr;
    // The desktop's applications and the way URLs are handed to them (GIO) when null.
    EcosystemWorkspace *ecosystemWorkspace = nullptr;
    EcosystemURLOpener *ecosystemOpener = nullptr;
    // Figures over the history are made inside the call that changed an input instead of
    // on a worker (tests).
    bool synchronousFigures = false;
    // An account's whole history is read on a worker and published when it lands, so
    // that the window paints first; tests that need it at once leave it off.
    bool readsHistoryInBackground = false;
};

} // namespace zorvik
