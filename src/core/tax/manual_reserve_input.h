#pragma once

#include "foundation/decimal.h"

#include <QString>
#include <exception>

namespace zorvik {

// A typed money amount that cannot be accepted; every caller words it itself.
class ManualReserveError : public std::exception {
public:
    enum class Kind { invalidAmount };

    explicit ManualReserveError(Kind kind = Kind::invalidAmount) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "invalid amount"; }

    friend bool operator==(const ManualReserveError &a, const ManualReserveError &b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};

// Largest amount a manual reserve (or any typed amount) may have.
inline constexpr qint64 manualReserveMaximum = 999'999'999'999;

// The one parser of money amounts the user types: spaces of every kind ignored, decimal
// comma or point, at most two decimals, 0 to 999 999 999 999.
class ManualReserveInput {
public:
    static Decimal parse(const QString &text); // throws ManualReserveError
};

} // namespace zorvik
