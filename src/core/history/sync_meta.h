#pragma once

#include "core/bank/vur_date_range.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// A bank account's synchronisation record: owner scope, last stored download, whether the
// bank's last-download marker may be trusted, a revision replaced by every stored
// download, and the period known to be loaded completely.
struct SyncMeta {
    qint64 rowID = 0; // 0 until stored
    QString accountKey; // unique
    std::optional<QString> accountScope;
    Instant lastSuccessAt;
    bool bookmarkUsable = false;
    QString revision;
    bool isActive = true;
    std::optional<Instant> coverageStart;
    std::optional<Instant> coverageEnd;

    SyncMeta() = default;
    // Active, with a fresh revision, no scope and no coverage.
    SyncMeta(const QString &accountKey, Instant at, bool bookmarkUsable);

    // An upper-case random UUID text, never reused.
    static QString newRevision();

    // Empty when a bound is missing or the bounds do not form a range.
    std::optional<VurDateRange> coverage() const;
    // Union with the range when they overlap or touch within one Prague day; otherwise
    // the range replaces the old coverage.
    void include(const VurDateRange &range);

    friend bool operator==(const SyncMeta &, const SyncMeta &) = default;
};

} // namespace zorvik
