#pragma once

#include "ui/kit/view_environment.h"

#include <functional>

class QWidget;

namespace zorvik {

class RefreshWhenShown;

// A view of the set-aside keeps nothing: it asks for the summary again whenever the
// movements, reserves or tax settings change, at once while on view, else when next shown.
RefreshWhenShown *refreshOnSetAsideChanges(QWidget *view, const ViewEnvironment &environment,
                                           std::function<void()> refresh);

} // namespace zorvik
