// Arbitrary bytes as the backup folder's stored bookmark give a folder and its
// filesystem root, or the folder refusal, never a crash; nothing is written anywhere.
#include "core/backup/automatic_backup_error.h"
#include "core/backup/local_folder_backup_destination.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::LocalFolderBackupDestination destination;
    zorvik::BackupDestinationAccess::Resolved resolved;
    try {
        resolved = destination.resolve(zorvik::fuzz::bytes(data, size));
    } catch (const zorvik::AutomaticBackupError &error) {
        if (error.kind() != zorvik::AutomaticBackupError::Kind::folder)
            std::abort();
        return 0;
    }
    if (resolved.location.path.isEmpty() || resolved.location.root.isEmpty() || resolved.stale)
        std::abort();
    // A run asks next whether it may write there; the answer only looks at the folder.
    if (destination.startAccess(resolved.location))
        destination.stopAccess(resolved.location);
    return 0;
}
