#include "ui/design/vessa_label.h"

#include "ui/design/vessa_text_preferences.h"

#include <QLabel>

namespace zorvik {

QLabel *vessaLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    vessaStyleLabel(label, size, color, weight);
    return label;
}

void vessaStyleLabel(QLabel *label, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, size, weight);
    VessaTheme::bindForeground(label, color);
}

} // namespace zorvik
