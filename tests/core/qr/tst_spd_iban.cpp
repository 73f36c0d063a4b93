/*
 * Runs data-driven checks of spdNormalizedIBAN. Each accepted row pairs raw input with the exact
 * normalized string it must return, and each refused row names the SPDError kind it must throw. Qt
 * Test calls each _data slot to build its table, then runs the matching slot once per row and
 * fetches the columns by name.
 */
#include "core/qr/spd_iban.h"

#include <QTest>

using namespace zorvik;

// Each _data slot fills the table that the slot of the same name reads.
class SpdIbanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void SpdIbanTest::accepted_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("normalized");
    // Normalization drops spaces and upper-cases letters, so 29 typed characters become the 24
    // that a Czech IBAN must have.
    QTest::newRow("czech, spaced, lower case") << "cz43 0800 0000 1900 0012 3456" << "CZ4308000000190000123456";
    // Check digits are not verified: 99 passes as long as the length and pattern hold.
    QTest::newRow("czech, wrong check digits") << "CZ99 0800 0000 1900 0012 3456" << "CZ9908000000190000123456";
    QTest::newRow("slovak") << "SK31 1200 0000 1987 4263 7541" << "SK3112000000198742637541";
    QTest::newRow("german") << "de89 3704 0044 0532 0130 00" << "DE89370400440532013000";
    QTest::newRow("austrian") << "AT61 1904 3002 3457 3201" << "AT611904300234573201";
    QTest::newRow("polish") << "PL61 1090 1014 0000 0712 1981 2874" << "PL61109010140000071219812874";
    QTest::newRow("british") << "GB29 NWBK 6016 1331 9268 19" << "GB29NWBK60161331926819";
    // Tabs and line breaks are removed just like spaces.
    QTest::newRow("tab and line break inside") << "CZ43\t0800 0000\n1900 0012 3456" << "CZ4308000000190000123456";
    // Countries outside the length table pass on the pattern alone (15 to 34 characters).
    QTest::newRow("french, shortest") << "FR12345678901AB" << "FR12345678901AB";
    // 4 + 30 gives 34 characters, the upper end of the pattern; the 15-character row above is the
    // lower end.
    QTest::newRow("french, longest") << "FR12" + QString(30, QLatin1Char('9')) << "FR12" + QString(30, QLatin1Char('9'));
}

void SpdIbanTest::accepted()
{
    QFETCH(QString, input);
    QFETCH(QString, normalized);
    QCOMPARE(spdNormalizedIBAN(input), normalized);
}

void SpdIbanTest::refused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("kind");
    const int iban = int(SPDError::Kind::iban);
    QTest::newRow("empty") << "" << iban;
    QTest::newRow("blank") << "   " << iban;
    // A Czech IBAN needs exactly 24 characters, so both 23 and 25 are refused with the iban kind.
    QTest::newRow("czech, 23 characters") << "CZ430800000019000012345" << iban;
    QTest::newRow("czech, 25 characters") << "CZ43080000001900001234567" << iban;
    // Each of these rows is one character off its country's length, taken from the accepted rows:
    // German 22, Slovak 24, Austrian 20, Polish 28, British 22.
    QTest::newRow("german one short") << "DE8937040044053201300" << iban;
    QTest::newRow("slovak one long") << "SK31120000001987426375410" << iban;
    QTest::newRow("austrian 21") << "AT6119043002345732011" << iban;
    QTest::newRow("polish 27") << "PL6110901014000007121981287" << iban;
    QTest::newRow("british 21") << "GB29NWBK6016133192681" << iban;
    QTest::newRow("letters as check digits") << "CZAB08000000190000123456" << iban;
    QTest::newRow("digit as country") << "C143080000001900001234567" << iban;
    // 14 and 35 characters fall just outside the 15 to 34 range of the pattern.
    QTest::newRow("too short for the pattern") << "FR1234567890AB" << iban;
    QTest::newRow("too long for the pattern") << "FR12" + QString(31, QLatin1Char('9')) << iban;
    QTest::newRow("punctuation") << "CZ43-0800-0000-1900-0012-3456" << iban;
    // The length is 24, but the last character is a digit outside ASCII, and the pattern does not
    // count it as a digit.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("CZ430800000019000012345٦") << iban;
    // A run of 64 letters and digits is refused as invalidText, not iban, so that guard is checked
    // before the pattern and length rules.
    QTest::newRow("token-shaped run") << "FR12" + QString(60, QLatin1Char('A')) << int(SPDError::Kind::invalidText);
}

void SpdIbanTest::refused()
{
    QFETCH(QString, input);
    QFETCH(int, kind);
    try {
        spdNormalizedIBAN(input);
        // Reached only when nothing was thrown. An exception of any type other than SPDError
        // escapes the catch and fails the row.
        QFAIL("accepted");
    } catch (const SPDError &error) {
        QCOMPARE(int(error.kind()), kind);
    }
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(SpdIbanTest)
#include "tst_spd_iban.moc"
