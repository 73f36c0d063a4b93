#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// The error of category, rule and assignment operations; the history store passes it on
// unchanged so the screen can say what exactly was refused.
class CategorizationError : public std::exception {
public:
    enum class Kind { invalidName, duplicateName, invalidRule, unavailableCategory, missingTransaction, splitProtected };

    explicit CategorizationError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override { return "CategorizationError"; }

    friend bool operator==(const CategorizationError &a, const CategorizationError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace zorvik
