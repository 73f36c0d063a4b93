#include "platform/spd_qr_code_image.h"

#include <QColor>
#include <cstring>
#include <memory>
#include <qrencode.h>

namespace zorvik {

std::optional<QImage> SPDQRCodeImage::cgImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The encoder reads a C string: a NUL would silently cut the text short.
    if (bytes.contains('\0'))
        return std::nullopt;
    // Version 0 lets the encoder pick the smallest symbol; case-sensitive keeps the bytes as
    // they are (capitals and digits still use the denser alphanumeric mode).
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;

    const int modules = code->width;
    const int side = modules * pixelsPerModule + 2 * margin;
    QImage image(side, side, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    const QRgb dark = qRgb(0, 0, 0);
    for (int y = 0; y < modules; ++y) {
        const int top = margin + y * pixelsPerModule;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(top));
        const unsigned char *row = code->data + qsizetype(y) * modules;
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each byte says whether the module is dark; the others are encoder notes.
            if (row[x] & 1)
                std::fill_n(line + margin + x * pixelsPerModule, pixelsPerModule, dark);
        }
        for (int k = 1; k < pixelsPerModule; ++k)
            std::memcpy(image.scanLine(top + k), line, image.bytesPerLine());
    }
    return image;
}

} // namespace zorvik
