#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// The history store's own error: stored data that cannot be turned back into values, or a
// write that failed and left nothing behind.
class VurHistoryError : public std::exception {
public:
    enum class Kind { unreadable, writeFailed };

    explicit VurHistoryError(Kind kind) : m_kind(kind) {}
    static VurHistoryError unreadable() { return VurHistoryError(Kind::unreadable); }
    static VurHistoryError writeFailed() { return VurHistoryError(Kind::writeFailed); }

    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const VurHistoryError &a, const VurHistoryError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

inline size_t qHash(const VurHistoryError &error, size_t seed = 0)
{
    return static_cast<size_t>(error.kind()) ^ seed;
}

// A failure of the SQLite layer itself (opening the file, a query outside a write).
class HistoryStorageError : public std::exception {
public:
    explicit HistoryStorageError(QString detail) : m_detail(std::move(detail)), m_utf8(m_detail.toUtf8()) {}
    const QString &detail() const { return m_detail; }
    QString message() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_detail;
    QByteArray m_utf8;
};

} // namespace zorvik
