#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerReportsModule(ScreenRegistry &screens);

} // namespace zorvik
