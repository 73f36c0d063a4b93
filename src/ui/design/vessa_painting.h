#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace zorvik {

// Strokes a rounded outline whose outer edge runs along `outer` with corner radius
// `radius` there: the line is drawn half a width inside, so none of it is clipped.
void vessaStrokeRoundedRect(QPainter &painter, const QRectF &outer, qreal radius, const QColor &color,
                            qreal lineWidth);

} // namespace zorvik
