#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// Helpers of the fuzz targets: the input as bytes, and as a file for readers that
// take one.
namespace zorvik::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// One private folder for the whole run.
inline const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

// Writes `content` to `name` (below the run's folder unless absolute) and returns its path.
inline QString fileWith(const QString &name, const QByteArray &content)
{
    const QString path = QDir::isAbsolutePath(name) ? name : folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        std::abort();
    return path;
}

// Bytes that decode give a value that is encoded and decoded back the same. Compared in
// their encoded form: a stored NaN is the same value without being equal to itself.
template <typename Decode, typename Encode>
void roundTrip(const QByteArray &bytes, Decode decode, Encode encode)
{
    const auto value = decode(bytes);
    if (!value)
        return;
    const auto again = decode(encode(*value));
    if (!again || encode(*again) != encode(*value))
        std::abort();
}

} // namespace zorvik::fuzz
