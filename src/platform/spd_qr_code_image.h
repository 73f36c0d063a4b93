#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace zorvik {

// Draws a payment descriptor as a QR code for the screen and for saving as PNG.
class SPDQRCodeImage {
public:
    SPDQRCodeImage() = delete;

    // The QR code of the text's UTF-8 bytes at error-correction level M, 8 pixels a module
    // inside a 32-pixel white margin: an opaque square of side 8 * modules + 64.
    // nullopt when no QR symbol holds the text.
    static std::optional<QImage> cgImage(const QString &text);

    static constexpr int pixelsPerModule = 8;
    static constexpr int margin = 32;
};

} // namespace zorvik
