// Settings rows of any type and content under the favourite and converter currencies'
// keys give valid codes (the defaults for what cannot be read), never a crash; what was
// read is stored and read back the same.
#include "core/fx/cnb_text_format.h"
#include "core/fx/currency_preferences.h"
#include "fuzz_input.h"
#include "fuzz_settings_rows.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zorvik::CurrencyPreferences;
    zorvik::fuzz::SettingsRows defaults(
        zorvik::fuzz::bytes(data, size),
        {CurrencyPreferences::favoritesKey, CurrencyPreferences::sourceKey, CurrencyPreferences::targetKey});
    const CurrencyPreferences loaded(defaults);
    const QStringList favorites = loaded.favorites();
    const bool validFavorites =
        std::is_sorted(favorites.begin(), favorites.end())
        && std::adjacent_find(favorites.begin(), favorites.end()) == favorites.end()
        && std::all_of(favorites.begin(), favorites.end(), [](const QString &code) {
               return zorvik::CNBTextFormat::isCode(code) && code != QLatin1String("CZK");
           });
    if (!validFavorites || !zorvik::CNBTextFormat::isCode(loaded.source())
        || !zorvik::CNBTextFormat::isCode(loaded.target()))
        std::abort();

    zorvik::MemorySettingsStore saved;
    {
        CurrencyPreferences writer(saved);
        // As the user would: off the defaults not read, on the ones read.
        for (const QString &code : writer.favorites())
            if (!favorites.contains(code))
                writer.setFavorite(false, code);
        for (const QString &code : favorites)
            writer.setFavorite(true, code);
        writer.setSource(loaded.source());
        writer.setTarget(loaded.target());
    }
    const CurrencyPreferences reread(saved);
    if (reread.favorites() != favorites || reread.source() != loaded.source() || reread.target() != loaded.target())
        std::abort();
    return 0;
}
