/*
 * Draws one checkable segment: a rounded fill only when checked or hovered, a brand-coloured ring
 * when focused, and the label centred and elided to fit the current width.
 */
#include "ui/design/vessa_segment_button.h"

#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QPainter>

namespace zorvik {

VessaSegmentButton::VessaSegmentButton(const QString &text, qreal textSize, qreal cornerRadius, QWidget *parent)
    : QAbstractButton(parent), m_cornerRadius(cornerRadius)
{
    setText(text);
    setCheckable(true);
    // Tab focus only, so a click chooses the segment without pulling focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    VessaTextPreferences::bindFont(this, textSize, QFont::Medium);
}

QSize VessaSegmentButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 12 and 10 pixels of room around the text; a font 16 high asks for a height of 26.
    return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 10};
}

void VessaSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (isChecked() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? VessaTheme::primaryFill() : VessaTheme::hover());
        painter.drawRoundedRect(box, m_cornerRadius, m_cornerRadius);
    }
    if (hasFocus())
        vessaStrokeRoundedRect(painter, box, m_cornerRadius, VessaTheme::brand(), 2);
    painter.setPen(isChecked() ? QColor(Qt::white) : VessaTheme::text());
    painter.setFont(font());
    // Elided to 4 less than the width, so even a long label keeps about 2 pixels on each side.
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 4);
    painter.drawText(box, Qt::AlignCenter, shown);
}

} // namespace zorvik
