#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens and settings cards.
void registerWorkspaceModule(ScreenRegistry &screens);

} // namespace zorvik
