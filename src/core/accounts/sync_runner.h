#pragma once

#include "core/bank/vur_date_range.h"
#include "core/bank/vur_statement.h"
#include "core/history/stored_vur_history.h"
#include "core/history/vur_bookmark_storage.h"
#include "foundation/cancellation_token.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace zorvik {

class Clock;
class VurStatementClient;
class VurSyncService;

// One synchronisation run of the service that owns it: how it downloads (after the
// bank's marker or by ranges), the download itself with the gate's waits and the
// halving of ranges that are too large, and the hand-over of the statement to the
// service, which stores and publishes it.
class SyncRunner {
public:
    // What one run carries from its start to its end.
    struct Run {
        QString token;   // validated
        QString tokenID; // its fingerprint
        bool useLast = false;
        VurDateRange range;
        bool isHistoryImport = false;
        qint64 generation = 0;
        CancellationToken cancel;
        std::optional<VurDateRange> storedCoverage; // of the snapshot the run started from
        // Taken at the start, so that no step reads them from a service that is gone.
        VurStatementClient *client = nullptr;
        Clock *clock = nullptr;
        std::shared_ptr<VurBookmarkStorage> bookmarks; // where the new binding goes
    };

    // How a run downloads, decided from the stored binding and the shown history.
    struct Plan {
        // The history belongs to this token: the recovery range may start at its last success.
        bool knownToken = false;
        // Download after the bank's marker rather than by range.
        bool useLast = false;
    };
    static Plan plan(const std::optional<VurBookmarkBinding> &binding, const QString &tokenID,
                     const std::optional<QString> &activeTokenID, const StoredVurHistory &shown,
                     bool isHistoryImport);

    explicit SyncRunner(VurSyncService &service);

    // Runs to the end: the outcome is only in the service's published values. The
    // service may be discarded while the run waits; the run then ends quietly.
    QCoro::Task<> perform(Run run);

private:
    static QCoro::Task<> performRun(QPointer<VurSyncService> service, Run run);
    static QCoro::Task<VurStatement> fetchRange(QPointer<VurSyncService> service, const Run &run,
                                                VurDateRange range, bool waitFirst);
    // Throws OperationCancelled when the run is no longer the service's current one.
    static void ensureCurrent(const QPointer<VurSyncService> &service, const Run &run);

    QPointer<VurSyncService> m_service;
};

} // namespace zorvik
