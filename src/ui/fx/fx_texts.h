#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QWidget;

namespace zorvik {

// A wrapping label of the currency screens at a base size of the shared text-size step,
// in one theme colour.
QLabel *fxLabel(const QString &text, qreal baseSize, VessaTheme::Token color = VessaTheme::Token::Text,
                QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

// A small indeterminate progress indicator.
QWidget *fxProgressIndicator(QWidget *parent = nullptr);

// Gives a menu these items (kept when unchanged, so an open menu stays put) and chooses
// `current`, without signalling the choice.
void fxSetMenuItems(QComboBox *menu, const QStringList &items, const QString &current);

} // namespace zorvik
