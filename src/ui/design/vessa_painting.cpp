/*
 * Strokes a rounded outline inside its rectangle: with width 2 and radius 9 the path is inset by 1
 * with radius 8, so the stroke's outer edge keeps radius 9.
 */
#include "ui/design/vessa_painting.h"

#include <QPainter>

namespace zorvik {

void vessaStrokeRoundedRect(QPainter &painter, const QRectF &outer, qreal radius, const QColor &color,
                            qreal lineWidth)
{
    const qreal half = lineWidth / 2;
    painter.setPen(QPen(color, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outer.adjusted(half, half, -half, -half), radius - half, radius - half);
}

} // namespace zorvik
