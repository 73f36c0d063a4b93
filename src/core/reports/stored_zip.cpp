/*
 * Builds a stored, uncompressed ZIP archive in memory in a single pass. Each entry's local header
 * and data go straight into the archive, while its central directory record collects in a second
 * buffer that is appended after the last entry, followed by the end record. The entry count, total
 * size and duplicate names are checked before any byte is written, and each path is checked as its
 * entry is written. Any failure throws, so no partial archive is ever returned.
 */
#include "core/reports/stored_zip.h"

#include "foundation/text_rules.h"

#include <QSet>
#include <QtEndian>
#include <zlib.h>

namespace zorvik {

namespace {

// Fixed sizes of the three record kinds, without names; the size estimate in data() counts each
// name twice, once per header.
constexpr qint64 localHeaderSize = 30;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 endRecordSize = 22;
constexpr quint16 versionNeeded = 20;
constexpr quint16 utf8NameFlag = 0x0800;
constexpr quint16 dosDate1980 = 0x0021; // 1980-01-01, the earliest the format can say

// ZIP stores every multi-byte field little-endian.
void append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Version, flags, method, time and date: the same run in both headers.
void appendCommonFields(QByteArray &out)
{
    append16(out, versionNeeded);
    append16(out, utf8NameFlag);
    append16(out, 0); // stored
    append16(out, 0); // 00:00:00
    append16(out, dosDate1980);
}

// Nothing is compressed, so the compressed and uncompressed sizes are the same number.
void appendSizes(QByteArray &out, quint32 crc, quint32 size, quint16 nameLength)
{
    append32(out, crc);
    append32(out, size); // compressed
    append32(out, size); // uncompressed
    append16(out, nameLength);
    append16(out, 0); // no extra field
}

// Rejects empty or over-long names, absolute paths, backslashes, colons and control characters. It
// also rejects any empty, "." or ".." piece, so "a//b" and folder names ending in "/" fail.
bool isAcceptedPath(const QString &path, const QByteArray &utf8)
{
    if (utf8.isEmpty() || utf8.size() > StoredZIP::maxPathBytes)
        return false;
    if (path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        return false;
    if (containsControlCharacter(path))
        return false;
    for (QStringView piece : QStringView(path).split(u'/')) {
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            return false;
    }
    return true;
}

quint32 crc32Of(const QByteArray &data)
{
    // Entries are below 64 MiB, so one call covers each.
    return quint32(::crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

} // namespace

QByteArray StoredZIP::data(const QList<Entry> &entries)
{
    // An empty list throws too, with the same kind as an oversized one.
    if (entries.isEmpty() || entries.size() > maxEntries)
        throw Error(Error::Kind::tooLarge);

    QList<QByteArray> names;
    names.reserve(entries.size());
    // Exact final size. For example, one entry with 10 data bytes named "a.txt" (5 bytes) gives 22
    // + 10 + 2·5 + 30 + 46 = 118.
    qint64 size = endRecordSize;
    qint64 centralSize = 0;
    for (const Entry &entry : entries) {
        names.append(entry.path.toUtf8());
        const qint64 nameLength = names.constLast().size();
        size += entry.data.size() + 2 * nameLength + localHeaderSize + centralHeaderSize;
        centralSize += centralHeaderSize + nameLength;
    }
    // Keeping the whole archive under the limit is what makes the later quint32 casts of offsets
    // and sizes exact.
    if (size > maxArchiveSize)
        throw Error(Error::Kind::tooLarge);

    // Precomposed and decomposed spellings of one name would look the same when unpacked.
    QSet<QString> seen;
    seen.reserve(entries.size());
    for (const Entry &entry : entries) {
        // Only the comparison uses NFC; the name is written with its given bytes.
        const QString canonical = entry.path.normalized(QString::NormalizationForm_C);
        if (seen.contains(canonical))
            throw Error(Error::Kind::invalidPath);
        seen.insert(canonical);
    }

    QByteArray archive;
    archive.reserve(size);
    QByteArray central;
    central.reserve(centralSize);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        const QByteArray &name = names.at(i);
        // Checked only here, after the duplicate check; throwing drops the archive built so far.
        if (!isAcceptedPath(entry.path, name))
            throw Error(Error::Kind::invalidPath);

        // Where this entry's local header starts; the central record points back to it.
        const auto offset = quint32(archive.size());
        const quint32 crc = crc32Of(entry.data);
        const auto dataSize = quint32(entry.data.size());
        const auto nameLength = quint16(name.size());

        append32(archive, 0x04034B50);
        appendCommonFields(archive);
        appendSizes(archive, crc, dataSize, nameLength);
        archive.append(name);
        archive.append(entry.data);

        append32(central, 0x02014B50);
        append16(central, versionNeeded); // made by: MS-DOS attributes
        appendCommonFields(central);
        appendSizes(central, crc, dataSize, nameLength);
        append16(central, 0); // comment length
        append16(central, 0); // disk number
        append16(central, 0); // internal attributes
        append32(central, 0); // external attributes
        append32(central, offset);
        central.append(name);
    }

    // The central directory begins right after the last entry's data.
    const auto centralOffset = quint32(archive.size());
    archive.append(central);
    append32(archive, 0x06054B50);
    // Disk numbers are zero: a single-disk archive.
    append16(archive, 0);
    append16(archive, 0);
    // Entries on this disk and in total; maxEntries keeps both within 16 bits.
    append16(archive, quint16(entries.size()));
    append16(archive, quint16(entries.size()));
    append32(archive, quint32(central.size()));
    append32(archive, centralOffset);
    // No archive comment.
    append16(archive, 0);
    return archive;
}

} // namespace zorvik
