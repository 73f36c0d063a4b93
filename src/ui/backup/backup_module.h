#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's settings cards.
void registerBackupModule(ScreenRegistry &screens);

} // namespace zorvik
