// Any text the calendar file reads without libical is text libical reads without an
// error and to the same values; anything else is left to libical, never a crash.
#include "fuzz_input.h"
#include "support/calendar/plain_event_agreement.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = zorvik::fuzz::bytes(data, size);
    const std::optional<zorvik::ical::PlainEvent> read = zorvik::ical::plainEvent(text);
    if (!read)
        return 0;
    const QString differs = zorvik::plainEventDisagreement(text, *read);
    if (!differs.isEmpty()) {
        std::fprintf(stderr, "read otherwise than libical: %s\n", qPrintable(differs));
        std::abort();
    }
    return 0;
}
