#pragma once

namespace zorvik {

// How far the application may use the calendar store. Every backend maps its own
// notion of consent onto these five.
enum class CalendarAuthorization { NotDetermined, Restricted, Denied, FullAccess, WriteOnly };

} // namespace zorvik
