#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerWorkspaceModule(ScreenRegistry &screens);

} // namespace zorvik
