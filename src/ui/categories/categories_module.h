#pragma once

namespace zorvik {

class ScreenRegistry;

// Enters this area's screens.
void registerCategoriesModule(ScreenRegistry &screens);

} // namespace zorvik
