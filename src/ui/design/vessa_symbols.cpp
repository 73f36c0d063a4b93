/*
 * Turns symbol names into drawings: a fixed table maps each name to an SVG in the bundled
 * resources, and the SVG's currentColor is replaced by the requested colour before it is parsed.
 * Raw sources, parsed renderers and finished pixmaps are kept in function-level statics and in
 * Qt's pixmap cache. paint() draws into a painter, using a cached device-pixel pixmap when the
 * painter only translates and scales evenly on a raster device, and the SVG otherwise. pixmap()
 * and icon() return cached pixmaps at a given size and pixel ratio, and sourceDrawings() reports
 * how often an SVG was actually rendered.
 */
#include "ui/design/vessa_symbols.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>

#include <cmath>
#include <QSvgRenderer>

// The icons live in a static library: their resource must be registered by hand.
static void initIconResources()
{
    // The static's initialiser runs once, so the resource is registered on the first call only;
    // this helper sits outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(zorvik_icons);
        return true;
    }();
    (void)done;
}

namespace zorvik {

namespace {
QByteArray svgSource(const QString &path)
{
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile file(path);
        // A path that cannot be opened caches an empty array, so it is not retried and renderer()
        // returns null for it.
        it = cache.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *it;
}

// Parsed once per symbol and colour: parsing costs more than drawing, and a screen paints
// the same few symbols many times. Main thread only, as the sources above.
QSvgRenderer *renderer(const QString &path, const QColor &color)
{
    // Holds up to 512 renderers at a cost of one each; inserting past that deletes the least
    // recently used, so a returned pointer is good only until the next insert.
    static QCache<QString, QSvgRenderer> renderers(512);
    // The key is the path, '|' and the colour as #rrggbb; alpha is left out because drawSource
    // applies it as painter opacity.
    const QString key = path + QLatin1Char('|') + color.name(QColor::HexRgb);
    if (QSvgRenderer *known = renderers.object(key))
        return known;
    QByteArray svg = svgSource(path);
    if (svg.isEmpty())
        return nullptr;
    // Every currentColor in the source becomes the opaque hex colour, so those parts of the symbol
    // take the requested hue.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    auto *made = new QSvgRenderer(svg);
    renderers.insert(key, made);
    return made;
}
// Rises on each real SVG render and not on pixmap cache hits; sourceDrawings() reads it back.
int drawingsFromSource = 0;

// The symbol's source drawn into `square` in `color`, its transparency included.
void drawSource(QPainter *painter, const QRectF &square, const QString &path, const QColor &color)
{
    QSvgRenderer *svg = renderer(path, color);
    if (!svg)
        return;
    ++drawingsFromSource;
    painter->save();
    // Multiplying keeps any opacity the caller set: a colour at 50% alpha on a painter at 50%
    // draws at 25%.
    painter->setOpacity(painter->opacity() * color.alphaF());
    svg->render(painter, square);
    painter->restore();
}

QPixmap drawnSymbol(const QString &path, const QColor &color, qreal size, qreal devicePixelRatio)
{
    // Example: size 16 at ratio 2 gives a 32 px pixmap, which the device pixel ratio draws at 16
    // logical units.
    const int side = qCeil(size * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSource(&painter, QRectF(0, 0, size, size), path, color);
    return pixmap;
}

// The symbol as `square` covers the device's pixels: drawn once at the same fraction of a
// pixel from its corner, so the kept pixels are those a drawing from the source would set.
// Its pixel ratio is the painter's scale, so that it lands on the pixels it was drawn for.
QPixmap deviceSymbol(const QString &path, const QColor &color, const QRectF &square, const QPointF &phase,
                     qreal scale)
{
    // The key holds everything that changes the pixels: path, ARGB colour, device width, scale and
    // the sub-pixel phase.
    const QString key = QStringLiteral("vessa-symbol-at|") + path + QLatin1Char('|')
                        + color.name(QColor::HexArgb) + QLatin1Char('|') + QString::number(square.width())
                        + QLatin1Char('|') + QString::number(scale)
                        + QLatin1Char('|') + QString::number(phase.x()) + QLatin1Char('|')
                        + QString::number(phase.y());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Covers the phase offset plus the symbol, rounded up: a target 24 wide starting at x 10.5 has
    // phase 0.5 and gets a 25 px wide pixmap.
    pixmap = QPixmap(qCeil(phase.x() + square.width()), qCeil(phase.y() + square.height()));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn with no transform, so one pixmap unit is one device pixel and the phase puts the
        // edges where a direct drawing would.
        drawSource(&painter, QRectF(phase, square.size()), path, color);
    }
    // Setting the ratio after drawing makes drawPixmap shrink it by the scale, so under the
    // painter's scale it covers exactly the device pixels it was drawn for.
    pixmap.setDevicePixelRatio(scale);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
} // namespace

QString VessaSymbols::resourcePath(const QString &symbol)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("eye"), QStringLiteral("eye")},
        {QStringLiteral("eye.slash"), QStringLiteral("eye-off")},
        {QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("chart-line")},
        {QStringLiteral("creditcard"), QStringLiteral("credit-card")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("info.circle"), QStringLiteral("info-circle")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("circle-check-filled")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("alert-triangle-filled")},
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("power"), QStringLiteral("power")},
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("copy")},
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("layout-grid-filled")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("arrows-left-right")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral("chart-bar")},
        {QStringLiteral("checklist"), QStringLiteral("checklist")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("calendar-time")},
        {QStringLiteral("calendar.badge.plus"), QStringLiteral("calendar-plus")},
        {QStringLiteral("eurosign"), QStringLiteral("currency-euro")},
        {QStringLiteral("repeat"), QStringLiteral("repeat")},
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("percent"), QStringLiteral("percentage")},
        {QStringLiteral("text.document"), QStringLiteral("file-text")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("arrow-bar-to-down")},
        {QStringLiteral("qrcode"), QStringLiteral("qrcode")},
        {QStringLiteral("qrcode.viewfinder"), QStringLiteral("qrcode")},
        {QStringLiteral("line.3.horizontal.decrease"), QStringLiteral("filter")},
        {QStringLiteral("star"), QStringLiteral("star")},
        {QStringLiteral("building.columns"), QStringLiteral("building-bank")},
        {QStringLiteral("lock.shield"), QStringLiteral("shield-lock")},
        {QStringLiteral("lock.rotation"), QStringLiteral("lock-cog")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron-right")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("refresh")},
        {QStringLiteral("xmark"), QStringLiteral("x")},
        {QStringLiteral("command"), QStringLiteral("command")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("info"), QStringLiteral("info-circle")},
        {QStringLiteral("arrow.down"), QStringLiteral("arrow-down")},
        {QStringLiteral("arrow.up"), QStringLiteral("arrow-up")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("paperclip"), QStringLiteral("paperclip")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("selector")},
        {QStringLiteral("tablecells"), QStringLiteral("table")},
        {QStringLiteral("sidebar.right"), QStringLiteral("layout-sidebar-right")},
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("adjustments-horizontal")},
        {QStringLiteral("keyboard"), QStringLiteral("keyboard")},
        {QStringLiteral("bell"), QStringLiteral("bell")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("user-circle")},
        {QStringLiteral("externaldrive"), QStringLiteral("database")},
        {QStringLiteral("paintbrush"), QStringLiteral("brush")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("minus"), QStringLiteral("minus")},
        {QStringLiteral("text.page.badge.magnifyingglass"), QStringLiteral("file-search")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("ellipsis"), QStringLiteral("dots")},
        {QStringLiteral("pencil"), QStringLiteral("pencil")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("checkmark.shield.fill"), QStringLiteral("shield-check-filled")},
        {QStringLiteral("key.fill"), QStringLiteral("key-filled")},
        {QStringLiteral("arrow.down.left"), QStringLiteral("arrow-down-left")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("equal"), QStringLiteral("equal")},
        {QStringLiteral("arrowtriangle.up.fill"), QStringLiteral("triangle-filled")},
        {QStringLiteral("arrowtriangle.down.fill"), QStringLiteral("triangle-inverted-filled")},
        {QStringLiteral("archivebox"), QStringLiteral("archive")},
        {QStringLiteral("star.fill"), QStringLiteral("star-filled")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("alert-triangle")},
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral("zoom-out")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("zoom-in")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron-left")},
        {QStringLiteral("bookmark"), QStringLiteral("bookmark")},
    };
    const auto it = map.find(symbol);
    // Several names share one file; an unknown name gives an empty path, which paint() treats as
    // nothing to draw.
    return it == map.end() ? QString() : QStringLiteral(":/icons/tabler/%1.svg").arg(*it);
}

void VessaSymbols::paint(QPainter *painter, const QRectF &rect, const QString &symbol, const QColor &color)
{
    initIconResources();
    const QString path = resourcePath(symbol);
    // The symbol is the largest square that fits, centred in rect; a rect with no area draws
    // nothing.
    const qreal side = qMin(rect.width(), rect.height());
    if (path.isEmpty() || side <= 0)
        return;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    // Screens paint the same symbols on every repaint: on pixels, where the painter only
    // moves and scales evenly, they come from kept pixmaps rather than from their source.
    // Anything else (a turned chart label, a PDF) draws the source.
    const QTransform device = painter->deviceTransform();
    // Raster means real pixels; TxScale or less rules out rotation and shear; equal positive m11
    // and m22 mean even scaling without a flip; SourceOver makes blending a pixmap match drawing
    // the shapes.
    const bool onPixels = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster
                          && device.type() <= QTransform::TxScale && device.m11() > 0
                          && device.m11() == device.m22()
                          && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!onPixels) {
        drawSource(painter, square, path, color);
        return;
    }
    // Example: a 16 × 16 square at (10.25, 4) under scale 1.5 maps to a 24 × 24 target at (15.375,
    // 6), giving corner (15, 6) and phase (0.375, 0).
    const QRectF target = device.mapRect(square);
    const QPointF corner(std::floor(target.left()), std::floor(target.top()));
    // The floored device corner is mapped back to logical coordinates, so the pixmap's top-left
    // lands on a whole device pixel.
    painter->drawPixmap(device.inverted().map(corner),
                        deviceSymbol(path, color, target, target.topLeft() - corner, device.m11()));
}

int VessaSymbols::sourceDrawings()
{
    return drawingsFromSource;
}

QPixmap VessaSymbols::pixmap(const QString &symbol, const QColor &color, qreal size, qreal devicePixelRatio)
{
    // Screens make the same few icons each time they open; drawing an icon costs far more
    // than keeping it in Qt's pixmap cache (main thread only, as the renderers).
    const QString key = QStringLiteral("vessa-symbol|") + symbol + QLatin1Char('|') + color.name(QColor::HexArgb)
                        + QLatin1Char('|') + QString::number(size) + QLatin1Char('|')
                        + QString::number(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Resources are registered only on a cache miss, the first time a drawing is actually needed.
    initIconResources();
    // An unknown symbol has an empty path, so this yields a fully transparent pixmap, which is
    // cached like any other.
    pixmap = drawnSymbol(resourcePath(symbol), color, size, devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon VessaSymbols::icon(const QString &symbol, const QColor &color, qreal size)
{
    QIcon icon;
    // Adding 1× and 2× pixmaps gives the icon a sharp image on both standard and double-density
    // screens.
    icon.addPixmap(pixmap(symbol, color, size, 1.0));
    icon.addPixmap(pixmap(symbol, color, size, 2.0));
    return icon;
}

} // namespace zorvik
