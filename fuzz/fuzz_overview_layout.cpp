// A settings row of any type and content under the overview layout's key gives the
// default or a normal layout, never a crash; that layout is saved and loaded back the same.
#include "core/overview/overview_layout.h"
#include "fuzz_input.h"
#include "fuzz_settings_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::fuzz::SettingsRows defaults(zorvik::fuzz::bytes(data, size), {zorvik::OverviewPreferences::layoutKey});
    const zorvik::OverviewConfiguration loaded = zorvik::OverviewPreferences(defaults).configuration();
    if (loaded.normalized() != loaded)
        std::abort();
    (void)zorvik::overviewCardRows(loaded.visible(), true);

    zorvik::MemorySettingsStore saved;
    zorvik::OverviewPreferences(saved).save(loaded);
    if (zorvik::OverviewPreferences(saved).configuration() != loaded)
        std::abort();
    return 0;
}
