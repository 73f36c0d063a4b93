#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>

namespace zorvik {

// Named blobs as one uncompressed ZIP archive in memory. The output depends only on the
// entries and their order: the date is fixed and nothing is compressed.
class StoredZIP {
public:
    StoredZIP() = delete;

    struct Entry {
        QString path; // "/" between folders; written as its UTF-8 bytes, never normalised
        QByteArray data;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // No text: the screen that saves the archive shows its own sentence.
    class Error : public std::exception {
    public:
        enum class Kind { invalidPath, tooLarge };

        explicit Error(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        const char *what() const noexcept override { return "stored zip error"; }

        friend bool operator==(const Error &a, const Error &b) { return a.m_kind == b.m_kind; }

    private:
        Kind m_kind;
    };

    // These keep every 16- and 32-bit field of the format in range.
    static constexpr qsizetype maxEntries = 30'000;
    static constexpr qint64 maxArchiveSize = 67'108'864;
    static constexpr qsizetype maxPathBytes = 1024;

    // The whole archive, entries in the given order. Throws Error; never returns a part.
    static QByteArray data(const QList<Entry> &entries);
};

} // namespace zorvik
