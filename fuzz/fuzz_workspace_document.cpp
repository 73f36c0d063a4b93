// Arbitrary bytes as the stored workspace document give settings or nothing; settings
// that pass the checks are written and read back the same.
#include "core/workspace/workspace_settings.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/workspace_settings_error.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = zorvik::parseJson(zorvik::fuzz::bytes(data, size));
    const auto settings = json ? zorvik::WorkspaceSettings::fromJson(*json) : std::nullopt;
    if (!settings)
        return 0;
    try {
        settings->validate();
    } catch (const std::exception &) { // a refusal of the checks
        return 0;
    }
    const QByteArray written = zorvik::writeJson(settings->toJson());
    const auto again = zorvik::parseJson(written);
    const auto reread = again ? zorvik::WorkspaceSettings::fromJson(*again) : std::nullopt;
    if (!reread || zorvik::writeJson(reread->toJson()) != written)
        std::abort();
    return 0;
}
