#include "core/bank/vur_api_error.h"
#include "core/bank/vur_dates.h"
#include "core/bank/vur_statement_decoder.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace zorvik;

namespace {

using Columns = QList<QPair<QByteArray, QByteArray>>; // key, raw JSON value; empty value = remove

// The smallest movement these tests accept: the id in column22, the date in column0, the amount in
// column1 and the currency in column14, as the field rows read them.
const Columns baseColumns = {
    {"column22", R"({"value":1001})"},
    {"column0", R"({"value":"2024-03-05+0100"})"},
    {"column1", R"({"value":-150.5})"},
    {"column14", R"({"value":"CZK"})"},
};

// Each change first removes the first column with its key, then appends itself unless its value is
// empty, so an empty value deletes a column and a new key lands last; {"column22", ""} leaves a
// movement without an id. Values are pasted as raw text, so rows can put null, true or any JSON,
// valid or not, where a column object would be.
QByteArray movement(const Columns &changes = {})
{
    Columns columns = baseColumns;
    for (const auto &change : changes) {
        auto it = std::find_if(columns.begin(), columns.end(), [&](const auto &c) { return c.first == change.first; });
        if (it != columns.end())
            columns.erase(it);
        if (!change.second.isEmpty())
            columns.append(change);
    }
    QByteArrayList members;
    for (const auto &c : columns)
        members.append('"' + c.first + "\":" + c.second);
    return '{' + members.join(',') + '}';
}

// Members without the enclosing braces, so rows can append more members after a comma.
const QByteArray baseInfo = R"("accountId":"2001234567","bankId":"2010","currency":"CZK","closingBalance":100.5)";

QByteArray statement(const QByteArray &movements, const QByteArray &info = baseInfo)
{
    // movements is already comma-joined; it becomes the transaction array inside transactionList.
    return R"({"accountStatement":{"info":{)" + info + R"(},"transactionList":{"transaction":[)" + movements
        + "]}}}";
}

QByteArray withMovement(const Columns &changes) { return statement(movement(changes)); }

// True only for a VurAPIError of kind invalidResponse; a successful decode or another kind gives
// false, and an exception of any other type is not caught here.
bool refuses(const QByteArray &body)
{
    try {
        VurStatementDecoder::decode(body);
        return false;
    } catch (const VurAPIError &error) {
        return error.kind() == VurAPIError::Kind::invalidResponse;
    }
}

// Midnight unless hour and minute are given, in Prague's zone, so the offset follows the date:
// +0100 in March, +0200 in July.
Instant pragueTime(int y, int m, int d, int h = 0, int min = 0)
{
    return Instant::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Prague")));
}

QString show(const std::optional<QString> &text) { return text ? *text : QStringLiteral("<none>"); }

// One movement field as text, for the tables below.
QString field(const VurTransaction &t, const QString &name)
{
    if (name == u"id") return t.id;
    // Seconds with three decimals, so a millisecond part shows: 1709640000123 ms gives
    // "1709640000.123".
    if (name == u"date") return QString::number(t.date.unixSeconds(), 'f', 3);
    // The day key VurDates::string gives the instant, the same form the period-end table compares.
    if (name == u"day") return VurDates::string(t.date);
    if (name == u"amount") return t.amount.toString();
    if (name == u"currency") return t.currency;
    if (name == u"counterpart") return show(t.counterpart);
    if (name == u"message") return show(t.message);
    if (name == u"variableSymbol") return show(t.variableSymbol);
    if (name == u"kind") return show(t.kind);
    if (name == u"contraAccount") return show(t.contraAccount);
    if (name == u"contraBankCode") return show(t.contraBankCode);
    // A misspelt field name yields this marker, which no expected value equals, so the row fails
    // instead of passing.
    return QStringLiteral("<unknown field>");
}

} // namespace

class StatementDecoderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void realisticStatement();
    void movementFields_data();
    void movementFields();
    void refusesWholeStatement_data();
    void refusesWholeStatement();
    void emptyMovementLists_data();
    void emptyMovementLists();
    void serverBookmark_data();
    void serverBookmark();
    void accountHeader_data();
    void accountHeader();
    void infoAfterTheMovements();
    void keepsDuplicatesAndOrder();
};

void StatementDecoderTest::realisticStatement()
{
    // With the variable unset the path starts at the root, so the open and the test fail.
    QFile file(qEnvironmentVariable("ZORVIK_TEST_FIXTURES") + QStringLiteral("/bank/statement.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const VurStatement s = VurStatementDecoder::decode(file.readAll());

    QCOMPARE(s.account.accountID, QStringLiteral("2001234567"));
    QCOMPARE(s.account.bankID, std::optional<QString>(QStringLiteral("2010")));
    QCOMPARE(s.account.currency, QStringLiteral("CZK"));
    QCOMPARE(s.account.closingBalance.toString(), QStringLiteral("121337.15"));
    QCOMPARE(s.account.periodEnd, std::optional<Instant>(pragueTime(2024, 3, 31)));
    QVERIFY(s.hasServerBookmark);
    QCOMPARE(s.transactions.size(), 3);

    const VurTransaction &a = s.transactions.at(0);
    QCOMPARE(a.id, QStringLiteral("26519337201"));
    QCOMPARE(a.date, pragueTime(2024, 3, 4));
    QCOMPARE(a.amount.toString(), QStringLiteral("-1500"));
    QCOMPARE(a.currency, QStringLiteral("CZK"));
    QCOMPARE(a.counterpart, std::optional<QString>(QStringLiteral("Webhosting s.r.o.")));
    QCOMPARE(a.message, std::optional<QString>(QStringLiteral("Faktura 2024/031")));
    QCOMPARE(a.variableSymbol, std::optional<QString>(QStringLiteral("2024031")));
    QCOMPARE(a.kind, std::optional<QString>(QStringLiteral("Platba převodem uvnitř banky")));
    QCOMPARE(a.contraAccount, std::optional<QString>(QStringLiteral("19-123456")));
    QCOMPARE(a.contraBankCode, std::optional<QString>(QStringLiteral("0800")));
    // A freshly decoded movement carries no category, matched rule, split or manual flag.
    QVERIFY(!a.categoryID && !a.matchedRuleID && !a.split && !a.isManualCategory);

    const VurTransaction &b = s.transactions.at(1);
    QCOMPARE(b.date, pragueTime(2024, 3, 31));
    QCOMPARE(b.amount.toString(), QStringLiteral("42000.1"));
    // The counterpart shows the last four characters of the account behind a mask while
    // contraAccount keeps the full text, as the "••••0800" row below does for "19-123456/0800".
    QCOMPARE(b.counterpart, std::optional<QString>(QString::fromUtf8("••••3456")));
    QCOMPARE(b.contraAccount, std::optional<QString>(QStringLiteral("CZ43 0800 0000 1900 0012 3456")));
    QCOMPARE(b.message, std::optional<QString>(QStringLiteral("Honorář za únor")));
    QCOMPARE(b.variableSymbol, std::nullopt);

    const VurTransaction &c = s.transactions.at(2);
    QCOMPARE(c.id, QStringLiteral("26519337203"));
    QCOMPARE(c.date, Instant::fromUnixSeconds(1711929600));
    QCOMPARE(c.amount.toString(), QStringLiteral("-12.345678"));
    QCOMPARE(c.currency, QStringLiteral("EUR"));
    QCOMPARE(c.counterpart, std::nullopt);
    QCOMPARE(c.message, std::optional<QString>(QStringLiteral("Nákup: SERVER HOSTING, Dublin")));
    QCOMPARE(c.kind, std::optional<QString>(QStringLiteral("Platba kartou")));
}

void StatementDecoderTest::movementFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // A JSON number id comes back as its digits.
    QTest::newRow("id as eleven-digit number") << withMovement({{"column22", R"({"value":12345678901})"}}) << "id"
                                               << "12345678901";
    // A text id keeps its leading zeros and any length, here 42 characters.
    QTest::newRow("id as text, no length limit")
        << withMovement({{"column22", R"({"value":"000123456789012345678901234567890123456789"})"}}) << "id"
        << "000123456789012345678901234567890123456789";
    // With column22 removed, column_22 alone supplies the id.
    QTest::newRow("underscore key alone") << withMovement({{"column22", ""}, {"column_22", R"({"value":"77"})"}})
                                          << "id" << "77";
    // With both keys present, column_22's 77 is taken over column22's 1001.
    QTest::newRow("underscore key wins") << withMovement({{"column_22", R"({"value":"77"})"}}) << "id" << "77";
    QTest::newRow("amount as number") << withMovement({}) << "amount" << "-150.5";
    QTest::newRow("amount as text") << withMovement({{"column1", R"({"value":"-150.5"})"}}) << "amount" << "-150.5";
    // An exponent in the amount text is applied, "1e3" becoming 1000.
    QTest::newRow("amount text with exponent") << withMovement({{"column1", R"({"value":"1e3"})"}}) << "amount"
                                               << "1000";
    // Seventeen integer and nine fraction digits, more than a double holds exactly, come through
    // unchanged.
    QTest::newRow("amount keeps every digit")
        << withMovement({{"column1", R"({"value":12345678901234567.123456789})"}}) << "amount"
        << "12345678901234567.123456789";
    // No binary rounding: 0.1 stays 0.1.
    QTest::newRow("amount 0.1 stays exact") << withMovement({{"column1", R"({"value":0.1})"}}) << "amount" << "0.1";
    // "2024-03-05+0100" is the same instant as Prague midnight on that day.
    QTest::newRow("date text with offset") << withMovement({}) << "date"
                                           << QString::number(pragueTime(2024, 3, 5).unixSeconds(), 'f', 3);
    // A day without an offset is read as Prague midnight, here at +0200.
    QTest::newRow("date text without offset") << withMovement({{"column0", R"({"value":"2024-07-01"})"}}) << "date"
                                              << QString::number(pragueTime(2024, 7, 1).unixSeconds(), 'f', 3);
    // Ten digits are read as seconds, thirteen as milliseconds.
    QTest::newRow("date as ten-digit seconds") << withMovement({{"column0", R"({"value":1709640000})"}}) << "date"
                                               << "1709640000.000";
    QTest::newRow("date as thirteen-digit milliseconds")
        << withMovement({{"column0", R"({"value":1709640000123})"}}) << "date" << "1709640000.123";
    // The largest accepted count of seconds; one more is refused in the table below, as seconds or
    // as milliseconds.
    QTest::newRow("date at the upper bound") << withMovement({{"column0", R"({"value":64092211200})"}}) << "date"
                                             << "64092211200.000";
    // Zero is accepted, while -1 is refused.
    QTest::newRow("date zero") << withMovement({{"column0", R"({"value":0})"}}) << "date" << "0.000";
    QTest::newRow("movement in another currency") << withMovement({{"column14", R"({"value":"EUR"})"}}) << "currency"
                                                  << "EUR";
    // Leading and trailing whitespace, a newline included, is trimmed from the name.
    QTest::newRow("counterpart from column 10, trimmed")
        << withMovement({{"column10", R"({"value":"  Alza.cz a.s.\n"})"}}) << "counterpart" << "Alza.cz a.s.";
    // A blank name counts as none, so the counterpart falls back to column2 masked down to its
    // last four characters, "0800".
    QTest::newRow("blank name falls back to the masked account")
        << withMovement({{"column10", R"({"value":" "})"}, {"column2", R"({"value":"19-123456/0800"})"}})
        << "counterpart" << QString::fromUtf8("••••0800");
    QTest::newRow("the account itself stays unmasked")
        << withMovement({{"column10", R"({"value":" "})"}, {"column2", R"({"value":"19-123456/0800"})"}})
        << "contraAccount" << "19-123456/0800";
    // A column that is null rather than an object counts as absent; with no name and no column2
    // there is no counterpart.
    QTest::newRow("no name and no account") << withMovement({{"column10", "null"}}) << "counterpart" << "<none>";
    // The message comes from column16, then column25, then column7; here 16 is missing and 25 is
    // null, so 7 is used.
    QTest::newRow("message falls back to 7 past a missing 16 and a null 25")
        << withMovement({{"column25", "null"}, {"column7", R"({"value":"Identifikace"})"}}) << "message"
        << "Identifikace";
    QTest::newRow("message from 25 before 7")
        << withMovement({{"column25", R"({"value":"Komentář"})"}, {"column7", R"({"value":"Identifikace"})"}})
        << "message" << "Komentář";
    QTest::newRow("message 16 with a null value falls back")
        << withMovement({{"column16", R"({"value":null})"}, {"column7", R"({"value":"Identifikace"})"}})
        << "message" << "Identifikace";
    // A blank column16 gives no message and ends the search, unlike a missing 16 or one whose
    // value is null.
    QTest::newRow("blank 16 stops the fallback")
        << withMovement({{"column16", R"({"value":"   "})"}, {"column7", R"({"value":"Identifikace"})"}})
        << "message" << "<none>";
    // Once column16 gives a message, 25 and 7 are never read, so their invalid contents are not
    // refused.
    QTest::newRow("unread fallback columns may hold anything")
        << withMovement({{"column16", R"({"value":"Zpráva"})"}, {"column25", "true"}, {"column7", R"({"value":[1]})"}})
        << "message" << "Zpráva";
    QTest::newRow("variable symbol as number") << withMovement({{"column5", R"({"value":1234})"}})
                                               << "variableSymbol" << "1234";
    // Forty-one digits are too many for a decimal, yet the symbol keeps them all as text.
    QTest::newRow("variable symbol longer than a decimal keeps")
        << withMovement({{"column5", R"({"value":12345678901234567890123456789012345678901})"}}) << "variableSymbol"
        << "12345678901234567890123456789012345678901";
    // The exponent moves the point one place: 1234567890123456789012345678901234.5e1 is the
    // 35-digit whole number 12345678901234567890123456789012345, accepted as an id.
    QTest::newRow("id of 35 digits with an exponent")
        << withMovement({{"column22", R"({"value":1234567890123456789012345678901234.5e1})"}}) << "id"
        << "12345678901234567890123456789012345";
    // Written without an exponent and with its two trailing zeros dropped, 41 fraction digits
    // become 39.
    QTest::newRow("long fraction written plainly")
        << withMovement({{"column5", R"({"value":-0.12345678901234567890123456789012345678900})"}}) << "variableSymbol"
        << "-0.123456789012345678901234567890123456789";
    QTest::newRow("blank variable symbol") << withMovement({{"column5", R"({"value":"  "})"}}) << "variableSymbol"
                                           << "<none>";
    // A column object without a value key gives no kind, unlike a column that is a list, which is
    // refused.
    QTest::newRow("column without a value key") << withMovement({{"column8", R"({"name":"Typ"})"}}) << "kind"
                                                << "<none>";
    // column9 is not read, so a true value there is neither used nor refused.
    QTest::newRow("unread column holding true") << withMovement({{"column9", R"({"value":true})"}}) << "kind"
                                                << "<none>";
    // column022 and column_08 are other keys than column22 and column8, so they are ignored and
    // the id stays 1001.
    QTest::newRow("column number with a leading zero is another column")
        << withMovement({{"column022", R"({"value":true})"}, {"column_08", "[]"}}) << "id" << "1001";
    QTest::newRow("bank code") << withMovement({{"column3", R"({"value":"0800"})"}}) << "contraBankCode" << "0800";
}

void StatementDecoderTest::movementFields()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const VurStatement s = VurStatementDecoder::decode(body);
    QCOMPARE(s.transactions.size(), 1);
    // The global field() needs :: because the QFETCH local named field hides it.
    QCOMPARE(::field(s.transactions.first(), field), expected);
}

void StatementDecoderTest::refusesWholeStatement_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("not JSON") << QByteArray("accountStatement");
    QTest::newRow("empty body") << QByteArray();
    // Cutting the last three bytes leaves unfinished JSON.
    QTest::newRow("truncated") << withMovement({}).chopped(3);
    QTest::newRow("top level is a list") << QByteArray("[]");
    QTest::newRow("no accountStatement") << QByteArray(R"({"statement":{}})");
    QTest::newRow("null accountStatement") << QByteArray(R"({"accountStatement":null})");
    // Missing info is refused, while a null transactionList alone is accepted in the empty-list
    // table.
    QTest::newRow("no info") << QByteArray(R"({"accountStatement":{"transactionList":null}})");
    QTest::newRow("info is a list") << QByteArray(R"({"accountStatement":{"info":[]}})");
    // transactionList must be an object and transaction an array of objects.
    QTest::newRow("transactionList is a list")
        << QByteArray(R"({"accountStatement":{"info":{)" + baseInfo + R"(},"transactionList":[]}})");
    QTest::newRow("transaction is an object")
        << QByteArray(R"({"accountStatement":{"info":{)" + baseInfo + R"(},"transactionList":{"transaction":{}}}})");
    QTest::newRow("movement is a number") << statement("1");
    QTest::newRow("movement is null") << statement("null");
    // idLastDownload holding true is refused, while a number, any text or null is accepted in the
    // bookmark table.
    QTest::newRow("info key holding true") << statement(movement(), baseInfo + R"(,"idLastDownload":true)");
    // A list in dateEnd is refused, though an unreadable date text there is only left out.
    QTest::newRow("dateEnd holding a list") << statement(movement(), baseInfo + R"(,"dateEnd":[])");
    QTest::newRow("no accountId") << statement(movement(), R"("currency":"CZK","closingBalance":1)");
    QTest::newRow("empty accountId") << statement(movement(), R"("accountId":"","currency":"CZK","closingBalance":1)");
    // The account currency must be in capitals, as a movement's must.
    QTest::newRow("account currency in small letters")
        << statement(movement(), R"("accountId":"1","currency":"czk","closingBalance":1)");
    QTest::newRow("no closingBalance") << statement(movement(), R"("accountId":"1","currency":"CZK")");
    QTest::newRow("closingBalance with a comma")
        << statement(movement(), R"("accountId":"1","currency":"CZK","closingBalance":"1,5")");

    QTest::newRow("no id") << withMovement({{"column22", ""}});
    QTest::newRow("id without value") << withMovement({{"column22", R"({"value":null})"}});
    // A null column_22 still takes precedence, so the valid column22 beside it is not used and the
    // movement has no id.
    QTest::newRow("null underscore id hides the other key") << withMovement({{"column_22", "null"}});
    // A text id must be digits only, with no space, sign or point and not empty; a number id must
    // be a whole number that is not negative.
    QTest::newRow("id with an inner space") << withMovement({{"column22", R"({"value":"12 34"})"}});
    QTest::newRow("id with a minus sign") << withMovement({{"column22", R"({"value":"-1234"})"}});
    QTest::newRow("id with a decimal point") << withMovement({{"column22", R"({"value":"12.5"})"}});
    QTest::newRow("negative id number") << withMovement({{"column22", R"({"value":-1234})"}});
    QTest::newRow("fractional id number") << withMovement({{"column22", R"({"value":12.5})"}});
    QTest::newRow("empty id text") << withMovement({{"column22", R"({"value":""})"}});
    QTest::newRow("id with surrounding space") << withMovement({{"column22", R"({"value":" 1234"})"}});
    QTest::newRow("id holding true") << withMovement({{"column22", R"({"value":true})"}});
    // A column must be an object holding a value, not a bare text.
    QTest::newRow("column that is a text") << withMovement({{"column22", R"("1234")"}});

    QTest::newRow("no date") << withMovement({{"column0", ""}});
    // A day that is not on the calendar is refused, not rolled over.
    QTest::newRow("date that does not exist") << withMovement({{"column0", R"({"value":"2024-02-30+0100"})"}});
    // A time part is refused; only a day with an optional offset is read.
    QTest::newRow("date with time") << withMovement({{"column0", R"({"value":"2024-03-05T10:00:00"})"}});
    QTest::newRow("negative date number") << withMovement({{"column0", R"({"value":-1})"}});
    // One second past the upper bound, as seconds or as milliseconds.
    QTest::newRow("date after the year 4000") << withMovement({{"column0", R"({"value":64092211201})"}});
    QTest::newRow("date milliseconds after the year 4000")
        << withMovement({{"column0", R"({"value":64092211201000})"}});

    QTest::newRow("no amount") << withMovement({{"column1", ""}});
    // Amount text takes a point, no spaces anywhere, and cannot be empty.
    QTest::newRow("amount with a decimal comma") << withMovement({{"column1", R"({"value":"-150,5"})"}});
    QTest::newRow("amount with a leading space") << withMovement({{"column1", R"({"value":" -150.5"})"}});
    QTest::newRow("amount with grouping space") << withMovement({{"column1", R"({"value":"1 500"})"}});
    QTest::newRow("amount as an empty text") << withMovement({{"column1", R"({"value":""})"}});

    QTest::newRow("no currency") << withMovement({{"column14", ""}});
    // A movement currency must be exactly three capital letters: lower case, two or four letters
    // are refused.
    QTest::newRow("currency in small letters") << withMovement({{"column14", R"({"value":"czk"})"}});
    QTest::newRow("two-letter currency") << withMovement({{"column14", R"({"value":"CZ"})"}});
    QTest::newRow("four-letter currency") << withMovement({{"column14", R"({"value":"CZKK"})"}});

    // An optional column of the wrong type refuses the statement rather than being skipped, as in
    // the three rows here.
    QTest::newRow("variable symbol holding true") << withMovement({{"column5", R"({"value":true})"}});
    QTest::newRow("optional column that is a list") << withMovement({{"column8", "[]"}});
    QTest::newRow("message column holding an object") << withMovement({{"column16", R"({"value":{}})"}});
    // chopped(1) drops the movement's closing brace so a second column22 can be added; a repeated
    // key is refused, as are a repeated value key and a repeated info.
    QTest::newRow("a read column twice") << statement(movement().chopped(1) + R"(,"column22":{"value":"2"}})");
    QTest::newRow("a value twice") << withMovement({{"column22", R"({"value":"1","value":"2"})"}});
    QTest::newRow("info twice") << QByteArray(R"({"accountStatement":{"info":{)" + baseInfo + R"(},"info":{)" + baseInfo + "}}}");
    QTest::newRow("trailing bytes") << withMovement({}) + "x";
    // One bad amount among good movements refuses the whole statement; no partial result is
    // returned.
    QTest::newRow("one bad movement among good ones")
        << statement(movement() + ',' + movement({{"column1", R"({"value":"x"})"}}) + ',' + movement());
}

void StatementDecoderTest::refusesWholeStatement()
{
    QFETCH(QByteArray, body);
    QVERIFY(refuses(body));
}

void StatementDecoderTest::emptyMovementLists_data()
{
    QTest::addColumn<QByteArray>("body");
    // head leaves accountStatement open so each row can close it with its own list.
    const QByteArray head = R"({"accountStatement":{"info":{)" + baseInfo + "}";
    // An absent or null transactionList, an absent or null transaction, or an empty array all
    // decode to no movements.
    QTest::newRow("transactionList missing") << head + "}}";
    QTest::newRow("transactionList null") << head + R"(,"transactionList":null}})";
    QTest::newRow("transaction missing") << head + R"(,"transactionList":{}}})";
    QTest::newRow("transaction null") << head + R"(,"transactionList":{"transaction":null}}})";
    QTest::newRow("transaction empty") << head + R"(,"transactionList":{"transaction":[]}}})";
}

void StatementDecoderTest::emptyMovementLists()
{
    QFETCH(QByteArray, body);
    const VurStatement s = VurStatementDecoder::decode(body);
    QCOMPARE(s.account.accountID, QStringLiteral("2001234567"));
    QVERIFY(s.transactions.isEmpty());
}

void StatementDecoderTest::serverBookmark_data()
{
    QTest::addColumn<QByteArray>("lastDownload");
    QTest::addColumn<bool>("expected");
    // Any non-null idLastDownload counts, even empty text; null and absence both mean no bookmark.
    QTest::newRow("number") << QByteArray(R"(,"idLastDownload":26519337205)") << true;
    QTest::newRow("text") << QByteArray(R"(,"idLastDownload":"abc")") << true;
    QTest::newRow("empty text") << QByteArray(R"(,"idLastDownload":"")") << true;
    QTest::newRow("null") << QByteArray(R"(,"idLastDownload":null)") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void StatementDecoderTest::serverBookmark()
{
    QFETCH(QByteArray, lastDownload);
    QFETCH(bool, expected);
    QCOMPARE(VurStatementDecoder::decode(statement(movement(), baseInfo + lastDownload)).hasServerBookmark, expected);
}

void StatementDecoderTest::accountHeader_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("periodEnd"); // day key, or empty when absent

    // Numbers in accountId and bankId become their digits, and a closingBalance of "1e3" becomes
    // 1000.
    QTest::newRow("numbers as text forms") << QByteArray(R"("accountId":2001234567,"bankId":2010,"currency":"CZK","closingBalance":"1e3")")
                                           << "2001234567/2010/CZK" << "1000" << "";
    // The identity joins account id, bank id and currency with slashes, so a missing bank id
    // leaves two slashes together; -0.50 becomes "-0.5".
    QTest::newRow("no bank id") << QByteArray(R"("accountId":"1","currency":"EUR","closingBalance":-0.50)")
                                << "1//EUR" << "-0.5" << "";
    // An empty bank id is kept as empty text and gives the same identity as none.
    QTest::newRow("empty bank id stays") << QByteArray(R"("accountId":"1","bankId":"","currency":"EUR","closingBalance":0)")
                                         << "1//EUR" << "0" << "";
    // Unlike the counterpart name, the account id keeps its spaces.
    QTest::newRow("account id not trimmed") << QByteArray(R"("accountId":" 1 ","currency":"EUR","closingBalance":0)")
                                            << " 1 //EUR" << "0" << "";
    // A dateEnd of "2024-03-31+0200" yields the day key 2024-03-31.
    QTest::newRow("end date read") << QByteArray(R"("accountId":"1","currency":"CZK","closingBalance":0,"dateEnd":"2024-03-31+0200")")
                                   << "1//CZK" << "0" << "2024-03-31";
    // A date text that cannot be read is dropped rather than refusing the statement.
    QTest::newRow("unreadable end date left out")
        << QByteArray(R"("accountId":"1","currency":"CZK","closingBalance":0,"dateEnd":"31.3.2024")") << "1//CZK"
        << "0" << "";
}

void StatementDecoderTest::accountHeader()
{
    QFETCH(QByteArray, info);
    QFETCH(QString, identity);
    QFETCH(QString, balance);
    QFETCH(QString, periodEnd);
    const VurStatement s = VurStatementDecoder::decode(statement(movement(), info));
    QCOMPARE(s.account.identity(), identity);
    QCOMPARE(s.account.closingBalance.toString(), balance);
    // An absent period end compares as an empty string.
    QCOMPARE(s.account.periodEnd ? VurDates::string(*s.account.periodEnd) : QString(), periodEnd);
}

void StatementDecoderTest::infoAfterTheMovements()
{
    // info after transactionList and an unknown top-level member are both accepted, so member
    // order does not matter and extra members are passed over.
    const QByteArray body = R"({"accountStatement":{"transactionList":{"transaction":[)" + movement()
        + R"(]},"info":{)" + baseInfo + R"(,"idLastDownload":"7"}},"other":[{"x":1}]})";
    const VurStatement s = VurStatementDecoder::decode(body);
    QCOMPARE(s.account.accountID, QStringLiteral("2001234567"));
    QCOMPARE(s.transactions.size(), 1);
    QVERIFY(s.hasServerBookmark);
}

void StatementDecoderTest::keepsDuplicatesAndOrder()
{
    // Two movements share id 5 and a third has id 1.
    const QByteArray body = statement(movement({{"column22", R"({"value":"5"})"}}) + ','
                                      + movement({{"column22", R"({"value":"5"})"}, {"column1", R"({"value":2})"}}) + ','
                                      + movement({{"column22", R"({"value":"1"})"}}));
    const VurStatement s = VurStatementDecoder::decode(body);
    // All three are kept in their written order: the duplicate is not dropped and nothing is
    // sorted by id.
    QCOMPARE(s.transactions.size(), 3);
    QCOMPARE(s.transactions.at(0).id, QStringLiteral("5"));
    QCOMPARE(s.transactions.at(1).id, QStringLiteral("5"));
    QCOMPARE(s.transactions.at(1).amount.toString(), QStringLiteral("2"));
    QCOMPARE(s.transactions.at(2).id, QStringLiteral("1"));
}

QTEST_APPLESS_MAIN(StatementDecoderTest)
#include "tst_statement_decoder.moc"
