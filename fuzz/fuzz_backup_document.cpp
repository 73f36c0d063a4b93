// Arbitrary bytes as a backup file give a document or a BackupError, never a crash; a
// document that was accepted writes and reads back as itself.
#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_document.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zorvik::VurBackupDocument;
    try {
        const VurBackupDocument document = VurBackupDocument::decode(zorvik::fuzz::bytes(data, size));
        if (VurBackupDocument::decode(document.encoded()) != document)
            std::abort();
    } catch (const zorvik::BackupError &) {
    }
    return 0;
}
