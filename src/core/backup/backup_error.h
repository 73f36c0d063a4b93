#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// The error of backup and restore. It carries no text; every screen shows the one
// sentence of its kind.
class BackupError : public std::exception {
public:
    enum class Kind {
        invalidFile,
        unsupportedVersion,
        tooLarge,
        unavailable,
        changedSincePreview,
        restoreFailed,
        recoveryFailed,
        sharedTarget, // two accounts of the backup would merge into one local account
    };

    explicit BackupError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const BackupError &a, const BackupError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace zorvik
