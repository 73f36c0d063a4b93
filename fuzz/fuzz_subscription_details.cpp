// Stored subscription details of arbitrary bytes give details or nothing; the editor's
// checks and the stored form then work on whatever came out.
#include "core/subscriptions/subscription_details.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto details = zorvik::SubscriptionDetails::decodeJson(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (details) {
        (void)details->validationMessage(zorvik::Instant(0));
        (void)details->encodedJson();
    }
    return 0;
}
