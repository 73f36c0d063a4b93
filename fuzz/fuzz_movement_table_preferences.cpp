// Settings rows of any type and content under the movements table's column and density
// keys give a customisation and a density (the defaults for what cannot be read), never
// a crash; both are stored and read back the same, the columns byte for byte.
#include "core/movements/movement_table_preferences.h"
#include "fuzz_input.h"
#include "fuzz_settings_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zorvik::MovementTablePreferences;
    zorvik::fuzz::SettingsRows defaults(zorvik::fuzz::bytes(data, size),
                                        {MovementTablePreferences::columnsKey, MovementTablePreferences::densityKey});
    const MovementTablePreferences loaded(&defaults);
    const zorvik::MovementColumnCustomization &columns = loaded.customization();
    // What the table asks of it.
    for (zorvik::MovementTableColumn column : columns.order()) {
        (void)columns.isVisible(column);
        (void)columns.width(column, 1.0);
        (void)columns.width(column, 1.5);
    }

    zorvik::MemorySettingsStore saved;
    {
        MovementTablePreferences writer(&saved);
        writer.setCustomization(columns);
        writer.setDensity(loaded.density());
    }
    const MovementTablePreferences reread(&saved);
    if (reread.customization() != columns || reread.density() != loaded.density()
        || reread.customization().toJson() != columns.toJson())
        std::abort();
    return 0;
}
