// Arbitrary bytes in "rates-v1.json" are loaded or refused as a whole, never a crash.
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "fuzz_input.h"
#include "platform/clock.h"

namespace {

// Loading never fetches.
class NoFetching final : public zorvik::CNBFetching {
public:
    QCoro::Task<zorvik::CNBDailyRates> fetch(zorvik::Instant, zorvik::CancellationToken) override
    {
        throw zorvik::CNBError::unavailable();
        co_return zorvik::CNBDailyRates{};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static NoFetching client;
    static zorvik::ManualClock clock(zorvik::Instant(790'000'000));
    const QString path = zorvik::fuzz::fileWith(QStringLiteral("rates-v1.json"), zorvik::fuzz::bytes(data, size));
    zorvik::CNBRateCache cache(client, path, clock);
    (void)cache.latest();
    (void)cache.packet(zorvik::Instant(789'900'000));
    return 0;
}
