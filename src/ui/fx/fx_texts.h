#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace zorvik {

// A wrapping label of the currency screens at a base size of the shared text-size step,
// in one theme colour.
QLabel *fxLabel(const QString &text, qreal baseSize, VessaTheme::Token color = VessaTheme::Token::Text,
                QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

} // namespace zorvik
