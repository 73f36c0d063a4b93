// Arbitrary bytes in a stored list or dictionary row give a value or nothing, never a
// crash and never more memory than the row's own size calls for.
#include "fuzz_input.h"
#include "platform/sqlite_settings_store.h"

#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the row's type.
    const QString type = data[0] % 2 ? QStringLiteral("dictionary") : QStringLiteral("textList");
    (void)zorvik::SqliteSettingsStore::decodeRow(type, QVariant(zorvik::fuzz::bytes(data + 1, size - 1)));
    return 0;
}
