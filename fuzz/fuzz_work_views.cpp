// Arbitrary bytes as the stored work views give a list or nothing; a list that passes
// the checks is written and read back the same.
#include "core/views/movement_view_profile.h"
#include "core/views/presentation_preference_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = zorvik::parseJson(zorvik::fuzz::bytes(data, size));
    const auto views = json ? zorvik::MovementViewProfile::listFromJson(*json) : std::nullopt;
    if (!views)
        return 0;
    try {
        zorvik::MovementViewProfile::validate(*views);
    } catch (const std::exception &) { // a refusal of the checks
        return 0;
    }
    const QByteArray written = zorvik::writeJson(zorvik::MovementViewProfile::listToJson(*views));
    const auto again = zorvik::parseJson(written);
    const auto reread = again ? zorvik::MovementViewProfile::listFromJson(*again) : std::nullopt;
    if (!reread || zorvik::writeJson(zorvik::MovementViewProfile::listToJson(*reread)) != written)
        std::abort();
    return 0;
}
