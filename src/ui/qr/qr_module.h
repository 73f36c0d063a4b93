#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerQRModule(ScreenRegistry &screens);

} // namespace zorvik
