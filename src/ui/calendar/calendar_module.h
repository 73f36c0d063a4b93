#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerCalendarModule(ScreenRegistry &screens);

} // namespace zorvik
