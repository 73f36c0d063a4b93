// A keychain item of arbitrary bytes gives a binding or nothing, never a crash.
#include "core/history/keychain_bookmark_storage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto binding = zorvik::KeychainBookmarkStorage::decoded(
            QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))))
        (void)zorvik::KeychainBookmarkStorage::encoded(*binding);
    return 0;
}
