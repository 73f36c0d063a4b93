// A settings row of any type and content under the window placement's key gives a
// placement on some screen or nothing, never a crash; a placement is stored and read
// back the same.
#include "app/window_placement.h"
#include "fuzz_input.h"
#include "fuzz_settings_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::fuzz::SettingsRows defaults(zorvik::fuzz::bytes(data, size), {zorvik::windowPlacementKey});
    const std::optional<zorvik::WindowPlacement> stored = zorvik::storedWindowPlacement(defaults);
    if (!stored)
        return 0;
    if (!stored->rect.isValid())
        std::abort();
    // Where the window opens from it, on a screen it is on and on one it is not.
    const QRect screen(0, 0, 1920, 1080);
    for (const QRect &area : {screen, QRect(-100000, -100000, 800, 600)})
        (void)zorvik::chooseWindowPlacement(stored, {area}, area, zorvik::estimatedWindowFrame, QSize(1200, 800),
                                            QSize(800, 500));

    zorvik::MemorySettingsStore saved;
    if (!zorvik::storeWindowPlacement(saved, *stored) || zorvik::storedWindowPlacement(saved) != stored)
        std::abort();
    return 0;
}
