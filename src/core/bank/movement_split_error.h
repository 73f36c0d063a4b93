/*
 * Exception for a rejected movement split that carries only its Kind, so two errors are equal
 * whenever their kinds match.
 */
#pragma once

#include <QString>
#include <exception>

namespace zorvik {

class MovementSplitError : public std::exception {
public:
    enum class Kind { invalid, category, stale, transfer };

    explicit MovementSplitError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const;
    // The same text for every kind: tell failures apart by kind() or message().
    const char *what() const noexcept override { return "MovementSplitError"; }

    friend bool operator==(const MovementSplitError &a, const MovementSplitError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace zorvik
