#pragma once

#include <QString>
#include <exception>

namespace zorvik {

// Failures of the own-account list, each with the one sentence the model shows.
class TransferExclusionError : public std::exception {
public:
    enum class Kind { unavailable, noAccount, invalidIBAN, invalidLabel, duplicate, missing };

    explicit TransferExclusionError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const;
    const char *what() const noexcept override { return "TransferExclusionError"; }

    // The sentence of whatever `error` holds: its own for this type, else the unavailable one.
    static QString sentence(std::exception_ptr error);

    friend bool operator==(const TransferExclusionError &a, const TransferExclusionError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace zorvik
