// Arbitrary bytes from the single-instance socket give a message or nothing; a message
// is encoded and decoded back the same.
#include "fuzz_input.h"
#include "platform/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto message = zorvik::InstanceMessage::decode(zorvik::fuzz::bytes(data, size));
    if (!message)
        return 0;
    const auto again = zorvik::InstanceMessage::decode(message->encode());
    if (!again || again->link != message->link || again->activationToken != message->activationToken
        || again->action != message->action)
        std::abort();
    return 0;
}
