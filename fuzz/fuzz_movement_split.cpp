// A stored split read back from arbitrary bytes is a split or nothing; checking a
// decoded one refuses it with its own error, never a crash.
#include "core/bank/movement_split.h"
#include "core/bank/movement_split_error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto split = zorvik::MovementSplit::decode(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!split)
        return 0;
    try {
        split->validate();
        (void)split->encoded();
    } catch (const zorvik::MovementSplitError &) {
    }
    return 0;
}
