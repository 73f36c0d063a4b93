#pragma once

#include "core/backup/backup_destination_access.h"

namespace zorvik {

// A local or mounted folder. The bookmark is the folder's canonical path and the root
// of its filesystem at setup, as compact JSON; it never goes stale. Access is checked
// at every start, so an unmounted drive's empty mount point is never written.
class LocalFolderBackupDestination final : public BackupDestinationAccess {
public:
    QByteArray makeBookmark(const QString &folder) override;
    Resolved resolve(const QByteArray &bookmark) override;
    // A real folder (not a link) we may read, write and enter, still on the filesystem
    // rooted where it was at setup.
    bool startAccess(const BackupLocation &location) override;
    // Nothing to give back.
    void stopAccess(const BackupLocation &) override {}
};

} // namespace zorvik
