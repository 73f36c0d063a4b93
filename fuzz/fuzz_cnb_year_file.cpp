// Arbitrary bytes as a ČNB year file give the year's rates or CNBError, never a crash.
#include "core/fx/cnb_annual_rate_parser.h"
#include "core/fx/cnb_error.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        (void)zorvik::CNBAnnualRateParser::parse(zorvik::fuzz::bytes(data, size), 2024, zorvik::Instant(790'000'000));
    } catch (const zorvik::CNBError &) {
    }
    return 0;
}
