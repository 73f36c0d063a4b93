#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerForecastModule(ScreenRegistry &screens);

} // namespace zorvik
