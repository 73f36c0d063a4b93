#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace zorvik {

// The symbols the screens name, each drawn from one bundled icon (Tabler Icons, MIT).
// Screens name a symbol ("eye.slash"); only this file knows which icon draws it.
class VessaSymbols {
public:
    // The resource path of the icon of `symbol`, or an empty text for an unknown symbol.
    static QString resourcePath(const QString &symbol);
    static bool contains(const QString &symbol) { return !resourcePath(symbol).isEmpty(); }

    // Draws the symbol into `rect` (square, centred) in `color`. Unknown symbols draw nothing.
    static void paint(QPainter *painter, const QRectF &rect, const QString &symbol, const QColor &color);
    static QPixmap pixmap(const QString &symbol, const QColor &color, qreal size, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString &symbol, const QColor &color, qreal size = 16);
    // How many times a symbol was drawn from its source so far: tests see the kept
    // pixmaps at work.
    static int sourceDrawings();

private:
    VessaSymbols() = delete;
};

} // namespace zorvik
