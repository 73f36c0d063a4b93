#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>

class QLabel;

namespace zorvik {

// A plain, wrapping text at a base size of the text-size step, in a theme colour; both
// follow the user's text size and appearance.
QLabel *vessaLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);
// The same look for a label made elsewhere (a subclass of its own).
void vessaStyleLabel(QLabel *label, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);

} // namespace zorvik
