#pragma once

#include <QByteArray>
#include <optional>

namespace zorvik {

// Recognises attached receipts without decoding them, keeping QtGui, Qt PDF and
// libheif out of the domain code.
class DocumentProbe {
public:
    DocumentProbe() = delete;

    enum class Kind { pdf, jpeg, png, heic };
    struct Result {
        Kind kind;
        qint64 width = 0; // images only: pixel size from the header
        qint64 height = 0;
    };

    // A PDF that opens without a password and has at least one page. Opened in a
    // child process (zorvik-pdf-check) and refused when that takes more than a few
    // seconds, so it blocks the caller at most that long.
    static std::optional<Result> pdf(const QByteArray &data);
    // A JPEG, PNG or HEIC image (AVIF and every other type refused), with its pixel size.
    static std::optional<Result> image(const QByteArray &data);
    // A JPEG, PNG or HEIC image as a one-page PDF, the page the image's pixel size at
    // 72 dpi and the image drawn unscaled (orientation applied); none when it does not
    // decode. Slow for large images: call it off the main thread.
    static std::optional<QByteArray> imageAsPdf(const QByteArray &data);
};

} // namespace zorvik
