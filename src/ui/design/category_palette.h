#pragma once

#include "ui/design/vessa_theme.h"

namespace zorvik {

// The colour of a category by its position in its list; the breakdown cards pass a slice's
// colour index the same way, so a category keeps its colour across screens.
namespace CategoryPalette {
VessaTheme::Token color(int index);
}

} // namespace zorvik
