// Whatever the JSON layer reads it writes back so that it reads the same again, and
// writing that once more gives the same text.
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto value = zorvik::parseJson(zorvik::fuzz::bytes(data, size));
    if (!value)
        return 0;
    for (const bool sorted : {false, true}) {
        zorvik::JsonWriteOptions options;
        options.sortedKeys = sorted;
        const QByteArray written = zorvik::writeJson(*value, options);
        const auto again = zorvik::parseJson(written);
        if (!again || zorvik::writeJson(*again, options) != written)
            std::abort();
        if (!sorted && !(*again == *value))
            std::abort();
    }
    return 0;
}
