// Arbitrary bytes as the ČNB daily ticket give rates or CNBError, never a crash.
#include "core/fx/cnb_daily_rate_parser.h"
#include "core/fx/cnb_error.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        (void)zorvik::CNBDailyRateParser::parse(zorvik::fuzz::bytes(data, size), zorvik::Instant(790'000'000),
                                                zorvik::Instant(790'000'100));
    } catch (const zorvik::CNBError &) {
    }
    return 0;
}
