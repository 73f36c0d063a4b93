/*
 * Checks that SPDQRCodeImage draws text as a QR image of the expected size, with a white margin,
 * solid square modules, error correction level M, and a payload that zbar reads back byte for byte
 * as the text's UTF-8. It also checks that text that is too long, or that holds a NUL, yields no
 * image. decoded hands grayscale pixels to zbar, while dark and formatBits sample module centres
 * to read the format information directly from the picture.
 */
#include "platform/spd_qr_code_image.h"

#include <QTest>
#include <zbar.h>

using namespace zorvik;
using namespace zbar; // zbar.h puts its C interface in a namespace under C++

namespace {

// Row payload for version 7: a QR version v has 17 + 4v modules per side, so 17 + 28 gives the
// expected 45.
const QString fullDescriptor = QStringLiteral(
    "SPD*1.0*ACC:CZ1200000000001234567890+ABCDCZPP*AM:1234.50*CC:CZK*MSG:FAKTURA C. 2024/15 %2A ZALOHA*"
    "RN:SPRAVA BYTOVEHO DOMU*DT:20250331*X-VS:0012345678*X-SS:77*X-KS:0308*PT:IP*");

// Pixels per module side and pixels of white margin, both taken from the class under test so the
// expected geometry follows it.
constexpr int scale = SPDQRCodeImage::pixelsPerModule;
constexpr int margin = SPDQRCodeImage::margin;

// The payloads of every QR symbol zbar finds, bytes as they were encoded.
QList<QByteArray> decoded(const QImage &image)
{
    // Grayscale8 gives one byte per pixel; the rows are copied one by one because Qt pads each
    // scanline to 32-bit alignment, and zbar expects rows packed at exactly width bytes.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());

    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // Every symbology is switched off and then QR alone is switched on; the binary option returns
    // the raw encoded bytes without any text conversion.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t *frame = zbar_image_create();
    zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame, unsigned(gray.width()), unsigned(gray.height()));
    // No cleanup handler is given, so zbar never frees the buffer; pixels stays alive until the
    // frame is destroyed below.
    zbar_image_set_data(frame, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, frame);
    QList<QByteArray> out;
    // Every symbol found is returned, so a test can also catch a second, spurious decode.
    for (const zbar_symbol_t *s = zbar_image_first_symbol(frame); s; s = zbar_symbol_next(s))
        out.append(QByteArray(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s))));
    zbar_image_destroy(frame);
    zbar_image_scanner_destroy(scanner);
    return out;
}

bool dark(const QImage &image, int x, int y)
{
    // Takes module coordinates and samples the middle pixel of the module; with scale 8 and margin
    // m, module (2, 3) is read at pixel (m + 20, m + 28).
    return qGray(image.pixel(margin + x * scale + scale / 2, margin + y * scale + scale / 2)) < 128;
}

// The 15 format bits, most significant first, read from one of the two copies.
int formatBits(const QImage &image, int modules, bool besideTopLeft)
{
    QList<QPoint> cells;
    if (besideTopLeft) {
        // First copy: along row 8 at columns 0 to 5, 7 and 8, then up column 8 through rows 7 and
        // 5 to 0, leaving out the timing pattern at index 6.
        cells = {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
                 {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};
    } else {
        // Second copy: seven cells up column 8 from the bottom edge, then eight cells along row 8
        // at the right edge, 15 in all.
        for (int i = 0; i < 7; ++i)
            cells.append({8, modules - 1 - i});
        for (int i = 0; i < 8; ++i)
            cells.append({modules - 8 + i, 8});
    }
    int bits = 0;
    for (const QPoint &cell : cells)
        bits = (bits << 1) | (dark(image, cell.x(), cell.y()) ? 1 : 0);
    return bits;
}

} // namespace

class SpdQrCodeImageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsDecodableCode_data();
    void drawsDecodableCode();
    void noSymbolNoImage_data();
    void noSymbolNoImage();
};

void SpdQrCodeImageTest::drawsDecodableCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modules");
    QTest::newRow("full descriptor, version 7") << fullDescriptor << 45;
    QTest::newRow("short descriptor") << QStringLiteral("SPD*1.0*ACC:CZ1200000000001234567890*") << 25;
    QTest::newRow("lower case and UTF-8 kept") << QStringLiteral("Příliš žluťoučký kůň") << 29;
    QTest::newRow("3000 capitals still fit, version 38") << QString(3000, QLatin1Char('Q')) << 169;
    QTest::newRow("2331 bytes, the most of version 40-M") << QString(2331, QLatin1Char('q')) << 177;
}

void SpdQrCodeImageTest::drawsDecodableCode()
{
    QFETCH(QString, text);
    QFETCH(int, modules);
    const std::optional<QImage> image = SPDQRCodeImage::cgImage(text);
    QVERIFY(image);
    // For example, 25 modules at 8 pixels each give 200 pixels, plus the margin on both sides.
    const int side = modules * scale + 2 * margin;
    QCOMPARE(image->size(), QSize(side, side));
    QVERIFY(!image->hasAlphaChannel());

    // White all around the code, and the finder's corner right inside the margin.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x < margin || y < margin || x >= side - margin || y >= side - margin)
                QCOMPARE(image->pixel(x, y), qRgb(255, 255, 255));
        }
    }
    // The top-left and top-right finder patterns begin exactly at the margin, so their corner
    // modules are dark.
    QCOMPARE(image->pixel(margin, margin), qRgb(0, 0, 0));
    QCOMPARE(image->pixel(side - margin - 1, margin), qRgb(0, 0, 0));
    // Every module is a solid 8 × 8 block.
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Only the first and last pixel of each module are compared, which catches blocks that
            // are misplaced or have the wrong size.
            const QRgb colour = image->pixel(margin + x * scale, margin + y * scale);
            QCOMPARE(image->pixel(margin + x * scale + scale - 1, margin + y * scale + scale - 1), colour);
        }
    }

    // Error correction M is 00 in the two level bits, once the format mask is removed.
    const int format = formatBits(*image, modules, true);
    // Both copies of the format information must agree.
    QCOMPARE(formatBits(*image, modules, false), format);
    // Of the 15 format bits, shifting by 13 leaves bits 14 and 13, the error correction level.
    QCOMPARE((format ^ 0x5412) >> 13, 0);

    const QList<QByteArray> payloads = decoded(*image);
    // Exactly one symbol, whose bytes must match the UTF-8 of the text and not some other
    // encoding.
    QCOMPARE(payloads.size(), 1);
    QCOMPARE(payloads.first(), text.toUtf8());
}

void SpdQrCodeImageTest::noSymbolNoImage_data()
{
    QTest::addColumn<QString>("text");
    // One byte more than the 2331 lower-case letters accepted above.
    QTest::newRow("2332 lower-case letters") << QString(2332, QLatin1Char('q'));
    QTest::newRow("3392 capitals") << QString(3392, QLatin1Char('Q'));
    QTest::newRow("a NUL would cut the text short") << QStringLiteral("SPD*1.0*") + QChar(0) + QStringLiteral("ACC:X*");
}

void SpdQrCodeImageTest::noSymbolNoImage()
{
    QFETCH(QString, text);
    // Any text that cannot be drawn must yield an empty optional rather than a partial image.
    QVERIFY(!SPDQRCodeImage::cgImage(text));
}

// QImage needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(SpdQrCodeImageTest)
#include "tst_spd_qr_code_image.moc"
