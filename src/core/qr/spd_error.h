#pragma once

#include <exception>

namespace zorvik {

// The payment-descriptor writer's error; its sentences belong to the QR template screens.
class SPDError : public std::exception {
public:
    enum class Kind { iban, bic, amount, currency, symbol, date, invalidText };

    explicit SPDError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "SPDError"; }

    friend bool operator==(const SPDError &a, const SPDError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

} // namespace zorvik
