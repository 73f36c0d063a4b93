/*
 * Data-driven tests pin down how TransferAccountIdentity turns account text into a comparison key.
 * account() reads a Czech domestic number or an IBAN, optionally with a separate bank code. Czech
 * accounts give "CZ:" plus bank code, padded prefix and padded number, so spelling variants of one
 * account share a key. Other IBANs give "IBAN:" plus the upper-case IBAN without spaces. Further
 * cases cover iban() alone, the SPDError kinds thrown by normalizedIBAN, and masked() display
 * text.
 */
#include "core/qr/spd_error.h"
#include "core/transfers/transfer_account_identity.h"

#include <QTest>

using namespace zorvik;

namespace {
// Bank 0800, prefix 19 padded to six digits, number 123456 padded to ten: 0800 + 000019 +
// 0000123456.
const QString sameAccount = QStringLiteral("CZ:08000000190000123456");
using OptText = std::optional<QString>;
}


class TransferAccountIdentityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void account_data();
    void account();
    void ibanKeys_data();
    void ibanKeys();
    void normalizedIBANPassesTheWritersError();
    void masked_data();
    void masked();
};

void TransferAccountIdentityTest::account_data()
{
    QTest::addColumn<OptText>("text");
    QTest::addColumn<OptText>("bankCode");
    QTest::addColumn<QString>("key"); // empty = no identity

    const OptText none;
    QTest::newRow("full domestic") << OptText("19-123456/0800") << none << sameAccount;
    QTest::newRow("bank code as argument") << OptText("19-123456") << OptText("0800") << sameAccount;
    QTest::newRow("spaced, short bank code") << OptText("0019 - 123456 / 800") << none << sameAccount;
    // A Czech IBAN already carries its bank code, so the conflicting 0100 argument does not change
    // the key.
    QTest::newRow("czech IBAN") << OptText("CZ43 0800 0000 1900 0012 3456") << OptText("0100") << sameAccount;
    QTest::newRow("czech IBAN, lower case") << OptText("cz43080000001900 00123456") << none << sameAccount;
    QTest::newRow("tab inside") << OptText("19-123456/\t0800") << none << sameAccount;
    QTest::newRow("line break inside") << OptText("19-\n123456/0800") << none << sameAccount;
    // A missing prefix is padded to zeros, and a three-digit bank code like 800 becomes 0800.
    QTest::newRow("no prefix") << OptText("123456/0800") << none << "CZ:08000000000000123456";
    QTest::newRow("short bank code") << OptText("123456/800") << none << "CZ:08000000000000123456";
    QTest::newRow("agreeing argument") << OptText("123456/800") << OptText("0800") << "CZ:08000000000000123456";
    // For domestic text, an argument that disagrees with the bank code in the text yields no
    // identity.
    QTest::newRow("disagreeing argument") << OptText("123456/800") << OptText("0100") << "";
    // Empty or blank arguments count as absent, so the bank code in the text is used.
    QTest::newRow("empty argument ignored") << OptText("123456/0800") << OptText("") << "CZ:08000000000000123456";
    QTest::newRow("blank argument ignored") << OptText("123456/0800") << OptText("   ") << "CZ:08000000000000123456";
    QTest::newRow("argument trimmed") << OptText("123456") << OptText(" 0800\n") << "CZ:08000000000000123456";
    QTest::newRow("no bank code at all") << OptText("123456") << none << "";
    QTest::newRow("empty bank code argument") << OptText("123456") << OptText("") << "";
    // The argument is only trimmed at its ends; an inner space makes it invalid.
    QTest::newRow("argument with inner space") << OptText("123456") << OptText("08 00") << "";
    QTest::newRow("empty bank piece") << OptText("123456/") << none << "";
    QTest::newRow("empty number piece") << OptText("/0800") << none << "";
    QTest::newRow("empty prefix") << OptText("-123456/0800") << none << "";
    QTest::newRow("empty number after prefix") << OptText("19-/0800") << none << "";
    // A zero prefix gives the same key as no prefix.
    QTest::newRow("zero prefix") << OptText("0-123456/0800") << none << "CZ:08000000000000123456";
    QTest::newRow("three slash pieces") << OptText("123456/0800/1") << none << "";
    QTest::newRow("three dash pieces") << OptText("1-2-123456/0800") << none << "";
    // Limits shown here: number at most ten digits, prefix at most six, bank code four digits.
    QTest::newRow("eleven-digit number") << OptText("12345678901/0800") << none << "";
    QTest::newRow("seven-digit prefix") << OptText("1234567-123456/0800") << none << "";
    QTest::newRow("five-digit bank code") << OptText("123456/08000") << none << "";
    QTest::newRow("letter in bank code") << OptText("123456/08A0") << none << "";
    QTest::newRow("non-ASCII digits") << OptText(QString::fromUtf8("١٢٣/0800")) << none << "";
    QTest::newRow("no text") << none << OptText("0800") << "";
    // A valid Czech IBAN followed by 40 letters is rejected as a whole, not cut back to the IBAN.
    QTest::newRow("token run around an IBAN")
        << OptText("CZ4308000000190000123456" + QString(40, QLatin1Char('A'))) << none << "";
    QTest::newRow("german IBAN") << OptText("de89 3704 0044 0532 0130 00") << none << "IBAN:DE89370400440532013000";
    // The German IBAN is checked against its length, and one character short is rejected.
    QTest::newRow("german IBAN one short") << OptText("DE89 3704 0044 0532 0130 0") << none << "";
    // Non-breaking and other Unicode spaces are removed inside the text and trimmed from the
    // argument.
    QTest::newRow("no-break space inside") << OptText(QString::fromUtf8("19-123456/\u00A00800")) << none << sameAccount;
    QTest::newRow("IBAN with no-break spaces")
        << OptText(QString::fromUtf8("CZ43\u00A00800\u20030000 1900 0012 3456")) << none << sameAccount;
    QTest::newRow("argument trimmed of unicode spaces")
        << OptText("123456") << OptText(QString::fromUtf8("\u00A00800\u3000")) << "CZ:08000000000000123456";
    // Only ASCII digits are accepted, so fullwidth digits fail, like the Arabic-Indic ones above.
    QTest::newRow("fullwidth digits in the argument") << OptText("123456") << OptText(QString::fromUtf8("０８００"))
                                                      << "";
    // The dotless ı upper-cases to ASCII I, so this Italian IBAN is accepted.
    QTest::newRow("letter that upper-cases to ASCII")
        << OptText(QString::fromUtf8("\u0131t60 x054 2811 1010 0000 0123 456")) << none
        << "IBAN:IT60X0542811101000000123456";
    QTest::newRow("IBAN-shaped but too short, with a bank code")
        << OptText("CZ430800000019000012345") << OptText("0800") << "";
    // The Czech key takes the 20 characters after the check digits, letters included.
    QTest::newRow("czech IBAN with letters") << OptText("CZ430800000019000012345A") << none
                                            << "CZ:0800000019000012345A";
}

// An empty key column means no identity is expected; a failure prints the key that was produced.
void TransferAccountIdentityTest::account()
{
    QFETCH(OptText, text);
    QFETCH(OptText, bankCode);
    QFETCH(QString, key);
    const auto identity = TransferAccountIdentity::account(text, bankCode);
    if (key.isEmpty()) {
        QVERIFY2(!identity, qPrintable(identity ? identity->key() : QString()));
    } else {
        QVERIFY(identity);
        QCOMPARE(identity->key(), key);
    }
}

void TransferAccountIdentityTest::ibanKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("czech") << "CZ43 0800 0000 1900 0012 3456" << sameAccount;
    // Check digits 43 and 99 give the same Czech key, so they are not part of it.
    QTest::newRow("czech, other check digits") << "CZ99 0800 0000 1900 0012 3456" << sameAccount;
    QTest::newRow("slovak") << "sk31 1200 0000 1987 4263 7541" << "IBAN:SK3112000000198742637541";
    // France is outside the length table, so no length check is done and the text is accepted.
    QTest::newRow("outside the length table") << "FR76 3000 6000 0112 3456 7890 189" << "IBAN:FR7630006000011234567890189";
    QTest::newRow("domestic number is no IBAN") << "19-123456/0800" << "";
    QTest::newRow("czech, 25 characters") << "CZ43080000001900001234567" << "";
}

void TransferAccountIdentityTest::ibanKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const auto identity = TransferAccountIdentity::iban(text);
    QCOMPARE(identity ? identity->key() : QString(), key);
}

// normalizedIBAN upper-cases and strips spaces; the short German IBAN throws kind iban, and 64
// digits throw invalidText.
void TransferAccountIdentityTest::normalizedIBANPassesTheWritersError()
{
    QCOMPARE(TransferAccountIdentity::normalizedIBAN(QStringLiteral("cz43 0800 0000 1900 0012 3456")),
             QStringLiteral("CZ4308000000190000123456"));
    try {
        TransferAccountIdentity::normalizedIBAN(QStringLiteral("DE8937040044053201300"));
        QFAIL("short German IBAN accepted");
    } catch (const SPDError &error) {
        QCOMPARE(error.kind(), SPDError::Kind::iban);
    }
    try {
        TransferAccountIdentity::normalizedIBAN(QString(64, QLatin1Char('7')));
        QFAIL("token-shaped text accepted");
    } catch (const SPDError &error) {
        QCOMPARE(error.kind(), SPDError::Kind::invalidText);
    }
}

void TransferAccountIdentityTest::masked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // Four bullets come before the last four characters once whitespace is removed, e.g. "123456
    // 78 \n" ends in "5678".
    QTest::newRow("domestic with bank code") << "19-123456/0800" << QString::fromUtf8("••••0800");
    QTest::newRow("spaced IBAN") << "CZ43 0800 0000 1900 0012 3456" << QString::fromUtf8("••••3456");
    QTest::newRow("white space at the end") << "123456 78 \n" << QString::fromUtf8("••••5678");
    // Text shorter than four characters is kept whole, and empty text gives the bullets alone.
    QTest::newRow("two characters") << "42" << QString::fromUtf8("••••42");
    QTest::newRow("empty") << "" << QString::fromUtf8("••••");
    // The combining accent stays with its e, so the last four visible characters are "bcdé".
    QTest::newRow("combining marks stay whole") << QString::fromUtf8("abcde\u0301") << QString::fromUtf8("••••bcde\u0301");
}

void TransferAccountIdentityTest::masked()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(TransferAccountIdentity::masked(text), masked);
}

// The test slots need no application object, so none is created.
QTEST_APPLESS_MAIN(TransferAccountIdentityTest)
#include "tst_transfer_account_identity.moc"
