#pragma once

#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "foundation/cancellation_token.h"

#include <QString>

namespace zorvik {

// Stands in for a running synchronisation through the service's private state (a friend of it).
// One definition for every test: the classes of one folder share an executable.
struct VurSyncServiceTester {
    static void startRun(VurSyncService &service, bool importing)
    {
        service.m_syncTask.emplace();
        service.setIsSyncRunning(true);
        service.setImportingHistory(importing);
    }
    static CancellationToken runToken(const VurSyncService &service) { return service.m_syncTask->token(); }
    static bool hasRun(const VurSyncService &service) { return service.m_syncTask.has_value(); }
    static bool hasAutomaticTask(const VurSyncService &service) { return service.m_automaticTask.has_value(); }
    static void setSyncRunning(VurSyncService &service, bool running) { service.setIsSyncRunning(running); }
    static void setState(VurSyncService &service, const VurSyncState &state) { service.setState(state); }
    static void setLastSuccess(VurSyncService &service, const std::optional<Instant> &at) { service.setLastSuccess(at); }
    static void setActiveTokenID(VurSyncService &service, const QString &id) { service.setActiveTokenID(id); }
    static void setHistoryImportNotice(VurSyncService &service, const QString &text)
    {
        service.setHistoryImportNotice(text);
    }
    // What a finished synchronisation does with the store's new rows.
    static void publishStoreChanges(VurSyncService &service) { service.refreshHistory(); }
    // The run's last steps: store a statement, publish it.
    static void store(VurSyncService &service, const VurStatement &statement, Instant at)
    {
        service.m_history->upsert(statement, at, VurDateRange::recent(at));
        service.refreshHistory();
    }
    // What the Prague midnight timer does.
    static void checkPragueDay(VurSyncService &service) { service.m_pragueDay->check(); }
    static void setNotices(VurSyncService &service, const QString &text)
    {
        service.setLocalDataNotice(text);
        service.setHistoryImportNotice(text);
    }
};

} // namespace zorvik
