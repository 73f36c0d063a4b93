/*
 * Picks a category colour from a fixed cycle of nine tokens and gives negative indexes Steel. For
 * example, index 10 gives 10 % 9 = 1, which is Warning.
 */
#include "ui/design/category_palette.h"

#include <array>

namespace zorvik {

VessaTheme::Token CategoryPalette::color(int index)
{
    using T = VessaTheme::Token;
    static constexpr std::array<T, 9> cycle = {T::Info, T::Warning, T::Expense, T::Teal, T::Cyan,
                                              T::Income, T::ChartPink, T::ChartSky, T::Steel};
    if (index < 0)
        return T::Steel;
    return cycle[static_cast<std::size_t>(index % static_cast<int>(cycle.size()))];
}

} // namespace zorvik
