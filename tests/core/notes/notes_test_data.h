#pragma once

#include "core/notes/movement_notes_backup.h"
#include "core/notes/movement_notes_error.h"
#include "foundation/text_rules.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>
#include <functional>
#include <optional>
#include <zlib.h>

namespace zorvik::notestest {

// The error kind a call throws, or nullopt when it returns.
inline std::optional<MovementNotesError::Kind> thrownKind(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MovementNotesError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// A PNG signature and header chunk only: enough to know the pixel size, nothing to decode.
inline QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    const auto appendBig = [](QByteArray &out, quint32 value) {
        const quint32 big = qToBigEndian(value);
        out.append(reinterpret_cast<const char *>(&big), 4);
    };
    appendBig(chunk, width);
    appendBig(chunk, height);
    chunk.append("\x08\x06\x00\x00\x00", 5);
    QByteArray data("\x89PNG\r\n\x1a\n", 8);
    appendBig(data, 13);
    data.append(chunk);
    appendBig(data, quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()))));
    // An empty data chunk and the end: the reader stops at the data, nothing is decoded.
    for (const char *type : {"IDAT", "IEND"}) {
        appendBig(data, 0);
        data.append(type);
        appendBig(data, quint32(crc32(0, reinterpret_cast<const Bytef *>(type), 4)));
    }
    return data;
}

inline QByteArray encodedImage(const char *format, int width = 4, int height = 3)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

inline QByteArray pdfWithPages(int pages)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Účtenka"));
    }
    painter.end();
    return data;
}

// Two PNGs of different content, for stores and forms.
inline QByteArray receipt(int variant)
{
    return encodedImage("PNG", 2 + variant, 2);
}

inline MovementDocument documentFor(const QByteArray &bytes, const QString &name = QStringLiteral("uctenka.png"))
{
    return MovementDocument::inspect(bytes, name);
}

// Writes a file as a test's fixture, with any folder above it.
inline void putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A form holding each (movement, content) attachment with its bytes.
inline MovementNotesBackup formWith(const QList<std::pair<QString, QByteArray>> &attachments)
{
    MovementNotesBackup form;
    form.includesDocuments = true;
    for (const auto &[movement, bytes] : attachments) {
        const MovementDocument d = documentFor(bytes);
        form.records[movement].documents.append(d);
        form.documents.insert(d.digest, bytes);
    }
    return form;
}

} // namespace zorvik::notestest
