#include "ui/fx/fx_texts.h"

#include "ui/design/vessa_text_preferences.h"

#include <QLabel>

namespace zorvik {

QLabel *fxLabel(const QString &text, qreal baseSize, VessaTheme::Token color, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(label, baseSize, weight);
    VessaTheme::bindForeground(label, color);
    return label;
}

} // namespace zorvik
