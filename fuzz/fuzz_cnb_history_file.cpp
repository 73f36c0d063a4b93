// Arbitrary bytes in "history-v1.json" are loaded or refused as a whole, never a crash.
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_history_fetching.h"
#include "core/fx/cnb_history_model.h"
#include "fuzz_input.h"
#include "platform/clock.h"

namespace {

// Loading never fetches.
class NoFetching final : public zorvik::CNBHistoryFetching {
public:
    QCoro::Task<zorvik::CNBYearRates> fetch(qint64, zorvik::CancellationToken) override
    {
        throw zorvik::CNBError::unavailable();
        co_return zorvik::CNBYearRates{};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static NoFetching client;
    static zorvik::ManualClock clock(zorvik::Instant(790'000'000));
    const QString path = zorvik::fuzz::fileWith(QStringLiteral("history-v1.json"), zorvik::fuzz::bytes(data, size));
    zorvik::CNBHistoryModel model(client, path, clock);
    (void)model.exactPacket(zorvik::Instant(789'900'000));
    return 0;
}
