/*
 * Treats a palette as dark when its window is less light than its text.
 */
#include "ui/design/desktop_appearance.h"

#include <QPalette>

namespace zorvik {

bool desktopPaletteIsDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

} // namespace zorvik
