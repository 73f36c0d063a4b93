#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters the settings section and the settings cards of this area.
void registerIntegrationsModule(ScreenRegistry &screens);

} // namespace zorvik
