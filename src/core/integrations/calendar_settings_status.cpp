#include "core/integrations/calendar_settings_status.h"

namespace zorvik::CalendarSettingsStatus {

QString text(CalendarBackendKind kind, const QString &filePath)
{
    switch (kind) {
    case CalendarBackendKind::DesktopCalendar:
        return QStringLiteral("Kalendář: události ukládáme do samostatného kalendáře Zorvik v kalendáři počítače.");
    case CalendarBackendKind::File:
        return QStringLiteral("Kalendář: kalendář Zorvik je soubor ") + filePath
            + QStringLiteral(". Přidej si ho jednou do své kalendářové aplikace.");
    }
    return {};
}

bool offersFolder(CalendarBackendKind kind)
{
    return kind == CalendarBackendKind::File;
}

} // namespace zorvik::CalendarSettingsStatus
