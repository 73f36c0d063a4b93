/*
 * Turns each refusal kind into two texts: a short English phrase for what(), returned as a string
 * literal so the pointer stays valid, and the Czech sentence that message() gives the user.
 */
#include "platform/calendar/calendar_export_error.h"

namespace zorvik {

const char *CalendarExportError::what() const noexcept
{
    switch (m_kind) {
    case Kind::denied: return "calendar access denied";
    case Kind::noCalendar: return "no own calendar";
    case Kind::ownershipChanged: return "calendar event ownership changed";
    case Kind::duplicate: return "duplicate calendar events";
    case Kind::operationFailed: return "calendar operation failed";
    }
    // Reached only for a value outside the named kinds.
    return "calendar export error";
}

QString CalendarExportError::message() const
{
    switch (m_kind) {
    case Kind::denied:
        return QStringLiteral("Přístup ke Kalendáři není povolený. Přehled můžeš dál používat bez exportu.");
    case Kind::noCalendar:
        return QStringLiteral("Kalendář Zorvik se nepodařilo vytvořit. Zkontroluj, že je kalendář v počítači "
                              "zapisovatelný, a zkus to znovu.");
    case Kind::ownershipChanged:
        return QStringLiteral("Označení nebo kalendář dříve přidané události se změnily. Nechali jsme ji beze "
                              "změny; zkontroluj ji v Kalendáři.");
    case Kind::duplicate:
        return QStringLiteral("V kalendáři Zorvik je víc kopií téhle události. Nechali jsme je beze změny; "
                              "zkontroluj je v Kalendáři.");
    // Falls through to the general sentence after the switch.
    case Kind::operationFailed: break;
    }
    return QStringLiteral("Změnu v Kalendáři se nepodařilo uložit. Zkontroluj jeho dostupnost a zkus to znovu.");
}

} // namespace zorvik
