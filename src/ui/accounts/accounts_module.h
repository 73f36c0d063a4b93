#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's settings cards.
void registerAccountsModule(ScreenRegistry &screens);

} // namespace zorvik
