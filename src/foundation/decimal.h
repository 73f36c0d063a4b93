#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvik {

// How a value is brought to a fixed number of fraction digits.
enum class RoundingMode {
    HalfEven,          // ties to the even neighbour (banker's rounding)
    HalfAwayFromZero,  // ties away from zero (commercial rounding)
    TowardZero,        // truncate
    AwayFromZero,      // any remainder moves away from zero
};

// An exact decimal number (IEEE 754 decimal128: 34 significant digits).
// It keeps the exponent it was written with, so "1.50" and "1.5" are equal
// but remember their own scale. Every value is finite or NaN: a result that
// would overflow (or a division by zero) becomes NaN.
class Decimal {
public:
    using RoundingMode = zorvik::RoundingMode;

    Decimal();  // 0

    // Plain decimal text with POSIX rules: -?digits(.digits)?([eE][+-]?digits)?,
    // nothing trimmed. A literal that cannot be held exactly is refused.
    static std::optional<Decimal> parse(QStringView text);
    // A JSON number literal, same exactness rule.
    static std::optional<Decimal> fromJsonLiteral(QStringView literal);
    static std::optional<Decimal> fromJsonLiteral(std::string_view utf8Literal);

    static Decimal fromInt(qint64 value);
    static Decimal nan();

    // Canonical plain text: no exponent, no grouping, no trailing fraction
    // zeros, "-" only for values below zero, "NaN" for NaN.
    QString toString() const;

    // The scale as written or as produced by arithmetic ("1.50" -> -2). 0 for NaN.
    int exponent() const;

    bool isNaN() const;
    bool isZero() const;
    bool isNegative() const;  // strictly below zero
    int signum() const;       // -1, 0 or 1; 0 for NaN

    Decimal abs() const;
    Decimal operator-() const;

    // Exact when the result fits 34 digits, else rounded half-even.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // Quotient to 34 significant digits, half-even; division by zero gives NaN.
    friend Decimal operator/(const Decimal &a, const Decimal &b);

    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }
    Decimal &operator/=(const Decimal &other) { return *this = *this / other; }

    // Numeric comparison: 1.5 == 1.50; NaN equals nothing, itself included.
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend std::partial_ordering operator<=>(const Decimal &a, const Decimal &b);

    // Quantized to exactly `fractionDigits` fraction digits (exponent
    // -fractionDigits). NaN when the result would need more than 34 digits.
    Decimal rounded(int fractionDigits, RoundingMode mode) const;

    // The value as an integer when it is integral and fits; nullopt otherwise.
    std::optional<qint64> toInt64() const;
    // Nearest double: for charts and ratios only, never for money.
    double toDouble() const;

private:
    struct Bits {
        std::uint64_t low;
        std::uint64_t high;
    };
    explicit Decimal(Bits bits);
    Bits m_bits;

    friend struct DecimalAccess;
};

// Agrees with operator==: equal values (whatever their scale) hash alike.
size_t qHash(const Decimal &value, size_t seed = 0);

}  // namespace zorvik

Q_DECLARE_METATYPE(zorvik::Decimal)
