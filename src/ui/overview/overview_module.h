#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerOverviewModule(ScreenRegistry &screens);

} // namespace zorvik
