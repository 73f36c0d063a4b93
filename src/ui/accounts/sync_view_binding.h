#pragma once

#include <functional>

class QWidget;

namespace zorvik {

class VurSyncService;

// Runs `refresh` now, on every change of what the synchronisation views read, and on each
// tick of a one-second timeline that starts when `view` is first shown.
void keepSyncViewFresh(QWidget *view, VurSyncService *sync, const std::function<void()> &refresh);

} // namespace zorvik
