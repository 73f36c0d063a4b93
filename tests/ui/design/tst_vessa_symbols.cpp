#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_theme.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>
#include <QSvgRenderer>
#include <QTest>

using namespace zorvik;

namespace {

// The colour of the most opaque pixel: the symbol's own colour.
QRgb inkOf(const QImage &image)
{
    QRgb ink = 0;
    int alpha = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > alpha) {
                alpha = qAlpha(pixel);
                ink = pixel;
            }
        }
    return ink;
}

// A symbol painted into `rect` of a white image of `pixels` at `ratio`, by the painter's own
// symbol painting or, for `fromSource`, straight from its icon file.
QImage paintedSymbol(const QString &symbol, const QColor &color, const QRectF &rect, qreal ratio, bool fromSource)
{
    QImage image(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!fromSource) {
        VessaSymbols::paint(&painter, rect, symbol, color);
        return image;
    }
    QFile file(VessaSymbols::resourcePath(symbol));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSvgRenderer svg(file.readAll().replace("currentColor", color.name(QColor::HexRgb).toLatin1()));
    painter.setOpacity(color.alphaF());
    // Square, in the middle of the rectangle.
    const qreal side = std::min(rect.width(), rect.height());
    svg.render(&painter, QRectF(rect.center() - QPointF(side, side) / 2, QSizeF(side, side)));
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

class VessaSymbolsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One symbol drawn again and again in changing colours keeps each colour asked for.
    void aSymbolKeepsEachColour_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::newRow("check") << QStringLiteral("checkmark");
        QTest::newRow("repeat") << QStringLiteral("repeat");
    }
    void aSymbolKeepsEachColour()
    {
        QFETCH(QString, symbol);
        for (const QColor color : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red), QColor(0, 128, 0)}) {
            const QImage image =
                VessaSymbols::pixmap(symbol, color, 24, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            const QRgb ink = inkOf(image);
            QVERIFY(qAlpha(ink) > 200);
            QCOMPARE(QColor(ink).rgb(), color.rgb());
        }
    }

    // Kept pixmaps answer each size, pixel ratio and opacity as one drawn for it.
    void aPixmapIsDrawnForItsRequest_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("alpha");
        QTest::newRow("16 at 1") << qreal(16) << qreal(1) << 255;
        QTest::newRow("16 at 2") << qreal(16) << qreal(2) << 255;
        QTest::newRow("24 at 1") << qreal(24) << qreal(1) << 255;
        QTest::newRow("16 at 1, half opaque") << qreal(16) << qreal(1) << 128;
        QTest::newRow("13.5 at 1.25") << qreal(13.5) << qreal(1.25) << 255;
    }
    // Painted on pixels, a symbol looks as drawn from its icon file, wherever it falls on
    // the pixels, at any size and pixel ratio.
    void aPaintedSymbolLooksAsItsSource_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("alpha");
        QTest::newRow("16 on whole pixels") << QRectF(4, 6, 16, 16) << qreal(1) << 255;
        QTest::newRow("between pixels") << QRectF(4.3, 6.7, 16, 16) << qreal(1) << 255;
        QTest::newRow("fractional size") << QRectF(3.5, 2.25, 13.5, 13.5) << qreal(1) << 255;
        QTest::newRow("not square, centred") << QRectF(2, 2, 30, 14) << qreal(1) << 255;
        QTest::newRow("at ratio 2") << QRectF(4.3, 6, 16, 16) << qreal(2) << 255;
        QTest::newRow("at ratio 1.25") << QRectF(4.1, 6.6, 13.5, 13.5) << qreal(1.25) << 255;
        QTest::newRow("half opaque") << QRectF(4.5, 6, 16, 16) << qreal(1) << 128;
    }
    void aPaintedSymbolLooksAsItsSource()
    {
        QFETCH(QRectF, rect);
        QFETCH(qreal, ratio);
        QFETCH(int, alpha);
        QColor color(200, 30, 90);
        color.setAlpha(alpha);
        for (const QString &symbol : {QStringLiteral("repeat"), QStringLiteral("checkmark.circle.fill")}) {
            // Twice: the second comes from what the first kept.
            for (int round = 0; round < 2; ++round) {
                const QImage painted = paintedSymbol(symbol, color, rect, ratio, false);
                const QImage source = paintedSymbol(symbol, color, rect, ratio, true);
                QVERIFY(!source.isNull());
                QVERIFY2(painted != QImage(painted.size(), painted.format()), "nothing painted");
                QVERIFY2(largestDifference(painted, source) <= 2, qPrintable(symbol));
            }
        }
    }

    // A symbol painted again where it was is drawn from its icon file once; another
    // colour, pixel ratio, size or place between pixels is drawn anew.
    void aSymbolIsDrawnFromItsSourceOncePerLook_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("drawn");
        const QColor green(10, 160, 20);
        const QRectF place(5, 5, 16, 16);
        QTest::newRow("the same again") << green << place << qreal(1) << 0;
        QTest::newRow("moved by whole pixels") << green << place.translated(7, 3) << qreal(1) << 0;
        QTest::newRow("another colour") << QColor(10, 20, 160) << place << qreal(1) << 1;
        QTest::newRow("another ratio") << green << place << qreal(2) << 1;
        QTest::newRow("another size") << green << QRectF(5, 5, 20, 20) << qreal(1) << 1;
        QTest::newRow("between pixels") << green << place.translated(0.5, 0) << qreal(1) << 1;
    }
    void aSymbolIsDrawnFromItsSourceOncePerLook()
    {
        QFETCH(QColor, color);
        QFETCH(QRectF, rect);
        QFETCH(qreal, ratio);
        QFETCH(int, drawn);
        // A symbol no other test paints, so that nothing kept before counts.
        const QString symbol = QStringLiteral("paperclip");
        paintedSymbol(symbol, QColor(10, 160, 20), QRectF(5, 5, 16, 16), 1, false);
        const int before = VessaSymbols::sourceDrawings();
        const QImage first = paintedSymbol(symbol, color, rect, ratio, false);
        QCOMPARE(VessaSymbols::sourceDrawings() - before, drawn);
        QCOMPARE(paintedSymbol(symbol, color, rect, ratio, false), first);
        QCOMPARE(VessaSymbols::sourceDrawings() - before, drawn);
    }

    // A symbol view repainted after the appearance changed shows the new appearance's
    // colour, though the old one's pixmap is kept.
    void aSymbolViewFollowsTheAppearance()
    {
        VessaSymbolView view(QStringLiteral("star.fill"), VessaTheme::Token::Brand, 24);
        view.setFixedSize(24, 24);
        const auto inkIn = [&view](VessaResolvedAppearance appearance) {
            VessaTheme::setCurrent(appearance);
            QImage image(view.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return QColor(inkOf(image)).rgb();
        };
        const QRgb light = inkIn(VessaResolvedAppearance::Light);
        const QRgb dark = inkIn(VessaResolvedAppearance::Dark);
        const QRgb lightAgain = inkIn(VessaResolvedAppearance::Light);
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        QCOMPARE(light, VessaTheme::color(VessaTheme::Token::Brand, VessaResolvedAppearance::Light).rgb());
        QCOMPARE(dark, VessaTheme::color(VessaTheme::Token::Brand, VessaResolvedAppearance::Dark).rgb());
        QCOMPARE(lightAgain, light);
    }

    void aPixmapIsDrawnForItsRequest()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, ratio);
        QFETCH(int, alpha);
        const QString symbol = QStringLiteral("repeat");
        // Others asked first, so a wrong key would hand one of them back.
        for (qreal other : {qreal(16), qreal(24)})
            VessaSymbols::pixmap(symbol, Qt::blue, other, 1.0);
        QColor color(Qt::blue);
        color.setAlpha(alpha);
        for (int round = 0; round < 2; ++round) {
            const QPixmap kept = VessaSymbols::pixmap(symbol, color, size, ratio);
            QCOMPARE(kept.devicePixelRatio(), ratio);
            QPixmap drawn(qCeil(size * ratio), qCeil(size * ratio));
            drawn.fill(Qt::transparent);
            drawn.setDevicePixelRatio(ratio);
            {
                QPainter painter(&drawn);
                painter.setRenderHint(QPainter::Antialiasing);
                VessaSymbols::paint(&painter, QRectF(0, 0, size, size), symbol, color);
            }
            QCOMPARE(kept.size(), drawn.size());
            QCOMPARE(kept.toImage(), drawn.toImage());
        }
    }
};

QTEST_MAIN(VessaSymbolsTest)
#include "tst_vessa_symbols.moc"
