#pragma once

#include <QHashFunctions>
#include <QString>
#include <exception>

namespace zorvik {

// The error of the encrypted automatic backups: the envelope, the backup folder, the
// stored password and the backup runs. It carries no text; every screen shows the one
// sentence of its kind.
class AutomaticBackupError : public std::exception {
public:
    enum class Kind { password, keychain, encryption, unlock, folder, index, write, unavailable };

    explicit AutomaticBackupError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const AutomaticBackupError &a, const AutomaticBackupError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

// The sentence of a failure of backup and restore: an AutomaticBackupError's or a
// BackupError's own; any other error's is the one the failing place chose.
QString backupFailureSentence(const std::exception_ptr &error, const QString &otherwise);

inline size_t qHash(AutomaticBackupError::Kind kind, size_t seed = 0)
{
    return ::qHash(int(kind), seed);
}

} // namespace zorvik
