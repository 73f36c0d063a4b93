/*
 * Checks the SPD payment descriptor builder and the QR payee template types around it. Each build
 * row feeds an SPDPaymentInput and expects either the exact descriptor or the name of the error
 * thrown. errorName turns any caught exception into such a name, so one column can hold either
 * outcome. Further slots cover how a template draft is validated and converted to and from payment
 * input, which sentence each error becomes, and how a stored template record keeps its identity
 * and reads back its value.
 */
#include "core/bank/vur_account_error.h"
#include "core/qr/qr_payee_template.h"
#include "core/qr/qr_payee_template_error.h"
#include "core/qr/spd_payment_string.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <stdexcept>

using namespace zorvik;

// Registered so these types can serve as table columns and be read with QFETCH; the sentences
// table stores std::exception_ptr values.
Q_DECLARE_METATYPE(SPDPaymentInput)
Q_DECLARE_METATYPE(QRPayeeTemplateDraft)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Lower case and spaces on purpose: expected descriptors carry the normalized
// CZ1200000000001234567890.
const QString czechIban = QStringLiteral("cz12 0000 0000 0012 3456 7890");
// This is the descriptor of an input holding only this IBAN: the header, the ACC field and a
// closing separator. Rows whose optional fields are blank expect exactly this text.
const QString ibanOnly = QStringLiteral("SPD*1.0*ACC:CZ1200000000001234567890*");

// Builds an Instant at a given UTC wall time, so due-date rows can hit exact moments around Prague
// midnight.
Instant utc(int y, int m, int d, int h, int min, int s = 0)
{
    return Instant::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc()));
}

SPDPaymentInput withIban(const QString &iban = czechIban)
{
    SPDPaymentInput input;
    input.iban = iban;
    return input;
}

// Sets every field with input that needs cleaning: a comma decimal, a spaced lower-case currency,
// diacritics and a separator in the message, a double space in the recipient, and a due date at
// Prague noon.
SPDPaymentInput fullExample()
{
    SPDPaymentInput input;
    input.iban = czechIban;
    input.bic = QStringLiteral("abcdczpp");
    input.amount = QStringLiteral("1234,5");
    input.currency = QStringLiteral(" czk ");
    input.message = QStringLiteral("Faktura č. 2024/15 * záloha");
    input.recipient = QStringLiteral("Správa  bytového domu");
    input.dueDate = Instant::fromDateTime(QDateTime(QDate(2025, 3, 31), QTime(12, 0), QTimeZone("Europe/Prague")));
    input.variableSymbol = QStringLiteral("0012345678");
    input.specificSymbol = QStringLiteral("77");
    input.constantSymbol = QStringLiteral("0308");
    input.instant = true;
    return input;
}

// The descriptor of an input that holds the IBAN and one more field.
QString withField(const QString &field) { return QStringLiteral("SPD*1.0*ACC:CZ1200000000001234567890*") + field + "*"; }

// Each array is indexed by the integer value of kind, so its entries follow the enumerators in
// declaration order. An exception of any other type is reported as foreign, which matches no
// expected error.
QString errorName(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SPDError &e) {
        static const char *const names[] = {"iban", "bic", "amount", "currency", "symbol", "date", "invalidText"};
        return QString::fromLatin1(names[int(e.kind())]);
    } catch (const QRPayeeTemplateError &e) {
        static const char *const names[] = {"nameRequired", "invalidID", "unreadable", "writeFailed"};
        return QString::fromLatin1(names[int(e.kind())]);
    } catch (...) {
        return QStringLiteral("foreign");
    }
}

// Builds a draft with only a name and an IBAN; the other template fields keep their defaults.
QRPayeeTemplateDraft draftOf(const QString &name, const QString &iban = czechIban)
{
    QRPayeeTemplateDraft draft;
    draft.name = name;
    draft.iban = iban;
    return draft;
}

// 64 is the shortest run that the builder refuses as token-shaped; 63 stays just below it.
const QString letters64 = QString(64, QLatin1Char('a'));
const QString letters63 = QString(63, QLatin1Char('a'));

} // namespace

class SpdPaymentStringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void build_data();
    void build();
    void fieldOrderOfFailures_data();
    void fieldOrderOfFailures();

    void validated_data();
    void validated();
    void paymentInputOfDraft();
    void hasAdditionalFields_data();
    void hasAdditionalFields();

    void sentences_data();
    void sentences();

    void recordKeepsIdentityAcrossUpdates();
    void recordValue_data();
    void recordValue();
};

// `descriptor` is the expected text, or empty when `error` names the failure.
void SpdPaymentStringTest::build_data()
{
    QTest::addColumn<SPDPaymentInput>("input");
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<QString>("error");

    // Fields come in the order ACC, AM, CC, MSG, RN, DT, X-VS, X-SS, X-KS, PT. The BIC joins the
    // IBAN after a plus and 1234,5 becomes 1234.50. The message loses its diacritics and its
    // asterisk becomes %2A. The double space in the recipient shrinks to one, and noon in Prague
    // gives 20250331.
    QTest::newRow("full example") << fullExample()
                                  << "SPD*1.0*ACC:CZ1200000000001234567890+ABCDCZPP*AM:1234.50*CC:CZK*"
                                     "MSG:FAKTURA C. 2024/15 %2A ZALOHA*RN:SPRAVA BYTOVEHO DOMU*DT:20250331*"
                                     "X-VS:0012345678*X-SS:77*X-KS:0308*PT:IP*"
                                  << "";
    QTest::newRow("IBAN alone") << withIban() << ibanOnly << "";
    // The tab, the line break and the no-break space are all stripped from the IBAN.
    QTest::newRow("tab and line break in the IBAN") << withIban("CZ12\t0000 0000\n0012 3456\u00A07890") << ibanOnly << "";
    QTest::newRow("empty IBAN") << withIban("") << "" << "iban";
    QTest::newRow("blank IBAN") << withIban(" \n ") << "" << "iban";
    QTest::newRow("czech IBAN of 23") << withIban("CZ120000000000123456789") << "" << "iban";
    QTest::newRow("czech IBAN of 25") << withIban("CZ12000000000012345678901") << "" << "iban";
    // Lower case is lifted, and the 15-character French IBAN passes on the pattern alone.
    QTest::newRow("french IBAN of 15") << withIban("fr12345678901ab") << "SPD*1.0*ACC:FR12345678901AB*" << "";
    QTest::newRow("french IBAN of 34") << withIban("FR12" + QString(30, QLatin1Char('7')))
                                       << "SPD*1.0*ACC:FR12" + QString(30, QLatin1Char('7')) + "*" << "";

    auto bic = [](const QString &text) {
        SPDPaymentInput input = withIban();
        input.bic = text;
        return input;
    };
    // The BIC is trimmed and upper-cased. Seven characters, or a digit where the country letters
    // belong, is refused.
    QTest::newRow("BIC of 11, trimmed") << bic(" abcdczppxxx\n") << "SPD*1.0*ACC:CZ1200000000001234567890+ABCDCZPPXXX*" << "";
    QTest::newRow("BIC of 7") << bic("ABCDCZP") << "" << "bic";
    QTest::newRow("BIC with a digit in the country") << bic("ABCD1ZPP") << "" << "bic";

    auto amount = [](const QString &text) {
        SPDPaymentInput input = withIban();
        input.amount = text;
        return input;
    };
    // An amount must be above zero and at most 9999999,99, with no more than two decimals after a
    // comma or a dot. 1,234 fails on its third decimal. Grouping spaces, exponents and a missing
    // digit on either side of the separator fail too.
    QTest::newRow("amount 0") << amount("0") << "" << "amount";
    QTest::newRow("amount 0,00") << amount("0,00") << "" << "amount";
    QTest::newRow("amount -5") << amount("-5") << "" << "amount";
    QTest::newRow("amount 9999999,99") << amount("9999999,99") << withField("AM:9999999.99") << "";
    QTest::newRow("amount 10000000") << amount("10000000") << "" << "amount";
    QTest::newRow("amount 1,234") << amount("1,234") << "" << "amount";
    QTest::newRow("amount 1 000") << amount("1 000") << "" << "amount";
    QTest::newRow("amount 12.") << amount("12.") << "" << "amount";
    QTest::newRow("amount ,5") << amount(",5") << "" << "amount";
    QTest::newRow("amount 1e3") << amount("1e3") << "" << "amount";
    // Leading zeros are dropped and two decimals are always written: 0012,5 gives 12.50 and 7
    // gives 7.00.
    QTest::newRow("amount 0012,5") << amount("0012,5") << withField("AM:12.50") << "";
    QTest::newRow("amount 7") << amount("7") << withField("AM:7.00") << "";
    QTest::newRow("amount 0,05, white space around") << amount("\u00A00,05\n") << withField("AM:0.05") << "";
    QTest::newRow("amount 100.10") << amount("100.10") << withField("AM:100.10") << "";
    // A blank amount is left out of the descriptor rather than refused.
    QTest::newRow("blank amount") << amount("  ") << ibanOnly << "";

    auto currency = [](const QString &text) {
        SPDPaymentInput input = withIban();
        input.currency = text;
        return input;
    };
    // A currency must be a three-letter code the builder knows, ignoring case and surrounding
    // space. XTS, XXX and ABC are refused just like Kč and CZ.
    QTest::newRow("currency Kč") << currency("Kč") << "" << "currency";
    QTest::newRow("currency CZ") << currency("CZ") << "" << "currency";
    QTest::newRow("currency czk, spaced") << currency(" czk ") << withField("CC:CZK") << "";
    QTest::newRow("currency EUR") << currency("EUR") << withField("CC:EUR") << "";
    QTest::newRow("currency USD") << currency("usd") << withField("CC:USD") << "";
    QTest::newRow("currency XTS, the test code") << currency("XTS") << "" << "currency";
    QTest::newRow("currency XXX, no currency") << currency("XXX") << "" << "currency";
    QTest::newRow("currency ABC, not a code") << currency("ABC") << "" << "currency";
    // An empty currency adds no CC field.
    QTest::newRow("empty currency") << currency("") << ibanOnly << "";

    auto message = [](const QString &text) {
        SPDPaymentInput input = withIban();
        input.message = text;
        return input;
    };
    // A message that trims to nothing, no-break space included, drops the MSG field.
    QTest::newRow("blank message") << message(" \n\t\u00A0") << ibanOnly << "";
    // 30 a, a space and 40 b make 71 characters. The cut keeps the first 60, so 29 B remain, and
    // the word is cut in the middle.
    QTest::newRow("70 letters cut to 60")
        << message(QString(30, QLatin1Char('a')) + " " + QString(40, QLatin1Char('b')))
        << withField("MSG:" + QString(30, QLatin1Char('A')) + " " + QString(29, QLatin1Char('B'))) << "";
    // After upper-casing, characters outside the plain set are percent-encoded: % becomes %25, *
    // becomes %2A and a comma becomes %2C. $+-./: and space pass unchanged.
    QTest::newRow("50% sleva") << message("50% sleva") << withField("MSG:50%25 SLEVA") << "";
    QTest::newRow("separator, comma, percent") << message("a*b,c%") << withField("MSG:A%2AB%2CC%25") << "";
    QTest::newRow("allowed punctuation") << message("$+-./:") << withField("MSG:$+-./:") << "";
    // A letter with no ASCII base form is upper-cased and then written as its UTF-8 bytes, so ł
    // turns into the bytes of Ł, while ß expands to SS.
    QTest::newRow("l with stroke") << message("ł") << withField("MSG:%C5%81") << "";
    QTest::newRow("sharp s") << message("Straße") << withField("MSG:STRASSE") << "";
    QTest::newRow("greek") << message("αβγ") << withField("MSG:%CE%91%CE%92%CE%93") << "";
    QTest::newRow("emoji") << message("ok 😀") << withField("MSG:OK %F0%9F%98%80") << "";
    // Control characters, underscore and tilde are percent-encoded as well.
    QTest::newRow("control characters") << message("a\x01" "b\x7F") << withField("MSG:A%01B%7F") << "";
    QTest::newRow("underscore and tilde") << message("_~") << withField("MSG:%5F%7E") << "";
    // Line breaks, no-break spaces and em spaces all collapse to one space, and the ends are
    // trimmed.
    QTest::newRow("no-break space and line breaks") << message(" a\u00A0b\r\n\u2003c ") << withField("MSG:A B C") << "";
    // Diacritics are stripped from Czech letters rather than encoded.
    QTest::newRow("czech letters") << message("Příliš žluťoučký kůň úpěl ďábelské ódy")
                                   << withField("MSG:PRILIS ZLUTOUCKY KUN UPEL DABELSKE ODY") << "";
    // Counted in user-perceived characters before encoding, so the encoded value is longer.
    QTest::newRow("a flag is one character")
        << message(QString(59, QLatin1Char('a')) + "\U0001F1E8\U0001F1FFb")
        << withField("MSG:" + QString(59, QLatin1Char('A')) + "%F0%9F%87%A8%F0%9F%87%BF") << "";

    auto recipient = [](const QString &text) {
        SPDPaymentInput input = withIban();
        input.recipient = text;
        return input;
    };
    // The recipient limit is 35. Cutting 34 r, a space and a surname to 35 ends on the space,
    // which is then dropped, leaving 34 R.
    QTest::newRow("recipient cut on a space") << recipient(QString(34, QLatin1Char('r')) + " Novák")
                                              << withField("RN:" + QString(34, QLatin1Char('R'))) << "";
    QTest::newRow("recipient of 35 kept whole") << recipient(QString(35, QLatin1Char('r')))
                                                << withField("RN:" + QString(35, QLatin1Char('R'))) << "";
    // 34 r plus the man, joiner and girl sequence count as 35 characters, so only the x is cut and
    // the whole sequence is encoded.
    QTest::newRow("family emoji is one character")
        << recipient(QString(34, QLatin1Char('r')) + "\U0001F468\u200D\U0001F467x")
        << withField("RN:" + QString(34, QLatin1Char('R')) + "%F0%9F%91%A8%E2%80%8D%F0%9F%91%A7") << "";

    auto dueDate = [](Instant at) {
        SPDPaymentInput input = withIban();
        input.dueDate = at;
        return input;
    };
    // Summer time begins in Prague that night: 22:00 UTC is already midnight.
    QTest::newRow("due date 23:59:59 in Prague") << dueDate(utc(2025, 3, 30, 21, 59, 59)) << withField("DT:20250330") << "";
    QTest::newRow("due date at Prague midnight") << dueDate(utc(2025, 3, 30, 22, 0)) << withField("DT:20250331") << "";
    QTest::newRow("due date 30 March 23:30 UTC") << dueDate(utc(2025, 3, 30, 23, 30)) << withField("DT:20250331") << "";
    // In winter Prague is one hour ahead of UTC, so 23:30 UTC on 31 January is already 1 February.
    QTest::newRow("due date in winter") << dueDate(utc(2025, 1, 31, 23, 30)) << withField("DT:20250201") << "";
    // DT holds an eight-digit date, and year 10000 is refused with the date kind.
    QTest::newRow("due date beyond year 9999") << dueDate(utc(10000, 6, 1, 12, 0)) << "" << "date";

    auto symbol = [](const QString &vs, const QString &ss, const QString &ks) {
        SPDPaymentInput input = withIban();
        input.variableSymbol = vs;
        input.specificSymbol = ss;
        input.constantSymbol = ks;
        return input;
    };
    // Each symbol is trimmed, keeps its leading zeros and is written only when non-empty. Inner
    // spaces, letters or more than 10 digits are refused.
    QTest::newRow("symbols trimmed, leading zeros kept") << symbol(" 1234 ", "0001", "\t0308\n")
                                                         << withField("X-VS:1234*X-SS:0001*X-KS:0308") << "";
    QTest::newRow("only the constant symbol") << symbol("", "", "8") << withField("X-KS:8") << "";
    QTest::newRow("symbol of 10 digits") << symbol("1234567890", "", "") << withField("X-VS:1234567890") << "";
    QTest::newRow("variable symbol with inner space") << symbol("12 34", "", "") << "" << "symbol";
    QTest::newRow("specific symbol of 11 digits") << symbol("", "12345678901", "") << "" << "symbol";
    QTest::newRow("constant symbol with a letter") << symbol("", "", "03O8") << "" << "symbol";
    // The instant flag alone adds PT:IP.
    QTest::newRow("instant alone") << [] {
        SPDPaymentInput input = withIban();
        input.instant = true;
        return input;
    }() << withField("PT:IP") << "";

    // A token-shaped run in any field is refused first, whatever else is wrong.
    const std::pair<const char *, QString SPDPaymentInput::*> textFields[] = {
        {"iban", &SPDPaymentInput::iban},
        {"bic", &SPDPaymentInput::bic},
        {"message", &SPDPaymentInput::message},
        {"recipient", &SPDPaymentInput::recipient},
        {"amount", &SPDPaymentInput::amount},
        {"currency", &SPDPaymentInput::currency},
        {"variable symbol", &SPDPaymentInput::variableSymbol},
        {"specific symbol", &SPDPaymentInput::specificSymbol},
        {"constant symbol", &SPDPaymentInput::constantSymbol},
    };
    // Each field gets a 64-letter run while the IBAN and the amount are also wrong. Expecting
    // invalidText shows the token check comes before every field's own check.
    for (const auto &[name, member] : textFields) {
        SPDPaymentInput withToken = withIban("not an iban");
        withToken.amount = QStringLiteral("-1");
        withToken.*member = "x " + letters64 + " y";
        QTest::addRow("64 in a row in the %s", name) << withToken << "" << "invalidText";
        // 63 pass the guard and meet the field's own check.
        SPDPaymentInput short63 = withIban();
        short63.*member = letters63;
        // Message and recipient accept 63 letters and cut them to their limits of 60 and 35; every
        // other field refuses them with its own kind.
        const bool freeText = member == &SPDPaymentInput::message || member == &SPDPaymentInput::recipient;
        const QString ownError = member == &SPDPaymentInput::iban ? "iban"
            : member == &SPDPaymentInput::bic                     ? "bic"
            : member == &SPDPaymentInput::amount                  ? "amount"
            : member == &SPDPaymentInput::currency                ? "currency"
            : freeText                                            ? ""
                                                                  : "symbol";
        // Only the two free-text fields use this; for the other fields the expected descriptor is
        // empty.
        const QString cut = member == &SPDPaymentInput::message ? withField("MSG:" + QString(60, QLatin1Char('A')))
                                                                : withField("RN:" + QString(35, QLatin1Char('A')));
        QTest::addRow("63 in a row in the %s", name) << short63 << (freeText ? cut : QString()) << ownError;
    }
}

void SpdPaymentStringTest::build()
{
    QFETCH(SPDPaymentInput, input);
    QFETCH(QString, descriptor);
    QFETCH(QString, error);
    QString result;
    try {
        // Every exception is caught, so a wrong error type still reaches the comparison and shows
        // up as foreign.
        result = SPDPaymentString::build(input);
    } catch (...) {
        QCOMPARE(errorName(std::current_exception()), error);
        return;
    }
    // A row that expected an error fails here and prints what was built.
    QVERIFY2(error.isEmpty(), qPrintable("built " + result));
    QCOMPARE(result, descriptor);
    // Every character of a built descriptor must lie in printable ASCII, 0x20 to 0x7E, whatever
    // the input held.
    for (const QChar c : result)
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() <= 0x7E, qPrintable(result));
}

// Two faulty fields: the one checked first names the failure.
void SpdPaymentStringTest::fieldOrderOfFailures_data()
{
    QTest::addColumn<SPDPaymentInput>("input");
    QTest::addColumn<QString>("error");
    // The input starts with six faulty fields. Each row fixes or clears the field that failed
    // before it, which gives the order iban, bic, amount, currency, date, symbol.
    SPDPaymentInput allWrong = withIban("CZ12");
    allWrong.bic = "X";
    allWrong.amount = "0";
    allWrong.currency = "Kč";
    allWrong.dueDate = utc(10000, 1, 2, 0, 0);
    allWrong.variableSymbol = "x";
    QTest::newRow("iban first") << allWrong << "iban";
    allWrong.iban = czechIban;
    QTest::newRow("then bic") << allWrong << "bic";
    // Clearing is enough for the BIC because an empty BIC is accepted.
    allWrong.bic.clear();
    QTest::newRow("then amount") << allWrong << "amount";
    allWrong.amount = "1";
    QTest::newRow("then currency") << allWrong << "currency";
    allWrong.currency = "EUR";
    QTest::newRow("then due date") << allWrong << "date";
    // Without a due date the date check has nothing to refuse, so the symbol fails next.
    allWrong.dueDate.reset();
    QTest::newRow("then symbols") << allWrong << "symbol";
}

void SpdPaymentStringTest::fieldOrderOfFailures()
{
    QFETCH(SPDPaymentInput, input);
    QFETCH(QString, error);
    try {
        SPDPaymentString::build(input);
        QFAIL("built");
    } catch (...) {
        QCOMPARE(errorName(std::current_exception()), error);
    }
}

// `normalised` is the stored form, or empty fields when `error` names the failure.
void SpdPaymentStringTest::validated_data()
{
    QTest::addColumn<QRPayeeTemplateDraft>("draft");
    QTest::addColumn<QRPayeeTemplateDraft>("normalised");
    QTest::addColumn<QString>("error");

    // Validation trims the name and the amount but keeps the amount as written. It also compacts
    // the IBAN and fills an empty currency with CZK.
    QRPayeeTemplateDraft rent = draftOf("  Nájem  ");
    rent.amount = " 12500,00 ";
    QRPayeeTemplateDraft rentStored = draftOf("Nájem", "CZ1200000000001234567890");
    rentStored.amount = "12500,00";
    rentStored.currency = "CZK";
    QTest::newRow("rent") << rent << rentStored << "";

    // Case, diacritics and the asterisk survive in the name and the message. Only the currency is
    // upper-cased and the IBAN compacted.
    QRPayeeTemplateDraft full = draftOf("\tSpráva domu\n", "CZ12 0000\u00A00000 0012 3456 7890");
    full.variableSymbol = " 0012 ";
    full.constantSymbol = "0308 ";
    full.specificSymbol = " 7";
    full.amount = "1.5";
    full.message = "  Záloha č. 5 * leden ";
    full.currency = " eur ";
    QRPayeeTemplateDraft fullStored = draftOf("Správa domu", "CZ1200000000001234567890");
    fullStored.variableSymbol = "0012";
    fullStored.constantSymbol = "0308";
    fullStored.specificSymbol = "7";
    fullStored.amount = "1.5";
    fullStored.message = "Záloha č. 5 * leden";
    fullStored.currency = "EUR";
    QTest::newRow("every field, trimmed, case and diacritics kept") << full << fullStored << "";

    // A 40-letter name and a 71-character message are stored whole, so the descriptor limits of 35
    // and 60 are not applied at validation.
    QRPayeeTemplateDraft longTexts = draftOf(QString(40, QLatin1Char('n')));
    longTexts.message = QString(35, QLatin1Char('m')) + " " + QString(35, QLatin1Char('m'));
    QRPayeeTemplateDraft longStored = draftOf(QString(40, QLatin1Char('n')), "CZ1200000000001234567890");
    longStored.message = longTexts.message;
    longStored.currency = "CZK";
    QTest::newRow("long name and message stored whole") << longTexts << longStored << "";

    // A name made only of whitespace, no-break space included, is refused as nameRequired.
    QTest::newRow("blank name") << draftOf(" \n\u00A0") << QRPayeeTemplateDraft() << "nameRequired";
    // Once a name is present, an empty IBAN is refused with the descriptor's iban kind.
    QTest::newRow("name without IBAN") << draftOf("Nájem", "") << QRPayeeTemplateDraft() << "iban";
    // The IBAN is empty here too, so the token check runs before both the name rule and the IBAN
    // check.
    QTest::newRow("name of 64 letters, before the name rule")
        << draftOf(letters64, "") << QRPayeeTemplateDraft() << "invalidText";
    // A blank name plus a token run in the currency gives invalidText, so every field is scanned
    // for tokens before the name rule applies.
    QRPayeeTemplateDraft tokenCurrency = draftOf("");
    tokenCurrency.currency = letters64;
    QTest::newRow("token in the last field, blank name") << tokenCurrency << QRPayeeTemplateDraft() << "invalidText";
    QRPayeeTemplateDraft koruna = draftOf("Nájem");
    koruna.currency = "Kč";
    QTest::newRow("currency Kč") << koruna << QRPayeeTemplateDraft() << "currency";
    QRPayeeTemplateDraft badSymbol = draftOf("Nájem");
    badSymbol.constantSymbol = "12 34";
    QTest::newRow("bad symbol") << badSymbol << QRPayeeTemplateDraft() << "symbol";
    QRPayeeTemplateDraft badAmount = draftOf("Nájem");
    badAmount.amount = "0";
    QTest::newRow("bad amount") << badAmount << QRPayeeTemplateDraft() << "amount";
}

void SpdPaymentStringTest::validated()
{
    QFETCH(QRPayeeTemplateDraft, draft);
    QFETCH(QRPayeeTemplateDraft, normalised);
    QFETCH(QString, error);
    try {
        // On success the row must expect no error, and the result must equal the stored form.
        const QRPayeeTemplateDraft result = draft.validated();
        QVERIFY2(error.isEmpty(), "validated");
        QCOMPARE(result, normalised);
        // The stored form is a fixed point.
        QCOMPARE(result.validated(), result);
    } catch (...) {
        QCOMPARE(errorName(std::current_exception()), error);
    }
}

void SpdPaymentStringTest::paymentInputOfDraft()
{
    // toSPDPaymentInput fills a blank currency with CZK but passes a non-blank one as written,
    // lower case included.
    QRPayeeTemplateDraft blankCurrency = draftOf("Nájem");
    blankCurrency.currency = "   ";
    QCOMPARE(blankCurrency.toSPDPaymentInput().currency, QStringLiteral("CZK"));
    QRPayeeTemplateDraft euro = draftOf("Nájem");
    euro.currency = "eur";
    QCOMPARE(euro.toSPDPaymentInput().currency, QStringLiteral("eur"));

    // Through a template and back: only BIC, due date, instant flag and a blank currency change.
    SPDPaymentInput input = fullExample();
    input.currency = " \n";
    SPDPaymentInput expected = input;
    expected.bic.clear();
    expected.dueDate.reset();
    expected.instant = false;
    expected.currency = "CZK";
    // Building a draft from payment input takes the recipient as the template name.
    const QRPayeeTemplateDraft draft(input);
    QCOMPARE(draft.name, input.recipient);
    QCOMPARE(draft.toSPDPaymentInput(), expected);
}

void SpdPaymentStringTest::hasAdditionalFields_data()
{
    QTest::addColumn<QRPayeeTemplateDraft>("draft");
    QTest::addColumn<bool>("additional");
    // A whitespace-only name counts as absent. IBAN, amount and currency never count as additional
    // fields.
    QRPayeeTemplateDraft bare = draftOf(" \n");
    bare.amount = "100";
    bare.currency = "EUR";
    QTest::newRow("IBAN, amount and currency only") << bare << false;
    QRPayeeTemplateDraft named = bare;
    named.name = "Nájem";
    QTest::newRow("name") << named << true;
    const std::pair<const char *, QString QRPayeeTemplateDraft::*> others[] = {
        {"message", &QRPayeeTemplateDraft::message},
        {"variable symbol", &QRPayeeTemplateDraft::variableSymbol},
        {"constant symbol", &QRPayeeTemplateDraft::constantSymbol},
        {"specific symbol", &QRPayeeTemplateDraft::specificSymbol},
    };
    for (const auto &[name, member] : others) {
        QRPayeeTemplateDraft with = bare;
        // Any one non-empty message or symbol is enough to report additional fields.
        with.*member = "1";
        QTest::addRow("%s", name) << with << true;
    }
}

void SpdPaymentStringTest::hasAdditionalFields()
{
    QFETCH(QRPayeeTemplateDraft, draft);
    QFETCH(bool, additional);
    QCOMPARE(draft.hasAdditionalFields(), additional);
}

void SpdPaymentStringTest::sentences_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("sentence");
    // This sentence is also the fallback for any error that the text function does not recognise.
    const QString writeFailed = QStringLiteral("Změnu šablon se nepodařilo uložit. Zkus to znovu.");

    // Account errors keep their own sentence, and the duplicate-token sentence quotes the account
    // name it was given.
    QTest::newRow("missing account") << std::make_exception_ptr(VurAccountError::missingAccount())
                                     << "Nejdřív si vyber nebo přidej účet v Nastavení.";
    QTest::newRow("another account error") << std::make_exception_ptr(VurAccountError::duplicateToken("Osobní"))
                                           << "Tenhle token už máš u účtu „Osobní“.";

    const std::pair<SPDError::Kind, const char *> descriptor[] = {
        {SPDError::Kind::iban, "Zadej IBAN příjemce v základním formátu země + kontrolní číslice + účet."},
        {SPDError::Kind::bic, "BIC nech prázdný, nebo zadej 8 či 11 znaků."},
        {SPDError::Kind::amount,
         "Zadej kladnou částku do 9 999 999,99, nejvýše se dvěma desetinnými místy; nebo ji nech prázdnou."},
        {SPDError::Kind::currency, "Zadej platný třímístný kód měny, například CZK."},
        {SPDError::Kind::symbol, "Symboly mohou obsahovat jen číslice, nejvýše 10."},
        {SPDError::Kind::date, "Vyber platné datum splatnosti."},
        {SPDError::Kind::invalidText, "Token do platebních údajů nepatří. Zkontroluj zadaný text."},
    };
    // Each SPDError kind maps to its own sentence; the row name carries the kind's integer value.
    for (const auto &[kind, text] : descriptor)
        QTest::addRow("descriptor %d", int(kind)) << std::make_exception_ptr(SPDError(kind)) << QString::fromUtf8(text);

    const std::pair<QRPayeeTemplateError::Kind, QString> templates[] = {
        {QRPayeeTemplateError::Kind::nameRequired, "Pojmenuj si šablonu. Název použijeme i jako jméno příjemce v QR."},
        {QRPayeeTemplateError::Kind::invalidID, "Šablonu se nepodařilo najít. Obnov seznam a zkus to znovu."},
        {QRPayeeTemplateError::Kind::unreadable,
         "Šablony se nepodařilo načíst z tohoto počítače. Zkus Zorvik znovu otevřít."},
        {QRPayeeTemplateError::Kind::writeFailed, writeFailed},
    };
    for (const auto &[kind, text] : templates)
        QTest::addRow("template %d", int(kind)) << std::make_exception_ptr(QRPayeeTemplateError(kind)) << text;

    // A standard exception, a thrown int and a null pointer all fall back to the write-failure
    // sentence.
    QTest::newRow("file system error") << std::make_exception_ptr(std::runtime_error("disk full")) << writeFailed;
    QTest::newRow("not even a std::exception") << std::make_exception_ptr(42) << writeFailed;
    QTest::newRow("no error at all") << std::exception_ptr() << writeFailed;
}

void SpdPaymentStringTest::sentences()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, sentence);
    // text takes the exception pointer itself, so it must also cope with a null pointer.
    QCOMPARE(QRPayeeTemplateError::text(error), sentence);
}

void SpdPaymentStringTest::recordKeepsIdentityAcrossUpdates()
{
    const QString id = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // A new record has no account scope, and its created and updated times both equal the given
    // instant.
    QRPayeeTemplate record(id, draftOf("Nájem", "CZ1200000000001234567890"), Instant(100));
    QVERIFY(!record.accountScope);
    QCOMPARE(record.createdAt, Instant(100));
    QCOMPARE(record.updatedAt, Instant(100));
    record.accountScope = QStringLiteral("A1B2C3D4-0000-0000-0000-000000000001");

    QRPayeeTemplateDraft changed = draftOf("Voda", "CZ1200000000001234567890");
    changed.message = "Záloha";
    changed.currency = "CZK";
    // update replaces only the draft and the updated time. The id, the creation time and the
    // account scope set above stay as they were.
    record.update(changed, Instant(250));
    QCOMPARE(record.id, id);
    QCOMPARE(record.accountScope.value_or(QString()), QStringLiteral("A1B2C3D4-0000-0000-0000-000000000001"));
    QCOMPARE(record.createdAt, Instant(100));
    QCOMPARE(record.updatedAt, Instant(250));
    // value carries the id, the draft and the two times; the account scope is not part of it.
    QCOMPARE(record.value(), (QRPayeeTemplateValue{id, changed, Instant(100), Instant(250)}));
}

void SpdPaymentStringTest::recordValue_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("error");
    const QString good = QStringLiteral("CZ12 0000 0000 0012 3456 7890");
    // value accepts a hyphenated UUID in either case, the nil UUID included. It refuses braces,
    // other text or an empty id as unreadable.
    QTest::newRow("upper-case id") << "6F9619FF-8B86-D011-B42D-00C04FC964FF" << good << "";
    QTest::newRow("lower-case id") << "6f9619ff-8b86-d011-b42d-00c04fc964ff" << good << "";
    QTest::newRow("nil id") << "00000000-0000-0000-0000-000000000000" << good << "";
    QTest::newRow("id in braces") << "{6F9619FF-8B86-D011-B42D-00C04FC964FF}" << good << "unreadable";
    QTest::newRow("id not a UUID") << "sablona-1" << good << "unreadable";
    QTest::newRow("empty id") << "" << good << "unreadable";
    // A stored IBAN one character short is refused with the iban kind, so reading a record
    // validates its draft.
    QTest::newRow("stored IBAN of the wrong length") << "6F9619FF-8B86-D011-B42D-00C04FC964FF"
                                                     << "CZ120000000000123456789" << "iban";
}

void SpdPaymentStringTest::recordValue()
{
    QFETCH(QString, id);
    QFETCH(QString, iban);
    QFETCH(QString, error);
    // Constructing the record does not check the id or the IBAN; a failure appears only when value
    // is called.
    const QRPayeeTemplate record(id, draftOf(" Nájem ", iban), Instant(7));
    try {
        const QRPayeeTemplateValue value = record.value();
        QVERIFY2(error.isEmpty(), "read");
        // What is read is the validated form, whatever the row held.
        QCOMPARE(value, (QRPayeeTemplateValue{id, draftOf(" Nájem ", iban).validated(), Instant(7), Instant(7)}));
        QCOMPARE(value.draft.name, QStringLiteral("Nájem"));
    } catch (...) {
        QCOMPARE(errorName(std::current_exception()), error);
    }
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(SpdPaymentStringTest)
#include "tst_spd_payment_string.moc"
