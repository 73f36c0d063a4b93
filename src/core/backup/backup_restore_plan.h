#pragma once

#include "core/backup/vur_backup_document.h"
#include "core/history/account_match.h"
#include "core/history/conflict_policy.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QUuid>

namespace zorvik {

// A previewed restore: the validated document, where each of its accounts goes and the
// digest of the local data when the preview was made. Never stored.
struct BackupRestorePlan {
    // The pairing and the policy are plain values the history store merges by, so they
    // live beside it.
    using AccountMatch = zorvik::AccountMatch;
    using ConflictPolicy = zorvik::ConflictPolicy;

    QUuid id;
    VurBackupDocument document;
    QList<AccountMatch> matches; // one per document account, in document order
    QByteArray localFingerprint;

    // True when two accounts of the backup go to one local account (one by its bank
    // identity, another by its id): the second would overwrite what the first merged.
    bool sharesATarget() const
    {
        QSet<QUuid> targets;
        for (const AccountMatch &match : matches) {
            if (targets.contains(match.targetID))
                return true;
            targets.insert(match.targetID);
        }
        return false;
    }

    friend bool operator==(const BackupRestorePlan &, const BackupRestorePlan &) = default;
};

} // namespace zorvik
