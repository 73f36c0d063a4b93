/*
 * Implements Decimal on the BID decimal128 library by treating its two 64-bit words as a
 * BID_UINT128. Parsing has two stages: scanLiteral checks the grammar and collects sign,
 * significant digits and exponent, then exactValue normalises them and refuses what the format
 * cannot hold exactly. Arithmetic uses half-even rounding, and DecimalAccess::make turns
 * infinities into NaN. toString and qHash decode coefficient and exponent themselves through
 * partsOf.
 */
#include "foundation/decimal.h"

// The installed library is built with values passed by value and with the
// rounding mode and status flags passed to every call (no global state).
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
#include <bid_conf.h>
#include <bid_functions.h>

#include <QHashFunctions>

#include <string>

namespace zorvik {

namespace {

using u128 = unsigned __int128;

// kMinExponent and kMaxExponent bound the exponent of the last coefficient digit; exactValue and
// rounded both check against them.
constexpr int kMaxDigits = 34;
constexpr int kExponentBias = 6176;
constexpr int kMinExponent = -6176;
constexpr int kMaxExponent = 6111;
constexpr std::uint64_t kSignBit = 0x8000000000000000ull;
constexpr std::uint64_t kSpecialMask = 0x7800000000000000ull;  // infinity or NaN
constexpr std::uint64_t kNaNMask = 0x7c00000000000000ull;
constexpr std::uint64_t kLargeFormMask = 0x6000000000000000ull;

// The parts of a finite value: coefficient * 10^exponent.
struct Parts {
    bool negative = false;
    u128 coefficient = 0;
    int exponent = 0;
};

// Special encodings are not recognised here, so toString, exponent and qHash rule out NaN first.
Parts partsOf(const BID_UINT128 &v)
{
    Parts p;
    p.negative = (v.w[1] & kSignBit) != 0;
    if ((v.w[1] & kLargeFormMask) == kLargeFormMask) {
        // Non-canonical encoding: the coefficient counts as zero.
        p.exponent = int((v.w[1] >> 47) & 0x3fff) - kExponentBias;
        return p;
    }
    p.exponent = int((v.w[1] >> 49) & 0x3fff) - kExponentBias;
    p.coefficient = (u128(v.w[1] & 0x0001ffffffffffffull) << 64) | v.w[0];
    // A coefficient at or above 10^34 is non-canonical and reads as zero.
    static const u128 limit = [] {
        u128 x = 1;
        for (int i = 0; i < kMaxDigits; ++i)
            x *= 10;
        return x;
    }();
    if (p.coefficient >= limit)
        p.coefficient = 0;
    return p;
}

std::string digitsOf(u128 value)
{
    if (value == 0)
        return "0";
    std::string out;
    while (value != 0) {
        out.insert(out.begin(), char('0' + int(value % 10)));
        value /= 10;
    }
    return out;
}

BID_UINT128 quietNaN()
{
    BID_UINT128 v;
    v.w[0] = 0;
    v.w[1] = kNaNMask;
    return v;
}

bool isSpecial(const BID_UINT128 &v) { return (v.w[1] & kSpecialMask) == kSpecialMask; }

// A literal that passed the grammar: sign, digits without leading zeros and
// the exponent of the last digit. The exponent saturates far outside the
// decimal128 range, which is all the checks below need.
struct Literal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

template <typename Char>
std::optional<Literal> scanLiteral(const Char *s, std::size_t n, bool json)
{
    // Exponent digits stop accumulating at this bound, so "e99999999999" cannot overflow;
    // exactValue refuses any exponent this large.
    constexpr std::int64_t kSaturation = 1'000'000'000;
    std::size_t i = 0;
    Literal lit;
    // Only a minus sign is accepted; a leading plus fails because the integer part must start with
    // a digit.
    if (i < n && s[i] == Char('-')) {
        lit.negative = true;
        ++i;
    }
    const std::size_t intStart = i;
    while (i < n && isAsciiDigit(char16_t(s[i])))
        ++i;
    const std::size_t intLen = i - intStart;
    if (intLen == 0)
        return std::nullopt;
    // JSON refuses "01"; plain parse accepts it, and the zero is dropped below.
    if (json && intLen > 1 && s[intStart] == Char('0'))
        return std::nullopt;
    std::size_t fracStart = i;
    std::size_t fracLen = 0;
    if (i < n && s[i] == Char('.')) {
        ++i;
        fracStart = i;
        while (i < n && isAsciiDigit(char16_t(s[i])))
            ++i;
        fracLen = i - fracStart;
        // "1." is refused here; ".5" has already failed for lacking integer digits.
        if (fracLen == 0)
            return std::nullopt;
    }
    std::int64_t exp = 0;
    if (i < n && (s[i] == Char('e') || s[i] == Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == Char('+') || s[i] == Char('-'))) {
            expNegative = s[i] == Char('-');
            ++i;
        }
        const std::size_t expStart = i;
        while (i < n && isAsciiDigit(char16_t(s[i]))) {
            if (exp < kSaturation)
                exp = exp * 10 + (char16_t(s[i]) - u'0');
            ++i;
        }
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exp = -exp;
    }
    if (i != n)
        return std::nullopt;

    lit.digits.reserve(intLen + fracLen);
    auto append = [&lit](const Char *from, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            const char c = char(from[k]);
            // Leading zeros are skipped across both parts, so "0.05" yields digits "5", and an
            // all-zero literal leaves digits empty.
            if (lit.digits.empty() && c == '0')
                continue;
            lit.digits.push_back(c);
        }
    };
    append(s + intStart, intLen);
    append(s + fracStart, fracLen);
    // The exponent becomes that of the last digit: "12.345e2" gives digits "12345" and exponent 2
    // - 3 = -1.
    const std::int64_t fracShift = fracLen > std::size_t(kSaturation) ? kSaturation : std::int64_t(fracLen);
    lit.exponent = exp - fracShift;
    return lit;
}

// Exactly representable, or refused. Trailing zeros are given up only when
// the written scale cannot be kept, so "1.50" stays at exponent -2.
std::optional<BID_UINT128> exactValue(Literal lit)
{
    // Zero keeps its written exponent when in range: "0.00" stays at exponent -2.
    if (lit.digits.empty()) {
        if (lit.exponent < kMinExponent || lit.exponent > kMaxExponent)
            return std::nullopt;
        lit.digits.push_back('0');
    } else {
        // Each trailing zero shed raises the exponent by one, and only while the digits are too
        // many or the exponent too small: 35 digits ending in 0 drop to 34.
        while ((lit.digits.size() > std::size_t(kMaxDigits) || lit.exponent < kMinExponent)
               && lit.digits.back() == '0') {
            lit.digits.pop_back();
            ++lit.exponent;
        }
        if (lit.digits.size() > std::size_t(kMaxDigits) || lit.exponent < kMinExponent)
            return std::nullopt;
        // The top digit's exponent may not exceed 6111 + 33 = 6144; "1e6145" gives 6145 and is
        // refused.
        if (lit.exponent + std::int64_t(lit.digits.size()) - 1 > kMaxExponent + kMaxDigits - 1)
            return std::nullopt;
        // A remaining excess exponent is paid for with zeros: "1e6112" becomes digits "10" at
        // exponent 6111, still exact.
        if (lit.exponent > kMaxExponent) {
            lit.digits.append(std::size_t(lit.exponent - kMaxExponent), '0');
            lit.exponent = kMaxExponent;
        }
    }
    // Any raised flag or special result means the library could not hold the text exactly.
    std::string text;
    if (lit.negative)
        text.push_back('-');
    text += lit.digits;
    text.push_back('E');
    text += std::to_string(lit.exponent);
    _IDEC_flags flags = 0;
    const BID_UINT128 value = bid128_from_string(text.data(), BID_ROUNDING_TO_NEAREST, &flags);
    if (flags != 0 || isSpecial(value))
        return std::nullopt;
    return value;
}

}  // namespace

// The only code that reads or builds Decimal's bits; the bid() and make() helpers below forward
// here.
struct DecimalAccess {
    static BID_UINT128 bid(const Decimal &d)
    {
        BID_UINT128 v;
        v.w[0] = d.m_bits.low;
        v.w[1] = d.m_bits.high;
        return v;
    }
    static Decimal make(const BID_UINT128 &v)
    {
        // Infinities are not values we keep.
        if ((v.w[1] & kSpecialMask) == kSpecialMask && (v.w[1] & kNaNMask) != kNaNMask)
            return Decimal::nan();
        return Decimal(Decimal::Bits{v.w[0], v.w[1]});
    }
    static std::optional<Decimal> make(const std::optional<BID_UINT128> &v)
    {
        if (!v)
            return std::nullopt;
        return make(*v);
    }
};

namespace {
BID_UINT128 bid(const Decimal &d) { return DecimalAccess::bid(d); }
Decimal make(const BID_UINT128 &v) { return DecimalAccess::make(v); }
}  // namespace

Decimal::Decimal() : m_bits{0, std::uint64_t(kExponentBias) << 49} {}

Decimal::Decimal(Bits bits) : m_bits(bits) {}

namespace {
template <typename Char>
std::optional<Decimal> parsed(const Char *s, std::size_t n, bool json)
{
    const auto lit = scanLiteral(s, n, json);
    if (!lit)
        return std::nullopt;
    return DecimalAccess::make(exactValue(*lit));
}
}  // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    return parsed(text.utf16(), std::size_t(text.size()), false);
}

std::optional<Decimal> Decimal::fromJsonLiteral(QStringView literal)
{
    return parsed(literal.utf16(), std::size_t(literal.size()), true);
}

std::optional<Decimal> Decimal::fromJsonLiteral(std::string_view utf8Literal)
{
    // Bytes above 0x7f never match the grammar, so reading bytes is enough.
    return parsed(utf8Literal.data(), utf8Literal.size(), true);
}

Decimal Decimal::fromInt(qint64 value)
{
    return make(bid128_from_int64(value));
}

Decimal Decimal::nan()
{
    const BID_UINT128 v = quietNaN();
    return Decimal(Bits{v.w[0], v.w[1]});
}

QString Decimal::toString() const
{
    if (isNaN())
        return QStringLiteral("NaN");
    // Built from the raw coefficient and exponent, so the output never takes exponent form.
    const Parts p = partsOf(bid(*this));
    if (p.coefficient == 0)
        return QStringLiteral("0");
    std::string digits = digitsOf(p.coefficient);
    std::string out;
    if (p.negative)
        out.push_back('-');
    // 12 at exponent 3 gives "12000".
    if (p.exponent >= 0) {
        out += digits;
        out.append(std::size_t(p.exponent), '0');
    } else {
        const std::size_t fracLen = std::size_t(-p.exponent);
        // Pads so one integer digit remains: coefficient 5 at exponent -3 becomes "0005", printed
        // as "0.005".
        if (digits.size() <= fracLen)
            digits.insert(0, fracLen - digits.size() + 1, '0');
        const std::size_t intLen = digits.size() - fracLen;
        std::size_t end = digits.size();
        // 150 at exponent -2 prints "1.5"; 100 at -2 prints "1", the point dropped with its zeros.
        while (end > intLen && digits[end - 1] == '0')
            --end;
        out.append(digits, 0, intLen);
        if (end > intLen) {
            out.push_back('.');
            out.append(digits, intLen, end - intLen);
        }
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

int Decimal::exponent() const
{
    if (isNaN())
        return 0;
    return partsOf(bid(*this)).exponent;
}

bool Decimal::isNaN() const
{
    return bid128_isNaN(bid(*this)) != 0;
}

bool Decimal::isZero() const
{
    return bid128_isZero(bid(*this)) != 0;
}

bool Decimal::isNegative() const
{
    return signum() < 0;
}

int Decimal::signum() const
{
    if (isNaN() || isZero())
        return 0;
    return bid128_isSigned(bid(*this)) ? -1 : 1;
}

Decimal Decimal::abs() const
{
    return make(bid128_abs(bid(*this)));
}

Decimal Decimal::operator-() const
{
    return make(bid128_negate(bid(*this)));
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    // Flags are discarded: rounding passes silently, and an overflow's infinity becomes NaN in
    // make.
    return make(bid128_add(bid(a), bid(b), BID_ROUNDING_TO_NEAREST, &flags));
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    return make(bid128_sub(bid(a), bid(b), BID_ROUNDING_TO_NEAREST, &flags));
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    return make(bid128_mul(bid(a), bid(b), BID_ROUNDING_TO_NEAREST, &flags));
}

Decimal operator/(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    // x/0 gives an infinity, which make turns into NaN; 0/0 is NaN already.
    return make(bid128_div(bid(a), bid(b), BID_ROUNDING_TO_NEAREST, &flags));
}

bool operator==(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    return bid128_quiet_equal(bid(a), bid(b), &flags) != 0;
}

std::partial_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    _IDEC_flags flags = 0;
    // Checked first, so the less and equal tests below see only numbers.
    if (bid128_quiet_unordered(bid(a), bid(b), &flags))
        return std::partial_ordering::unordered;
    if (bid128_quiet_less(bid(a), bid(b), &flags))
        return std::partial_ordering::less;
    if (bid128_quiet_equal(bid(a), bid(b), &flags))
        return std::partial_ordering::equivalent;
    return std::partial_ordering::greater;
}

Decimal Decimal::rounded(int fractionDigits, RoundingMode mode) const
{
    // Fraction digits map to exponent -fractionDigits, so the accepted range mirrors the exponent
    // limits.
    if (isNaN() || fractionDigits < -kMaxExponent || fractionDigits > -kMinExponent)
        return nan();
    BID_UINT128 quantum;
    quantum.w[0] = 1;
    // Coefficient 1 at exponent -fractionDigits; quantize keeps this value but takes the quantum's
    // exponent.
    quantum.w[1] = std::uint64_t(kExponentBias - fractionDigits) << 49;

    _IDEC_round rounding = BID_ROUNDING_TO_NEAREST;
    switch (mode) {
    case RoundingMode::HalfEven:
        rounding = BID_ROUNDING_TO_NEAREST;
        break;
    case RoundingMode::HalfAwayFromZero:
        rounding = BID_ROUNDING_TIES_AWAY;
        break;
    case RoundingMode::TowardZero:
        rounding = BID_ROUNDING_TO_ZERO;
        break;
    case RoundingMode::AwayFromZero:
        // IEEE has no "away from zero": round toward the infinity on our side.
        rounding = bid128_isSigned(bid(*this)) ? BID_ROUNDING_DOWN : BID_ROUNDING_UP;
        break;
    }
    _IDEC_flags flags = 0;
    // A result needing more than 34 digits comes back as NaN, which make keeps.
    return make(bid128_quantize(bid(*this), quantum, rounding, &flags));
}

std::optional<qint64> Decimal::toInt64() const
{
    _IDEC_flags flags = 0;
    // This variant raises a flag when a fraction is dropped, so 2.5 gives nullopt rather than 2;
    // NaN and out-of-range values also raise one.
    const BID_SINT64 value = bid128_to_int64_xint(bid(*this), &flags);
    if (flags != 0)
        return std::nullopt;
    return qint64(value);
}

double Decimal::toDouble() const
{
    _IDEC_flags flags = 0;
    return bid128_to_binary64(bid(*this), BID_ROUNDING_TO_NEAREST, &flags);
}

size_t qHash(const Decimal &value, size_t seed)
{
    if (value.isNaN())
        return ::qHash(quint64(kNaNMask), seed);
    // Hash the value with its trailing zeros removed, so every scale of one
    // number (and both zeros) hashes alike.
    Parts p = partsOf(DecimalAccess::bid(value));
    if (p.coefficient == 0)
        return ::qHash(quint64(0), seed);
    // 1.50 (150, -2) and 1.5 (15, -1) both reach (15, -1).
    while (p.coefficient % 10 == 0) {
        p.coefficient /= 10;
        ++p.exponent;
    }
    // The 128-bit coefficient is hashed as two 64-bit halves.
    return qHashMulti(seed, p.negative, quint64(p.coefficient >> 64), quint64(p.coefficient), p.exponent);
}

}  // namespace zorvik
