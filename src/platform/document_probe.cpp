#include "platform/document_probe.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <libheif/heif.h>

#include <memory>

namespace zorvik {

namespace {

using HeifContext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using HeifHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// The primary image of a HEIC file; `data` must outlive it.
struct HeicPrimary {
    HeifContext context{nullptr, heif_context_free};
    HeifHandle handle{nullptr, heif_image_handle_release};
};

std::optional<HeicPrimary> heicPrimary(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    // AVIF shares the container; only HEIC is a supported receipt.
    const char *mime = heif_get_file_mime_type(bytes, int(std::min<qsizetype>(data.size(), 64)));
    if (!mime || qstrcmp(mime, "image/heic") != 0)
        return std::nullopt;
    HeicPrimary primary;
    primary.context.reset(heif_context_alloc());
    if (!primary.context
        || heif_context_read_from_memory_without_copy(primary.context.get(), bytes, size_t(data.size()), nullptr).code
               != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *raw = nullptr;
    if (heif_context_get_primary_image_handle(primary.context.get(), &raw).code != heif_error_Ok || !raw)
        return std::nullopt;
    primary.handle.reset(raw);
    return primary;
}

std::optional<DocumentProbe::Result> heic(const QByteArray &data)
{
    const auto primary = heicPrimary(data);
    if (!primary)
        return std::nullopt;
    return DocumentProbe::Result{DocumentProbe::Kind::heic, heif_image_handle_get_width(primary->handle.get()),
                                 heif_image_handle_get_height(primary->handle.get())};
}

QImage decodedHeic(const HeicPrimary &primary)
{
    heif_image *rawImage = nullptr;
    // libheif applies the stored rotation and mirroring while decoding.
    if (heif_decode_image(primary.handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
                .code
            != heif_error_Ok
        || !rawImage)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return {};
    return QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
}

QImage decodedImage(const QByteArray &data)
{
    if (const auto primary = heicPrimary(data))
        return decodedHeic(*primary);
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(0);
    return reader.read();
}

QString pdfCheckProgram()
{
    if (QCoreApplication::instance()) {
        const QFileInfo installed(QDir(QCoreApplication::applicationDirPath()).filePath(
            QStringLiteral(ZORVIK_PDF_CHECK_INSTALLED)));
        if (installed.isExecutable())
            return installed.absoluteFilePath();
    }
    return QStringLiteral(ZORVIK_PDF_CHECK_BUILT);
}

// Qt PDF 6.4 loops forever on some damaged page trees (a /Kids naming its own node)
// while it checks that the first page is available, so the PDF is opened in a child
// process that is stopped when it takes too long. That also keeps the loader state
// Qt PDF never frees after a failed load out of this process.
bool pdfOpensInChild(const QByteArray &data)
{
    // A sound receipt opens in well under a second, even at the largest accepted size.
    constexpr int timeLimitMs = 5000;
    QProcess child;
    // Opened for writing only: its output and Qt PDF's warnings go to the null device.
    child.start(pdfCheckProgram(), {}, QIODevice::WriteOnly);
    if (!child.waitForStarted(timeLimitMs))
        return false;
    child.write(data);
    child.closeWriteChannel();
    if (!child.waitForFinished(timeLimitMs)) {
        child.kill();
        child.waitForFinished(-1);
        return false;
    }
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace

std::optional<QByteArray> DocumentProbe::imageAsPdf(const QByteArray &data)
{
    const QImage image = decodedImage(data);
    if (image.isNull())
        return std::nullopt;
    QByteArray pdf;
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(image.width(), image.height()), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.drawImage(QPointF(0, 0), image);
        painter.end();
    }
    return pdf;
}

std::optional<DocumentProbe::Result> DocumentProbe::pdf(const QByteArray &data)
{
    // Anything without a PDF header is refused without starting a process. The
    // reader itself accepts the header anywhere in the first kilobyte.
    if (!data.left(1024).contains("%PDF-"))
        return std::nullopt;
    if (!pdfOpensInChild(data))
        return std::nullopt;
    return Result{Kind::pdf};
}

std::optional<DocumentProbe::Result> DocumentProbe::image(const QByteArray &data)
{
    if (auto result = heic(data))
        return result;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    Kind kind;
    if (format == "jpeg")
        kind = Kind::jpeg;
    else if (format == "png")
        kind = Kind::png;
    else
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return Result{kind, size.width(), size.height()};
}

} // namespace zorvik
