/*
 * Builds the calendar section's Czech status line from the backend kind and whether the calendar
 * file exists yet, and decides when to offer opening the file's folder.
 */
#include "core/integrations/calendar_settings_status.h"

namespace zorvik::CalendarSettingsStatus {

QString text(CalendarBackendKind kind, const QString &filePath, bool fileExists)
{
    switch (kind) {
    case CalendarBackendKind::DesktopCalendar:
        return QStringLiteral("Kalendář: události ukládáme do samostatného kalendáře Zorvik v kalendáři počítače.");
    case CalendarBackendKind::File:
        if (!fileExists)
            return QStringLiteral("Kalendář: kalendář Zorvik vznikne jako soubor ") + filePath
                + QStringLiteral(" při prvním přidání události. Pak si ho jednou přidej do své kalendářové aplikace.");
        return QStringLiteral("Kalendář: kalendář Zorvik je soubor ") + filePath
            + QStringLiteral(". Přidej si ho jednou do své kalendářové aplikace.");
    }
    // Reached only for a kind outside both cases; the empty text then shows no line.
    return {};
}

bool offersFolder(CalendarBackendKind kind, bool fileExists)
{
    return kind == CalendarBackendKind::File && fileExists;
}

} // namespace zorvik::CalendarSettingsStatus
