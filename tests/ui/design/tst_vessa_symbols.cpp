#include "ui/design/vessa_symbols.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>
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
