#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerFxModule(ScreenRegistry &screens);

} // namespace zorvik
