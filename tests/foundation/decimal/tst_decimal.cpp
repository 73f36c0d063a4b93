/*
 * Tests Decimal: strict parsing of text and JSON literals into a coefficient and exponent,
 * canonical toString output, equality and hashing across scales, NaN propagation, rounding, exact
 * arithmetic and conversions. exponent() keeps the written scale while toString drops trailing
 * fraction zeros, so 1.50 prints as 1.5 with exponent -2. The tables hold values to 34 significant
 * digits and exponents from -6176 up. Input outside that range is refused by parse, and arithmetic
 * or rounding that leaves it gives NaN.
 */
#include <QTest>

#include "foundation/decimal.h"

#include <limits>

using namespace zorvik;

namespace {

Decimal dec(const char *text)
{
    const auto value = Decimal::parse(QString::fromLatin1(text));
    // qFatal ends the process, so a refused literal fails loudly before the empty optional could
    // be dereferenced below.
    if (!value)
        qFatal("test literal refused: %s", text);
    return *value;
}

}  // namespace

class DecimalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<int>("exponent");
        QTest::newRow("zero") << "0" << "0" << 0;
        // Negative zero canonicalises to plain 0 with exponent 0.
        QTest::newRow("negative zero") << "-0" << "0" << 0;
        // The scale survives in the exponent even for zero: three fraction digits give -3 while
        // the text is just 0.
        QTest::newRow("zero with scale") << "0.000" << "0" << -3;
        QTest::newRow("trailing fraction zero") << "1.50" << "1.5" << -2;
        QTest::newRow("negative with zeros") << "-12.340" << "-12.34" << -3;
        QTest::newRow("exponent") << "1e3" << "1000" << 3;
        QTest::newRow("signed exponent") << "1E+3" << "1000" << 3;
        // 1.5e-3 is coefficient 15 with exponent -1 + -3 = -4, printed as 0.0015.
        QTest::newRow("negative exponent") << "1.5e-3" << "0.0015" << -4;
        // Exponent digits may carry leading zeros: 25e-0002 is 25 with exponent -2.
        QTest::newRow("exponent leading zeros") << "25e-0002" << "0.25" << -2;
        QTest::newRow("leading zeros") << "007" << "7" << 0;
        QTest::newRow("below one") << "-0.5" << "-0.5" << -1;
        QTest::newRow("money") << "999999999999.99" << "999999999999.99" << -2;
        QTest::newRow("34 digits") << "1234567890123456789012345678901234"
                                   << "1234567890123456789012345678901234" << 0;
        // Leading zeros do not count toward the 34-digit limit; only the digits from the first
        // nonzero one do.
        QTest::newRow("34 digits after many leading zeros")
            << "00000000000000000000000000000000000000123456789012345678901234567890123.4"
            << "123456789012345678901234567890123.4" << -1;
        // Forty fraction digits are accepted because only the final 1 is significant.
        QTest::newRow("tiny") << "0.0000000000000000000000000000000000000001"
                              << "0.0000000000000000000000000000000000000001" << -40;
        // More than 34 digits, but the trailing zeros go into the exponent exactly.
        QTest::newRow("40 digit power of ten") << "1000000000000000000000000000000000000000"
                                               << "1000000000000000000000000000000000000000" << 6;
        // Written with exponent 0, the 35 digits exceed 34, so the one trailing zero moves into
        // the exponent, giving 1. The 40-digit row above moves six, 40 - 34 = 6.
        QTest::newRow("35 digits ending in zero") << "12345678901234567890123456789012340"
                                                  << "12345678901234567890123456789012340" << 1;
        // The smallest accepted exponent: the text is 0. followed by 6175 zeros and a 1.
        QTest::newRow("smallest exponent") << "1e-6176" << QString("0." + QString(6175, '0') + "1") << -6176;
        // The stored exponent is 6111, so the coefficient is 1 followed by 33 zeros, 34 digits,
        // and 6111 + 33 = 6144.
        QTest::newRow("largest magnitude") << "1e6144" << QString("1" + QString(6144, '0')) << 6111;
    }
    void parseAccepts()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        QFETCH(int, exponent);
        const auto value = Decimal::parse(text);
        QVERIFY(value.has_value());
        QCOMPARE(value->toString(), canonical);
        QCOMPARE(value->exponent(), exponent);
        QVERIFY(!value->isNaN());
    }

    void parseRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("leading space") << " 1";
        QTest::newRow("trailing space") << "1 ";
        QTest::newRow("trailing newline") << "1\n";
        // A point needs a digit on both sides; this row and the next cover each side.
        QTest::newRow("bare point") << "1.";
        QTest::newRow("no integer part") << ".5";
        // Only a minus is accepted on the value itself; the exponent may carry + or -.
        QTest::newRow("plus sign") << "+1";
        QTest::newRow("decimal comma") << "1,5";
        QTest::newRow("grouping space") << "1 000";
        QTest::newRow("empty exponent") << "1e";
        QTest::newRow("sign-only exponent") << "1e+";
        QTest::newRow("fractional exponent") << "1e3.5";
        QTest::newRow("double minus") << "--1";
        QTest::newRow("minus only") << "-";
        QTest::newRow("hexadecimal") << "0x10";
        // Only ASCII digits are accepted; digits of other scripts are refused.
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0661");
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF11");
        QTest::newRow("nan text") << "NaN";
        QTest::newRow("infinity text") << "Infinity";
        // Thirty-five significant digits with a nonzero last digit cannot be held exactly, and
        // parse refuses them.
        QTest::newRow("35 digits") << "12345678901234567890123456789012345";
        QTest::newRow("35 significant digits with point") << "1.2345678901234567890123456789012345";
        // One power of ten past the largest magnitude 1e6144.
        QTest::newRow("overflow") << "1e6145";
        // 10e6144 has the same value as 1e6145 and is refused the same way.
        QTest::newRow("overflow by digits") << "10e6144";
        // One below the smallest exponent -6176.
        QTest::newRow("underflow") << "1e-6177";
        // Exponents too large for any integer type must be refused, not wrapped into range.
        QTest::newRow("huge exponent") << "1e99999999999999999999";
        QTest::newRow("huge negative exponent") << "1e-99999999999999999999";
        // Zero is refused too when its exponent is out of range, although its value is zero.
        QTest::newRow("zero with exponent out of range") << "0e99999";
    }
    void parseRefuses()
    {
        QFETCH(QString, text);
        QVERIFY(!Decimal::parse(text).has_value());
    }

    void jsonLiterals_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("canonical");  // empty: refused
        QTest::newRow("zero") << QByteArray("0") << "0";
        QTest::newRow("negative zero") << QByteArray("-0") << "0";
        QTest::newRow("fraction") << QByteArray("0.50") << "0.5";
        QTest::newRow("exponent") << QByteArray("15E+2") << "1500";
        QTest::newRow("negative exponent") << QByteArray("-25e-1") << "-2.5";
        // JSON forbids leading zeros, so 01 is refused here although Decimal::parse accepts 007.
        QTest::newRow("leading zero") << QByteArray("01") << QString();
        QTest::newRow("negative leading zero") << QByteArray("-01.5") << QString();
        QTest::newRow("double zero") << QByteArray("00") << QString();
        QTest::newRow("plus") << QByteArray("+1") << QString();
        QTest::newRow("no integer part") << QByteArray(".5") << QString();
        QTest::newRow("bare point") << QByteArray("1.") << QString();
        QTest::newRow("space") << QByteArray(" 1") << QString();
        QTest::newRow("utf-8 arabic-indic digit") << QByteArray("\xd9\xa1") << QString();
        QTest::newRow("35 digits") << QByteArray("12345678901234567890123456789012345") << QString();
        QTest::newRow("out of range") << QByteArray("1e7000") << QString();
    }
    void jsonLiterals()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QString, canonical);
        // The byte and UTF-16 overloads get the same literal and must agree on acceptance, text
        // and exponent.
        const auto fromBytes = Decimal::fromJsonLiteral(std::string_view(literal.constData(), literal.size()));
        const auto fromText = Decimal::fromJsonLiteral(QStringView(QString::fromUtf8(literal)));
        QCOMPARE(fromBytes.has_value(), !canonical.isEmpty());
        QCOMPARE(fromText.has_value(), !canonical.isEmpty());
        if (fromBytes) {
            QCOMPARE(fromBytes->toString(), canonical);
            QCOMPARE(fromText->toString(), canonical);
            QCOMPARE(fromBytes->exponent(), fromText->exponent());
        }
    }

    void equalityAcrossScales_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("trailing zero") << "1.5" << "1.50" << true;
        // All zeros compare equal whatever their sign or scale.
        QTest::newRow("zeros of any sign and scale") << "0" << "-0.000" << true;
        QTest::newRow("exponent against digits") << "1e3" << "1000.00" << true;
        QTest::newRow("negative scales") << "-2.5" << "-25e-1" << true;
        QTest::newRow("different values") << "1.5" << "1.51" << false;
        QTest::newRow("sign") << "1.5" << "-1.5" << false;
        // The two differ only in the 34th significant digit, so that digit must survive parsing.
        QTest::newRow("34th digit") << "1.000000000000000000000000000000001" << "1" << false;
    }
    void equalityAcrossScales()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        const Decimal x = *Decimal::parse(a);
        const Decimal y = *Decimal::parse(b);
        QCOMPARE(x == y, equal);
        QCOMPARE(x != y, !equal);
        // <=> yields a partial_ordering, and is_eq holds only for equivalent.
        QCOMPARE(std::is_eq(x <=> y), equal);
        // Equal values must hash alike with and without a seed, or the QSet below would keep two
        // entries.
        if (equal) {
            QCOMPARE(qHash(x), qHash(y));
            QCOMPARE(qHash(x, 42), qHash(y, 42));
            // toString is canonical, so equal values print identically though their exponents
            // differ.
            QCOMPARE(x.toString(), y.toString());
        }
        QSet<Decimal> set{x, y};
        QCOMPARE(set.size(), equal ? 1 : 2);
    }

    void ordering()
    {
        QVERIFY(dec("-1") < dec("-0.5"));
        // The right side has many nines yet stays below 0.1, so it must be parsed without
        // rounding.
        QVERIFY(dec("0.1") > dec("0.09999999999999999999999999999999999"));
        QVERIFY(dec("2") >= dec("2.000"));
        QCOMPARE(dec("1e3") <=> dec("999.99"), std::partial_ordering::greater);
        // -0 and 0 are equivalent; the sign of zero does not order them.
        QCOMPARE(dec("-0") <=> dec("0"), std::partial_ordering::equivalent);
    }

    void nanBehaviour()
    {
        const Decimal n = Decimal::nan();
        QVERIFY(n.isNaN());
        QCOMPARE(n.toString(), QStringLiteral("NaN"));
        // NaN is unequal and unordered to everything, itself included.
        QVERIFY(!(n == n));
        QVERIFY(n != n);
        QVERIFY(!(n == Decimal()));
        QCOMPARE(n <=> n, std::partial_ordering::unordered);
        QCOMPARE(n <=> dec("1"), std::partial_ordering::unordered);
        QVERIFY(!(n < dec("1")) && !(n > dec("1")));
        // For NaN, signum is 0 while isZero and isNegative are both false.
        QVERIFY(!n.isZero());
        QVERIFY(!n.isNegative());
        QCOMPARE(n.signum(), 0);
        // Arithmetic, negation and rounding all carry NaN through, and toInt64 yields nothing.
        QVERIFY((n + dec("1")).isNaN());
        QVERIFY((-n).isNaN());
        QVERIFY(n.rounded(2, RoundingMode::HalfEven).isNaN());
        QVERIFY(!n.toInt64().has_value());
        QVERIFY(std::isnan(n.toDouble()));
        // Two NaNs hash alike though they never compare equal.
        QCOMPARE(qHash(n), qHash(Decimal::nan()));
    }

    void signs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("signum");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("zero");
        // -0.00 counts as zero, not negative, so its signum is 0 and negation keeps it 0.
        QTest::newRow("negative zero") << "-0.00" << 0 << false << true;
        QTest::newRow("small negative") << "-0.01" << -1 << true << false;
        QTest::newRow("positive") << "5" << 1 << false << false;
    }
    void signs()
    {
        QFETCH(QString, text);
        QFETCH(int, signum);
        QFETCH(bool, negative);
        QFETCH(bool, zero);
        const Decimal value = *Decimal::parse(text);
        QCOMPARE(value.signum(), signum);
        QCOMPARE(value.isNegative(), negative);
        QCOMPARE(value.isZero(), zero);
        // abs never leaves a negative result, zero included.
        QCOMPARE(value.abs().isNegative(), false);
        QCOMPARE((-value).signum(), -signum);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<RoundingMode>("mode");
        QTest::addColumn<QString>("expected");
        using M = RoundingMode;
        QTest::newRow("half-even 2.5") << "2.5" << 0 << M::HalfEven << "2";
        QTest::newRow("half-even 3.5") << "3.5" << 0 << M::HalfEven << "4";
        QTest::newRow("half-even -2.5") << "-2.5" << 0 << M::HalfEven << "-2";
        QTest::newRow("half-even -3.5") << "-3.5" << 0 << M::HalfEven << "-4";
        // 0.125 is an exact tie at two digits, so half-even keeps the even 2. 0.135 goes up to the
        // even 4.
        QTest::newRow("half-even 0.125") << "0.125" << 2 << M::HalfEven << "0.12";
        QTest::newRow("half-even 0.135") << "0.135" << 2 << M::HalfEven << "0.14";
        // Any digit past the tie breaks it upward: 0.1250001 gives 0.13.
        QTest::newRow("half-even above tie") << "0.1250001" << 2 << M::HalfEven << "0.13";
        QTest::newRow("half-even 6 digits") << "1.2345675" << 6 << M::HalfEven << "1.234568";
        QTest::newRow("half-even 6 digits even") << "1.2345665" << 6 << M::HalfEven << "1.234566";
        QTest::newRow("half-away 2.5") << "2.5" << 0 << M::HalfAwayFromZero << "3";
        QTest::newRow("half-away -2.5") << "-2.5" << 0 << M::HalfAwayFromZero << "-3";
        QTest::newRow("half-away 0.125") << "0.125" << 2 << M::HalfAwayFromZero << "0.13";
        QTest::newRow("half-away -0.125") << "-0.125" << 2 << M::HalfAwayFromZero << "-0.13";
        QTest::newRow("half-away below tie") << "2.4999" << 0 << M::HalfAwayFromZero << "2";
        QTest::newRow("toward zero 2.9") << "2.9" << 0 << M::TowardZero << "2";
        QTest::newRow("toward zero -2.9") << "-2.9" << 0 << M::TowardZero << "-2";
        // Toward zero truncates, so -2.5 gives -2 whatever the tie.
        QTest::newRow("toward zero -2.5") << "-2.5" << 0 << M::TowardZero << "-2";
        QTest::newRow("away 2.1") << "2.1" << 0 << M::AwayFromZero << "3";
        QTest::newRow("away -2.1") << "-2.1" << 0 << M::AwayFromZero << "-3";
        QTest::newRow("away -2.5") << "-2.5" << 0 << M::AwayFromZero << "-3";
        // An exact value is not moved by away-from-zero: -2.00 stays -2, now with exponent 0.
        QTest::newRow("away exact") << "-2.00" << 0 << M::AwayFromZero << "-2";
        QTest::newRow("away 0.001") << "0.001" << 2 << M::AwayFromZero << "0.01";
        // digits sets the scale, so 1.5 rounded to 2 digits has exponent -2, though toString still
        // prints 1.5.
        QTest::newRow("pads scale") << "1.5" << 2 << M::HalfEven << "1.5";
        // Negative digits round left of the point: -2 keeps hundreds, and 1250 is a tie that
        // half-even sends to the even 12 hundreds.
        QTest::newRow("to tens") << "1250" << -2 << M::HalfEven << "1200";
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, digits);
        QFETCH(RoundingMode, mode);
        QFETCH(QString, expected);
        const Decimal result = Decimal::parse(value)->rounded(digits, mode);
        QCOMPARE(result.toString(), expected);
        // Every result carries exponent exactly -digits, whether it was padded or rounded.
        QCOMPARE(result.exponent(), -digits);
    }

    void roundingBeyondPrecisionIsNaN()
    {
        // 1e30 with six fraction digits would need 37 digits.
        QVERIFY(dec("1e30").rounded(6, RoundingMode::HalfEven).isNaN());
        // Seven thousand fraction digits would need exponent -7000, below the smallest -6176.
        QVERIFY(dec("1").rounded(7000, RoundingMode::HalfEven).isNaN());
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<char>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("exponent");
        QTest::newRow("0.1 + 0.2") << "0.1" << '+' << "0.2" << "0.3" << -1;
        // A sum takes the finer scale of the two: -2 and -3 give -3.
        QTest::newRow("scales add up") << "1.10" << '+' << "2.205" << "3.305" << -3;
        // Cancelling to zero keeps scale -2 although the text is 0.
        QTest::newRow("cancel to zero") << "12.50" << '-' << "12.5" << "0" << -2;
        QTest::newRow("large minus cent") << "999999999999.99" << '-' << "0.01" << "999999999999.98" << -2;
        QTest::newRow("product") << "1.5" << '*' << "1.5" << "2.25" << -2;
        // Products add scales: -3 + -2 = -5, so 31018.32 carries exponent -5 though it prints two
        // fraction digits.
        QTest::newRow("rate times amount") << "25.125" << '*' << "1234.56" << "31018.32" << -5;
        // The square of seventeen nines has exactly 34 digits, so it fits without rounding.
        QTest::newRow("34 digit product exact") << "99999999999999999" << '*' << "99999999999999999"
                                                << "9999999999999999800000000000000001" << 0;
        // An exact quotient keeps a short scale: 10/4 gives 2.5 with exponent -1.
        QTest::newRow("exact quotient") << "10" << '/' << "4" << "2.5" << -1;
        // Inexact quotients fill all 34 digits, exponent -34 here. The last digit is rounded, so
        // 2/3 ends in 7.
        QTest::newRow("one third") << "1" << '/' << "3" << "0." + QString(34, '3') << -34;
        QTest::newRow("two thirds rounds last digit") << "2" << '/' << "3" << "0." + QString(33, '6') + "7" << -34;
        QTest::newRow("negative quotient") << "-7" << '/' << "2" << "-3.5" << -1;
        QTest::newRow("half-even quotient") << "1" << '/' << "8" << "0.125" << -3;
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(char, op);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QFETCH(int, exponent);
        const Decimal x = *Decimal::parse(a);
        const Decimal y = *Decimal::parse(b);
        Decimal result;
        switch (op) {
        case '+': result = x + y; break;
        case '-': result = x - y; break;
        case '*': result = x * y; break;
        default: result = x / y; break;
        }
        QCOMPARE(result.toString(), expected);
        QCOMPARE(result.exponent(), exponent);
        // Comparing with the parsed expected text checks value equality apart from exponent.
        QCOMPARE(result, *Decimal::parse(expected));
    }

    void sumsStayExact()
    {
        Decimal total;
        for (int i = 0; i < 1000; ++i)
            total += dec("0.1");
        QCOMPARE(total.toString(), QStringLiteral("100"));
        QVERIFY(dec("0.1") + dec("0.2") == dec("0.3"));
        QCOMPARE((-dec("3.20")).toString(), QStringLiteral("-3.2"));
        // abs keeps the scale: -3.20 stays at exponent -2.
        QCOMPARE(dec("-3.20").abs().exponent(), -2);
    }

    void divisionByZeroAndOverflowAreNaN()
    {
        // Division by zero, 0/0 included, yields NaN.
        QVERIFY((dec("1") / Decimal()).isNaN());
        QVERIFY((Decimal() / Decimal()).isNaN());
        // The product 9e6145 lies past the largest magnitude 1e6144 and becomes NaN.
        QVERIFY((dec("9e6144") * dec("10")).isNaN());
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("integral");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        // A zero fraction still counts as integral: -7.000 converts to -7.
        QTest::newRow("with zero fraction") << "-7.000" << true << qint64(-7);
        QTest::newRow("exponent") << "1e3" << true << qint64(1000);
        QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("fraction") << "1.5" << false << qint64(0);
        QTest::newRow("tiny fraction") << "-0.001" << false << qint64(0);
        // One past the qint64 maximum has no int64 value.
        QTest::newRow("too large") << "9223372036854775808" << false << qint64(0);
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, integral);
        QFETCH(qint64, value);
        const auto result = Decimal::parse(text)->toInt64();
        QCOMPARE(result.has_value(), integral);
        if (integral) {
            QCOMPARE(*result, value);
            // fromInt must give a value equal to the parsed text, though -7.000 and fromInt(-7)
            // differ in exponent.
            QCOMPARE(Decimal::fromInt(value), *Decimal::parse(text));
        }
    }

    void construction()
    {
        const Decimal zero;
        QVERIFY(zero.isZero());
        QCOMPARE(zero.toString(), QStringLiteral("0"));
        QCOMPARE(zero.exponent(), 0);
        // fromInt handles the qint64 minimum, whose magnitude exceeds the maximum.
        QCOMPARE(Decimal::fromInt(std::numeric_limits<qint64>::min()).toString(),
                 QStringLiteral("-9223372036854775808"));
        // Values from fromInt carry exponent 0.
        QCOMPARE(Decimal::fromInt(-15).exponent(), 0);
        QCOMPARE(dec("0.5").toDouble(), 0.5);
        QCOMPARE(dec("-1234.25").toDouble(), -1234.25);

        // A QVariant round trip keeps the exponent -2 of 12.30, not only its value.
        const QVariant variant = QVariant::fromValue(dec("12.30"));
        QCOMPARE(variant.value<Decimal>().toString(), QStringLiteral("12.3"));
        QCOMPARE(variant.value<Decimal>().exponent(), -2);
    }
};

QTEST_APPLESS_MAIN(DecimalTest)
#include "tst_decimal.moc"
