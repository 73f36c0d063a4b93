#include "ui/design/vessa_label.h"

#include "ui/design/vessa_text_preferences.h"

namespace zorvik {

VessaLabel::Shape VessaLabel::shape() const
{
    return {text(), font(), wordWrap(), textFormat(), alignment(), indent(), margin(), contentsMargins()};
}

int VessaLabel::heightForWidth(int width) const
{
    Shape now = shape();
    if (!(now == m_shape)) {
        m_shape = std::move(now);
        m_heights.clear();
    }
    if (const int *known = m_heights.find(width))
        return *known;
    const int height = QLabel::heightForWidth(width);
    m_heights.add(width, height);
    return height;
}

QLabel *vessaLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    auto *label = new VessaLabel(text);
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
