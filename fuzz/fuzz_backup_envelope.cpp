// Arbitrary bytes as an encrypted backup file or as the backup folder's index: the
// recognition, the envelope's reader (everything before the key derivation) and the
// index reader give an answer, never a crash, and what they accept writes back as read.
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/encrypted_backup_folder.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zorvik;
    const QByteArray bytes = fuzz::bytes(data, size);
    (void)EncryptedBackupCodec::isEncrypted(bytes);
    if (const auto envelope = EncryptedBackupCodec::Envelope::read(bytes)) {
        if (EncryptedBackupCodec::Envelope::read(envelope->encoded()) != envelope)
            std::abort();
    }
    const QUuid owner(QStringLiteral("0A0A0A0A-0000-4000-8000-000000000001"));
    if (const auto index = EncryptedBackupFolder::Index::decode(bytes, owner)) {
        if (EncryptedBackupFolder::Index::decode(index->encoded(), owner) != index)
            std::abort();
    }
    return 0;
}
