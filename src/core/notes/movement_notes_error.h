#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// The one error of the notes area. It carries no text: the notes model owns the
// sentence shown for each kind.
class MovementNotesError : public std::exception {
public:
    enum class Kind { invalid, unavailable, tooLarge, unsupported, missing };

    explicit MovementNotesError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "movement notes error"; }

    friend bool operator==(const MovementNotesError &a, const MovementNotesError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

// A failure below the notes rules (file system, undecodable notes file). Passed on
// as it is; the model shows the sentence for unavailable notes.
class MovementNotesFileError : public std::exception {
public:
    explicit MovementNotesFileError(QString detail) : m_detail(std::move(detail)) {}
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return "movement notes file error"; }

private:
    QString m_detail;
};

} // namespace zorvik
