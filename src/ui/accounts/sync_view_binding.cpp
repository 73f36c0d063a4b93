/*
 * Ties a view's refresh callback to the synchronisation service. It runs the callback once,
 * connects it to each listed service change signal with the view as context, so the connections
 * end with the view, and adds a timeline owned by the view for the one-second ticks that keep
 * time-based texts such as countdowns current.
 */
#include "ui/accounts/sync_view_binding.h"

#include "core/accounts/vur_sync_service.h"
#include "ui/design/vessa_timeline.h"

#include <QWidget>

namespace zorvik {

void keepSyncViewFresh(QWidget *view, VurSyncService *sync, const std::function<void()> &refresh)
{
    // The immediate call lets callers rely on the view being filled before this returns.
    refresh();
    for (auto signal : {&VurSyncService::stateChanged, &VurSyncService::isSyncRunningChanged,
                        &VurSyncService::hasTokenChanged, &VurSyncService::accountChanged,
                        &VurSyncService::transactionsChanged, &VurSyncService::lastSuccessChanged,
                        &VurSyncService::nextRequestAtChanged, &VurSyncService::isOfflineChanged,
                        &VurSyncService::localDataNoticeChanged, &VurSyncService::localStoreAvailableChanged,
                        &VurSyncService::historyCoverageChanged, &VurSyncService::importingHistoryChanged,
                        &VurSyncService::historyImportNoticeChanged})
        QObject::connect(sync, signal, view, refresh);
    new VessaTimeline(view, refresh);
}

} // namespace zorvik
