#pragma once

#include "ui/kit/screen_registry.h"

namespace zorvik {

// The application's screens: every area's module enters its own; sections without a
// screen of their own yet show an honest placeholder.
class ScreenFactory : public ScreenRegistry {
public:
    ScreenFactory();
};

} // namespace zorvik
