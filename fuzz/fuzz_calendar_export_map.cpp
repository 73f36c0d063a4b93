// The map of exported calendar events as the settings file holds it (a stored row's
// bytes): any value read gives a map or an empty one, never a crash.
#include "core/calendar/calendar_export_service.h"
#include "fuzz_input.h"
#include "platform/calendar/ics_file_calendar_backend.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"

#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the row's type.
    static const QString types[] = {QStringLiteral("dictionary"), QStringLiteral("textList"),
                                    QStringLiteral("text"), QStringLiteral("bytes")};
    const auto value = zorvik::SqliteSettingsStore::decodeRow(
        types[data[0] % 4], QVariant(zorvik::fuzz::bytes(data + 1, size - 1)));
    zorvik::MemorySettingsStore defaults;
    if (value && !defaults.setValue(zorvik::CalendarExportService::identifiersKey, *value))
        return 0;
    zorvik::IcsFileCalendarBackend backend(defaults, zorvik::fuzz::folder().filePath(QStringLiteral("none.ics")));
    const zorvik::CalendarExportService service(backend, defaults);
    zorvik::CalendarReminder reminder;
    for (const QString &id : {QStringLiteral("tax-2026-01"), QStringLiteral("a")}) {
        reminder.id = id;
        (void)service.wasExported(reminder);
    }
    return 0;
}
