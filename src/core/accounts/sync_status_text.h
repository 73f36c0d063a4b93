#pragma once

#include "core/accounts/vur_sync_state.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_transaction.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

class VurSyncService;

// What the synchronisation status views read of the service, taken at one moment, so the
// texts are pure functions of it and of the tick's time.
struct SyncStatusSnapshot {
    VurSyncState state;
    bool hasToken = false;
    bool isSyncRunning = false;
    bool importingHistory = false;
    bool isOffline = true;
    bool localStoreAvailable = true;
    // A stored account snapshot exists.
    bool hasAccount = false;
    std::optional<Instant> lastSuccess;
    std::optional<Instant> nextRequestAt;

    static SyncStatusSnapshot of(const VurSyncService &sync);
};

// Whole seconds left until `until`: the ceiling of the remaining time. At most 0 means the
// wait is over, so a countdown shown to the user never reads 0.
int syncWaitCountdown(Instant until, Instant now);
// The countdown of the next allowed request; no request time means no wait.
int syncWaitCountdown(const std::optional<Instant> &until, Instant now);

namespace SyncStatusText {
// The one-sentence status of the active account's synchronisation at `now`.
QString message(const SyncStatusSnapshot &sync, Instant now);
QString message(const VurSyncService &sync, Instant now);
} // namespace SyncStatusText

namespace SyncStatusPresentation {
// Which period of the history is stored: the verified coverage when known, else the span
// of the stored movements.
QString historyDescription(const std::optional<VurDateRange> &coverage, const QList<VurTransaction> &transactions);
} // namespace SyncStatusPresentation

namespace SyncDateTexts {
// A Prague day in Czech words, "14. června 2026".
QString dayText(Instant day);
// The numeric date and short time of the user's locale and time zone.
QString localDateTime(Instant at);
// Day, abbreviated month, hour and minute in Czech, in the user's time zone, ordered and
// punctuated by the Czech pattern.
QString compactDateTime(Instant at);
} // namespace SyncDateTexts

} // namespace zorvik
