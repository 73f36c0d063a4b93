// The application's calendar file as another program may have left it: whatever its
// bytes, reading it (the layout split, the calendar's own lines, every event) gives
// events or nothing, and never writes the file.
#include "fuzz_input.h"
#include "platform/calendar/ics_file_calendar_backend.h"
#include "platform/memory_settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = zorvik::fuzz::bytes(data, size);
    const QString path = zorvik::fuzz::fileWith(QStringLiteral("Zorvik.ics"), content);
    // The seeds' calendar is ours: its id is the one this installation stored.
    const QString calendar = QStringLiteral("7E57CA1E-0000-4000-8000-000000000001");
    zorvik::MemorySettingsStore defaults;
    if (!defaults.setText(zorvik::IcsFileCalendarBackend::createdCalendarIDKey, calendar))
        std::abort();
    zorvik::IcsFileCalendarBackend backend(defaults, path);
    try {
        (void)backend.record(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        for (const zorvik::CalendarExportRecord &event :
             backend.events(calendar, zorvik::Instant(-1e10), zorvik::Instant(1e10)))
            (void)backend.record(event.identifier);
    } catch (...) {
        // A refusal is an answer too.
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != content)
        std::abort();
    return 0;
}
