// Arbitrary bytes in the accounts file give a document or nothing, never a crash.
#include "core/accounts/vur_account_registry_document.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto document = zorvik::VurAccountRegistryDocument::decode(bytes))
        (void)document->encoded();
    return 0;
}
