// The running instance's answer, as the command-line client reads it from the socket:
// arbitrary bytes give a reply or nothing, and a reply is encoded and decoded back the same.
#include "fuzz_input.h"
#include "platform/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::fuzz::roundTrip(
        zorvik::fuzz::bytes(data, size), [](const QByteArray &b) { return zorvik::InstanceReply::decode(b); },
        [](const zorvik::InstanceReply &reply) { return reply.encode(); });
    return 0;
}
