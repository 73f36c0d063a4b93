#include "ui/design/vessa_symbols.h"

#include <QImage>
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
};

QTEST_MAIN(VessaSymbolsTest)
#include "tst_vessa_symbols.moc"
