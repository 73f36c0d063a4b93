/*
 * Tests formatMoney and formatDecimalNumber, which render a Decimal as text. Thousands are grouped
 * with no-break spaces and a comma marks the fraction. formatMoney appends a currency symbol or
 * code after another no-break space. Callers either give minimum and maximum fraction digits and a
 * RoundingMode, or let formatMoney take the currency's own digits. Rows cover rounding ties,
 * padding between the bounds, values beyond double precision, unknown and malformed codes,
 * repeated calls with different settings, and NaN.
 */
#include <QTest>

#include "foundation/money_format.h"

using namespace zorvik;

class MoneyFormatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void money_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        // minDigits is the padding floor and maxDigits the point where rounding sets in.
        QTest::addColumn<int>("minDigits");
        QTest::addColumn<int>("maxDigits");
        QTest::addColumn<RoundingMode>("mode");
        QTest::addColumn<QString>("expected");
        using M = RoundingMode;
        QTest::newRow("koruny") << "1234.5" << "CZK" << 2 << 2 << M::HalfEven << QStringLiteral("1\u00A0234,50\u00A0Kč");
        QTest::newRow("negative") << "-1234.5" << "CZK" << 2 << 2 << M::HalfEven << QStringLiteral("-1\u00A0234,50\u00A0Kč");
        QTest::newRow("euro") << "1234.5" << "EUR" << 2 << 2 << M::HalfEven << QStringLiteral("1\u00A0234,50\u00A0€");
        QTest::newRow("negative euro") << "-0.5" << "EUR" << 2 << 2 << M::HalfEven << QStringLiteral("-0,50\u00A0€");
        QTest::newRow("zero") << "0" << "CZK" << 2 << 2 << M::HalfEven << QStringLiteral("0,00\u00A0Kč");
        QTest::newRow("millions") << "1000000" << "CZK" << 2 << 2 << M::HalfEven
                                  << QStringLiteral("1\u00A0000\u00A0000,00\u00A0Kč");
        // Codes match regardless of case: czk still gives the Kč symbol.
        QTest::newRow("lowercase code") << "12" << "czk" << 2 << 2 << M::HalfEven << QStringLiteral("12,00\u00A0Kč");
        // 0.125 is an exact tie at two digits, so half-even rounds down to the even 0,12. The next
        // row, 0.135, rounds up to 0,14.
        QTest::newRow("half-even down") << "0.125" << "CZK" << 2 << 2 << M::HalfEven << QStringLiteral("0,12\u00A0Kč");
        QTest::newRow("half-even up") << "0.135" << "CZK" << 2 << 2 << M::HalfEven << QStringLiteral("0,14\u00A0Kč");
        QTest::newRow("half-away") << "0.125" << "CZK" << 2 << 2 << M::HalfAwayFromZero << QStringLiteral("0,13\u00A0Kč");
        QTest::newRow("half-away negative") << "-0.125" << "CZK" << 2 << 2 << M::HalfAwayFromZero
                                            << QStringLiteral("-0,13\u00A0Kč");
        QTest::newRow("toward zero") << "-0.129" << "CZK" << 2 << 2 << M::TowardZero << QStringLiteral("-0,12\u00A0Kč");
        QTest::newRow("away from zero") << "-0.121" << "CZK" << 2 << 2 << M::AwayFromZero << QStringLiteral("-0,13\u00A0Kč");
        QTest::newRow("six digits half-even") << "1.2345675" << "EUR" << 2 << 6 << M::HalfEven << QStringLiteral("1,234568\u00A0€");
        QTest::newRow("six digits even neighbour") << "1.2345665" << "EUR" << 2 << 6 << M::HalfEven
                                                   << QStringLiteral("1,234566\u00A0€");
        // Fewer fraction digits than minDigits are padded with zeros: 1.5 shows as 1,50.
        QTest::newRow("minimum digits pad") << "1.5" << "EUR" << 2 << 6 << M::HalfEven << QStringLiteral("1,50\u00A0€");
        // Between the bounds nothing is added or removed: 1.2345 keeps its four digits.
        QTest::newRow("between min and max") << "1.2345" << "EUR" << 2 << 6 << M::HalfEven << QStringLiteral("1,2345\u00A0€");
        // A double holds about 16 digits; these survive only through the decimal text.
        QTest::newRow("beyond double precision") << "12345678901234567.89" << "CZK" << 2 << 2 << M::HalfEven
                                                 << QStringLiteral("12\u00A0345\u00A0678\u00A0901\u00A0234\u00A0567,89\u00A0Kč");
        // A well-formed code without a known symbol is printed as the code itself.
        QTest::newRow("unknown well-formed code") << "1234.5" << "XYZ" << 2 << 2 << M::HalfEven
                                                  << QStringLiteral("1\u00A0234,50\u00A0XYZ");
    }
    void money()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(int, minDigits);
        QFETCH(int, maxDigits);
        QFETCH(RoundingMode, mode);
        QFETCH(QString, expected);
        const auto value = Decimal::parse(amount);
        QVERIFY(value.has_value());
        QCOMPARE(formatMoney(*value, currency, minDigits, maxDigits, mode), expected);
    }

    void malformedCurrencyCodes_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        // Codes that are not three ASCII letters are still appended exactly as given.
        QTest::newRow("four letters") << "CZKX" << QStringLiteral("1\u00A0234,50\u00A0CZKX");
        QTest::newRow("two letters") << "CZ" << QStringLiteral("1\u00A0234,50\u00A0CZ");
        QTest::newRow("symbol") << QStringLiteral("Kč") << QStringLiteral("1\u00A0234,50\u00A0Kč");
        QTest::newRow("not ascii") << QStringLiteral("ČZK") << QStringLiteral("1\u00A0234,50\u00A0ČZK");
        // An empty currency leaves neither a trailing space nor a code.
        QTest::newRow("empty") << QString() << QStringLiteral("1\u00A0234,50");
    }
    void malformedCurrencyCodes()
    {
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        QCOMPARE(formatMoney(*Decimal::parse(u"1234.5"), currency, 2, 2, RoundingMode::HalfEven), expected);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("minDigits");
        QTest::addColumn<int>("maxDigits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped with fraction") << "1234.5" << 0 << 2 << QStringLiteral("1\u00A0234,5");
        QTest::newRow("percent") << "21" << 0 << 2 << QStringLiteral("21");
        QTest::newRow("rate") << "25.1234567" << 3 << 3 << QStringLiteral("25,123");
        QTest::newRow("negative") << "-0.5" << 1 << 2 << QStringLiteral("-0,5");
        // When minDigits exceeds maxDigits the minimum wins, so three digits are shown.
        QTest::newRow("min above max widens max") << "1.5" << 3 << 1 << QStringLiteral("1,500");
        // Negative counts act like zero here: 1.5 rounds half-even to 2.
        QTest::newRow("negative digit counts") << "1.5" << -1 << -1 << QStringLiteral("2");
    }
    void numbers()
    {
        QFETCH(QString, value);
        QFETCH(int, minDigits);
        QFETCH(int, maxDigits);
        QFETCH(QString, expected);
        QCOMPARE(formatDecimalNumber(*Decimal::parse(value), minDigits, maxDigits, RoundingMode::HalfEven), expected);
    }

    void balancesTakeTheCurrencysOwnDigits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("koruny padded") << "184250.5" << "CZK" << QStringLiteral("184\u00A0250,50\u00A0Kč");
        QTest::newRow("koruny rounded half-even") << "0.125" << "CZK" << QStringLiteral("0,12\u00A0Kč");
        QTest::newRow("euro") << "-1234" << "EUR" << QStringLiteral("-1\u00A0234,00\u00A0€");
        // JPY has no fraction digits, so 1234.5 rounds half-even to 1234.
        QTest::newRow("yen without fraction") << "1234.5" << "JPY" << QStringLiteral("1\u00A0234\u00A0JP¥");
        // KWD uses three digits: 12.3456 rounds to 12,346.
        QTest::newRow("dinar with three") << "12.3456" << "KWD" << QStringLiteral("12,346\u00A0KWD");
        QTest::newRow("lowercase code") << "7" << "eur" << QStringLiteral("7,00\u00A0€");
        QTest::newRow("unknown code") << "1.5" << "XYZ" << QStringLiteral("1,50\u00A0XYZ");
        // With no code, two fraction digits are used and nothing is appended.
        QTest::newRow("no code") << "1.5" << "" << QStringLiteral("1,50");
    }
    void balancesTakeTheCurrencysOwnDigits()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        QCOMPARE(formatMoney(*Decimal::parse(amount), currency), expected);
    }

    void cachedFormattersKeepSettingsApart()
    {
        const Decimal value = *Decimal::parse(u"2.5");
        // The second round repeats the same calls. Whatever the first round kept must not mix
        // currencies or modes: 2.5 still gives 2 under half-even and 3 under half-away.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(formatMoney(value, QStringLiteral("CZK"), 0, 0, RoundingMode::HalfEven), QStringLiteral("2\u00A0Kč"));
            QCOMPARE(formatMoney(value, QStringLiteral("CZK"), 0, 0, RoundingMode::HalfAwayFromZero),
                     QStringLiteral("3\u00A0Kč"));
            QCOMPARE(formatMoney(value, QStringLiteral("EUR"), 0, 0, RoundingMode::HalfEven), QStringLiteral("2\u00A0€"));
            QCOMPARE(formatDecimalNumber(value, 0, 0, RoundingMode::HalfAwayFromZero), QStringLiteral("3"));
        }
    }

    void nanDoesNotCrash()
    {
        // Only the NaN prefix of the money text is checked.
        QVERIFY(formatMoney(Decimal::nan(), QStringLiteral("CZK"), 2, 2, RoundingMode::HalfEven).startsWith(u"NaN"));
        QCOMPARE(formatDecimalNumber(Decimal::nan(), 0, 2, RoundingMode::HalfEven), QStringLiteral("NaN"));
    }
};

QTEST_APPLESS_MAIN(MoneyFormatTest)
#include "tst_money_format.moc"
