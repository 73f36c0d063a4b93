#include "platform/document_probe.h"

#include <QBuffer>
#include <QImageReader>
#include <QPdfDocument>

#include <libheif/heif.h>

#include <memory>

namespace zorvik {

namespace {

std::optional<DocumentProbe::Result> heic(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    // AVIF shares the container; only HEIC is a supported receipt.
    const char *mime = heif_get_file_mime_type(bytes, int(std::min<qsizetype>(data.size(), 64)));
    if (!mime || qstrcmp(mime, "image/heic") != 0)
        return std::nullopt;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (!context)
        return std::nullopt;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes, size_t(data.size()), nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok || !raw)
        return std::nullopt;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(raw, heif_image_handle_release);
    return DocumentProbe::Result{DocumentProbe::Kind::heic, heif_image_handle_get_width(handle.get()),
                                 heif_image_handle_get_height(handle.get())};
}

} // namespace

std::optional<DocumentProbe::Result> DocumentProbe::pdf(const QByteArray &data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None
        || document.pageCount() <= 0)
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
