#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerIntegrationsModule(ScreenRegistry &screens);

} // namespace zorvik
