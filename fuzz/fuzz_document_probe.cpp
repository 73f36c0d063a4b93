// Arbitrary bytes as an attached receipt are recognised or refused, never a crash.
#include "fuzz_input.h"
#include "platform/document_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = zorvik::fuzz::bytes(data, size);
    (void)zorvik::DocumentProbe::pdf(bytes);
    (void)zorvik::DocumentProbe::image(bytes);
    return 0;
}
