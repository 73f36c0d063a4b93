#pragma once

#include <exception>

namespace zorvik {

// The one error of every ČNB operation. It carries no text: each model that catches
// it publishes a fixed Czech sentence of its own.
class CNBError : public std::exception {
public:
    enum class Kind { invalidData, unavailable, busy };

    explicit CNBError(Kind kind) : m_kind(kind) {}
    static CNBError invalidData() { return CNBError(Kind::invalidData); }
    static CNBError unavailable() { return CNBError(Kind::unavailable); }
    static CNBError busy() { return CNBError(Kind::busy); }

    Kind kind() const { return m_kind; }
    const char *what() const noexcept override;

    friend bool operator==(const CNBError &, const CNBError &) = default;

private:
    Kind m_kind;
};

} // namespace zorvik
