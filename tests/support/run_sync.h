#pragma once

#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_sync_service.h"
#include "support/task_driver.h"

#include <optional>

namespace zorvik {

// Runs one synchronisation to its end, the clock moving while the run waits for the gate.
inline bool runSyncToEnd(VurSyncService &service, ManualClock &clock,
                         std::optional<HistoryImportPeriod> period = std::nullopt)
{
    return finishTask(service.startSync(period), clock, 3600);
}

} // namespace zorvik
