#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerMovementsModule(ScreenRegistry &screens);

} // namespace zorvik
