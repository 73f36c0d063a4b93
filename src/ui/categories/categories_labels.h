#pragma once

#include "ui/design/vessa_theme.h"

class QCheckBox;
class QLabel;

namespace zorvik {

// A wrapping plain-text line of the categories sheets in a scaled font and a theme colour.
QLabel *categoriesLabel(qreal size, VessaTheme::Token color, const QString &text = {});

// The toggle of the categories screens and sheets: the desktop's check box with a 14-point label.
QCheckBox *categoriesToggle(const QString &text);

} // namespace zorvik
