/*
 * Tests the Vur record types: transaction titles, account identity, day-aligned date ranges in
 * Prague time, date text parsing and formatting, precise money text, and the JSON keyed forms of
 * transactions, accounts and ranges. The prague helper expresses every expected instant as Prague
 * wall-clock time, and recordMovement gives one baseline transaction that the tests then vary
 * field by field. Most checks are data-driven: each _data slot adds columns and rows, and its
 * paired slot fetches them and compares. The keyed-form tests write JSON bytes, parse them back
 * and compare with ==, so they rely on equality covering every field.
 */
#include "core/bank/bank_money.h"
#include "core/bank/vur_account.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_date_range.h"
#include "core/bank/vur_dates.h"
#include "core/bank/vur_transaction.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "support/decimal_text.h"
#include "support/movement_text_fields.h"
#include "support/transaction_builder.h"

#include <QTest>
#include <QTimeZone>

using namespace zorvik;

namespace {

// Defaults to Prague midnight, which is the form the range tests expect for day boundaries; for
// example, prague(2024, 3, 31) is 23:00 UTC on 30 March because Prague is UTC+1 before the
// summer-time change.
Instant prague(int y, int m, int d, int h = 0, int min = 0)
{
    return Instant::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Prague")));
}

using zorvik::testdata::dec;

using OptText = std::optional<QString>;

// The date and the amount are fixed, and only the counterpart and kind vary; the builder result
// converts to VurTransaction on return.
VurTransaction recordMovement(OptText counterpart = std::nullopt, OptText kind = std::nullopt)
{
    return TransactionBuilder().date(prague(2024, 3, 5)).amount("-1500").counterpart(counterpart).kind(kind);
}

// The optional is dereferenced without a check, so this helper is only for literals that are valid
// JSON.
JsonValue parsed(const char *json) { return *parseJson(QByteArray(json)); }

} // namespace

// Needed so the OptText columns can be stored in test rows.
Q_DECLARE_METATYPE(std::optional<QString>)

class VurRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void title_data();
    void title();
    void accountIdentity();
    void rangeConstruction();
    void recent_data();
    void recent();
    void split_data();
    void split();
    void parse_data();
    void parse();
    void dayKey_data();
    void dayKey();
    void preciseString_data();
    void preciseString();
    void transactionKeyedForm();
    void transactionKeyedFormRules_data();
    void transactionKeyedFormRules();
    void transactionTextsKeepTheirForm_data();
    void transactionTextsKeepTheirForm();
    void accountKeyedForm();
    void rangeKeyedFormIsTakenAsStored();
    void equalityComparesAmountsByValue();
};

void VurRecordsTest::title_data()
{
    QTest::addColumn<OptText>("counterpart");
    QTest::addColumn<OptText>("kind");
    QTest::addColumn<QString>("title");
    // Rows show masking as four bullets plus the last four characters for IBANs and for numbers
    // with a bank code, while names pass through and the kind is used when there is no
    // counterpart.
    const QString bullets = QString::fromUtf8("••••");
    QTest::newRow("IBAN") << OptText("CZ43 0800 0000 1900 0012 3456") << OptText() << bullets + "3456";
    QTest::newRow("IBAN with leading space") << OptText(" DE89370400440532013000") << OptText() << bullets + "3000";
    QTest::newRow("prefix, number and bank code") << OptText("123456-1234567890/0800") << OptText() << bullets + "0800";
    QTest::newRow("ten digits") << OptText("1234567890") << OptText() << bullets + "7890";
    // A bare number is masked at ten digits, but eleven digits is left as written.
    QTest::newRow("eleven digits unchanged") << OptText("12345678901") << OptText() << "12345678901";
    // Unlike the IBAN row above, a leading space before a bare number stops the masking, while a
    // trailing line break does not.
    QTest::newRow("leading space before a number") << OptText(" 1234567890") << OptText() << " 1234567890";
    QTest::newRow("trailing line break after a number") << OptText("1234567890\n") << OptText() << bullets + "7890";
    // A seven-digit prefix does not count as an account number, so the text is kept.
    QTest::newRow("seven-digit prefix unchanged") << OptText("1234567-123/0800") << OptText() << "1234567-123/0800";
    // Masking an already masked value gives the same text back.
    QTest::newRow("already masked") << OptText(bullets + "0800") << OptText() << bullets + "0800";
    // When both are set, the counterpart wins over the kind.
    QTest::newRow("a name") << OptText("Webhosting s.r.o.") << OptText("Platba") << "Webhosting s.r.o.";
    QTest::newRow("kind without counterpart") << OptText() << OptText("Platba kartou") << "Platba kartou";
    QTest::newRow("neither") << OptText() << OptText() << "Pohyb na účtu";
}

void VurRecordsTest::title()
{
    QFETCH(OptText, counterpart);
    QFETCH(OptText, kind);
    QFETCH(QString, title);
    QCOMPARE(recordMovement(counterpart, kind).title(), title);
}

void VurRecordsTest::accountIdentity()
{
    // Fields in order are accountID, bankID, currency, closingBalance and periodEnd; the identity
    // joins account, bank and currency with slashes.
    VurAccount account{QStringLiteral("2001234567"), QStringLiteral("2010"), QStringLiteral("CZK"), dec("1"), {}};
    QCOMPARE(account.identity(), QStringLiteral("2001234567/2010/CZK"));
    // An absent bankID and an empty bankID give the same identity string.
    account.bankID = std::nullopt;
    QCOMPARE(account.identity(), QStringLiteral("2001234567//CZK"));
    account.bankID = QString();
    QCOMPARE(account.identity(), QStringLiteral("2001234567//CZK"));
}

void VurRecordsTest::rangeConstruction()
{
    // Both ends are moved to Prague day start; 31 March 2024 is the summer-time day, so 01:30
    // falls before the jump and 23:00 after it, and both still land on the same midnight.
    const VurDateRange day(prague(2024, 3, 31, 1, 30), prague(2024, 3, 31, 23, 0));
    QCOMPARE(day.start(), prague(2024, 3, 31));
    QCOMPARE(day.end(), prague(2024, 3, 31));

    // A reversed range throws an invalidRange error instead of being swapped.
    try {
        VurDateRange(prague(2024, 3, 31, 1, 30), prague(2024, 3, 30, 23, 0));
        QFAIL("reversed range accepted");
    } catch (const VurAPIError &error) {
        QCOMPARE(error.kind(), VurAPIError::Kind::invalidRange);
    }
}

void VurRecordsTest::recent_data()
{
    QTest::addColumn<Instant>("now");
    QTest::addColumn<Instant>("start");
    QTest::addColumn<Instant>("end");
    // recent covers 30 calendar days that end on the Prague day of now; for example, 30 March goes
    // back to 1 March, and 1 January goes back to 3 December.
    QTest::newRow("across the change to summer time") << prague(2024, 3, 30, 10) << prague(2024, 3, 1) << prague(2024, 3, 30);
    QTest::newRow("just after midnight on new year") << prague(2024, 1, 1, 0, 30) << prague(2023, 12, 3) << prague(2024, 1, 1);
    // 22:30 UTC on 1 July is 00:30 on 2 July in Prague (UTC+2), so the range ends on 2 July and
    // starts on 3 June.
    QTest::newRow("late evening, UTC already next day")
        << Instant::fromDateTime(QDateTime(QDate(2024, 7, 1), QTime(22, 30), QTimeZone::utc())) << prague(2024, 6, 3)
        << prague(2024, 7, 2);
}

void VurRecordsTest::recent()
{
    QFETCH(Instant, now);
    QFETCH(Instant, start);
    QFETCH(Instant, end);
    const VurDateRange range = VurDateRange::recent(now);
    QCOMPARE(range.start(), start);
    QCOMPARE(range.end(), end);
}

void VurRecordsTest::split_data()
{
    QTest::addColumn<Instant>("start");
    QTest::addColumn<Instant>("end");
    QTest::addColumn<Instant>("firstEnd"); // the second half starts the next day
    QTest::addColumn<Instant>("secondStart");
    // Expected values follow firstEnd = start + floor(days between ends / 2) calendar days; for
    // example, 1 to 31 January is 30 days apart, so the first half ends on the 16th and the second
    // half starts on the 17th.
    QTest::newRow("two days") << prague(2024, 1, 1) << prague(2024, 1, 2) << prague(2024, 1, 1) << prague(2024, 1, 2);
    QTest::newRow("three days") << prague(2024, 1, 1) << prague(2024, 1, 3) << prague(2024, 1, 2) << prague(2024, 1, 3);
    QTest::newRow("thirty days") << prague(2024, 1, 1) << prague(2024, 1, 30) << prague(2024, 1, 15) << prague(2024, 1, 16);
    QTest::newRow("thirty-one days") << prague(2024, 1, 1) << prague(2024, 1, 31) << prague(2024, 1, 16) << prague(2024, 1, 17);
    // From 29 March to 1 April is 3 calendar days but only 71 hours, so the split must count days
    // in Prague rather than 24-hour spans.
    QTest::newRow("across the change to summer time")
        << prague(2024, 3, 29) << prague(2024, 4, 1) << prague(2024, 3, 30) << prague(2024, 3, 31);
    QTest::newRow("summer-time day in the middle")
        << prague(2024, 3, 30) << prague(2024, 4, 1) << prague(2024, 3, 31) << prague(2024, 4, 1);
    // The first half ends on 27 October, the day the clocks go back.
    QTest::newRow("across the change to winter time")
        << prague(2024, 10, 20) << prague(2024, 11, 3) << prague(2024, 10, 27) << prague(2024, 10, 28);
}

void VurRecordsTest::split()
{
    QFETCH(Instant, start);
    QFETCH(Instant, end);
    QFETCH(Instant, firstEnd);
    QFETCH(Instant, secondStart);
    const auto halves = VurDateRange(start, end).split();
    QVERIFY(halves);
    QCOMPARE(halves->first.start(), start);
    QCOMPARE(halves->first.end(), firstEnd);
    QCOMPARE(halves->second.start(), secondStart);
    QCOMPARE(halves->second.end(), end);

    // A one-day range cannot be split and yields no halves, which is where repeated splitting has
    // to stop.
    QVERIFY(!VurDateRange(start, start).split());
}

void VurRecordsTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // A date may be followed by a ±HHMM or ±HH:MM offset; the offset never moves the day, and the
    // result is Prague midnight of the written date.
    QTest::newRow("plain") << "2024-03-05" << true;
    QTest::newRow("+0100") << "2024-03-05+0100" << true;
    QTest::newRow("+01:00") << "2024-03-05+01:00" << true;
    QTest::newRow("-0500 does not move the day") << "2024-03-05-0500" << true;
    QTest::newRow("+1400 does not move the day") << "2024-03-05+1400" << true;
    QTest::newRow("30 February") << "2024-02-30" << false;
    QTest::newRow("29 February 2023") << "2023-02-29" << false;
    QTest::newRow("single digits") << "2024-3-5" << false;
    QTest::newRow("with time") << "2024-03-05T10:00:00" << false;
    // Z, surrounding whitespace, a time part, non-ASCII digits and impossible calendar dates are
    // all rejected.
    QTest::newRow("Z") << "2024-03-05Z" << false;
    QTest::newRow("leading space") << " 2024-03-05" << false;
    QTest::newRow("trailing space") << "2024-03-05 " << false;
    QTest::newRow("trailing line break") << "2024-03-05\n" << false;
    QTest::newRow("offset with a line break") << "2024-03-05+0100\n" << false;
    QTest::newRow("offset too short") << "2024-03-05+010" << false;
    QTest::newRow("offset with seconds") << "2024-03-05+01:00:00" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slashes") << "2024/03/05" << false;
    QTest::newRow("month 13") << "2024-13-05" << false;
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("٢٠٢٤-03-05") << false;
}

void VurRecordsTest::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto parsed = VurDates::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    // Only rows for 5 March have a known value to check, whatever offset they carry.
    if (valid && text.startsWith(QLatin1String("2024-03-05")))
        QCOMPARE(*parsed, prague(2024, 3, 5));
    // This leap-day check runs once per row, independent of the fetched data.
    QCOMPARE(VurDates::parse(u"2024-02-29"), std::optional<Instant>(prague(2024, 2, 29)));
}

void VurRecordsTest::dayKey_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("key");
    // The key is the Prague calendar day: 23:30 UTC in winter is 00:30 the next day, and 21:59 UTC
    // in summer is still 23:59 the same day.
    QTest::newRow("winter, an hour ahead") << QDateTime(QDate(2024, 3, 4), QTime(23, 30), QTimeZone::utc()) << "2024-03-05";
    QTest::newRow("summer, two hours ahead") << QDateTime(QDate(2024, 7, 1), QTime(22, 30), QTimeZone::utc()) << "2024-07-02";
    QTest::newRow("summer, before Prague midnight") << QDateTime(QDate(2024, 7, 1), QTime(21, 59), QTimeZone::utc()) << "2024-07-01";
}

void VurRecordsTest::dayKey()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, key);
    const Instant instant = Instant::fromDateTime(utc);
    QCOMPARE(VurDates::string(instant), key);
    // Reading the key back gives the start of the same day.
    QCOMPARE(VurDates::string(*VurDates::parse(VurDates::string(instant))), key);
}

void VurRecordsTest::preciseString_data()
{
    // A no-break space separates the thousands and precedes the currency symbol, and the decimal
    // mark is a comma.
    const QString nbsp = QString(QChar(0x00A0));
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");
    // At least two decimals are shown and at most six, so 1234.5 gains a zero while 0.123456789 is
    // rounded.
    QTest::newRow("two decimals") << "1234.5" << "CZK" << "1" + nbsp + "234,50" + nbsp + "Kč";
    QTest::newRow("rounded to six") << "0.123456789" << "EUR" << "0,123457" + nbsp + "€";
    QTest::newRow("whole amount") << "10" << "CZK" << "10,00" + nbsp + "Kč";
    // At the sixth decimal, a tie rounds half to even: …6|5 stays 6, while …7|5 becomes 8.
    QTest::newRow("half to even, down") << "0.1234565" << "CZK" << "0,123456" + nbsp + "Kč";
    QTest::newRow("half to even, up") << "0.1234575" << "CZK" << "0,123458" + nbsp + "Kč";
    // Three decimals stay three; only amounts with fewer than two are padded.
    QTest::newRow("negative") << "-1500.125" << "CZK" << "-1" + nbsp + "500,125" + nbsp + "Kč";
}

void VurRecordsTest::preciseString()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    QCOMPARE(BankMoney::preciseString(*Decimal::parse(amount), currency), text);
}

void VurRecordsTest::transactionKeyedForm()
{
    VurTransaction full = recordMovement(QStringLiteral("Webhosting / s.r.o."), QStringLiteral("Platba"));
    // A fractional date must survive the round trip exactly, as checked through
    // secondsSinceReference below.
    full.date = Instant(731'000'000.125);
    full.amount = dec("-1500.50");
    full.message = QStringLiteral("Faktura");
    full.variableSymbol = QStringLiteral("2024031");
    full.categoryID = QStringLiteral("expense-hosting");
    full.isManualCategory = true;
    full.matchedRuleID = QStringLiteral("rule-1");
    full.contraAccount = QStringLiteral("19-123456");
    full.contraBankCode = QStringLiteral("0800");
    full.split = MovementSplit{dec("-1500.5"), QStringLiteral("CZK"),
                               {{QStringLiteral("expense-software"), dec("1000")},
                                {QStringLiteral("expense-hosting"), dec("500.5")}}};

    const QByteArray bytes = writeJson(full.toJson());
    const auto back = VurTransaction::fromJson(*parseJson(bytes));
    QVERIFY(back);
    QVERIFY(*back == full);
    QCOMPARE(back->date.secondsSinceReference(), 731'000'000.125);
    // The amount is written as a JSON number, and -1500.50 comes out as -1500.5, yet == still
    // holds because amounts compare by value.
    QVERIFY(bytes.contains(R"("amount":-1500.5)"));

    const VurTransaction minimal = recordMovement();
    const JsonValue json = minimal.toJson();
    // The five keys are id, date, amount, currency and isManualCategory, the same required set as
    // head below.
    QCOMPARE(json.toObject().size(), 5); // absent optionals are left out, never null
    QVERIFY(VurTransaction::fromJson(json) == minimal);
}

void VurRecordsTest::transactionKeyedFormRules_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    const QByteArray head = R"({"id":"1","date":731000000,"amount":-1500,"currency":"CZK")";
    // Optional keys may be null or missing, but isManualCategory is required; a wrong type in any
    // key, or a split object missing fields, rejects the whole record.
    QTest::newRow("required keys only") << head + R"(,"isManualCategory":false})" << true;
    QTest::newRow("no isManualCategory") << head + "}" << false;
    QTest::newRow("optional keys null") << head + R"(,"isManualCategory":false,"counterpart":null,"split":null,"categoryID":null})" << true;
    QTest::newRow("optional key of the wrong type") << head + R"(,"isManualCategory":false,"message":12})" << false;
    QTest::newRow("amount as text") << QByteArray(R"({"id":"1","date":731000000,"amount":"-1500","currency":"CZK","isManualCategory":false})") << false;
    QTest::newRow("date as text") << QByteArray(R"({"id":"1","date":"2024-03-05","amount":-1500,"currency":"CZK","isManualCategory":false})") << false;
    QTest::newRow("id as number") << QByteArray(R"({"id":1,"date":731000000,"amount":-1500,"currency":"CZK","isManualCategory":false})") << false;
    QTest::newRow("no date") << QByteArray(R"({"id":"1","amount":-1500,"currency":"CZK","isManualCategory":false})") << false;
    QTest::newRow("broken split") << head + R"(,"isManualCategory":false,"split":{"currency":"CZK"}})" << false;
}

void VurRecordsTest::transactionKeyedFormRules()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    QCOMPARE(VurTransaction::fromJson(*parseJson(json)).has_value(), readable);
}

// Each shared row names a text field by index and gives an absent, empty or non-empty value for
// it.
void VurRecordsTest::transactionTextsKeepTheirForm_data() { testdata::addMovementTextRows(); }

// Absent stays absent (no key) and empty stays present and empty, through bytes and back.
void VurRecordsTest::transactionTextsKeepTheirForm()
{
    QFETCH(int, field);
    QFETCH(std::optional<QString>, text);
    const testdata::MovementTextField &f = testdata::movementTextFields[size_t(field)];
    VurTransaction t = recordMovement();
    // The pointer-to-member writes the row's text into whichever optional field the row picked.
    t.*f.member = text;
    QCOMPARE((t.*f.member).has_value(), text.has_value());

    const QByteArray bytes = writeJson(t.toJson());
    const QByteArray key = '"' + QByteArray(f.key) + "\":";
    // The key appears in the bytes exactly when the text is present.
    QCOMPARE(bytes.contains(key), text.has_value());
    if (text && text->isEmpty())
        QVERIFY(bytes.contains(key + "\"\""));
    const auto back = VurTransaction::fromJson(*parseJson(bytes));
    QVERIFY(back);
    QVERIFY(*back == t);
    const OptionalString &read = (*back).*f.member;
    QCOMPARE(read.has_value(), text.has_value());
    if (text) {
        QCOMPARE(*read, *text);
        // Even an empty text reads back as a non-null QString, not as a null one.
        QVERIFY(!read->isNull());
    }
}

void VurRecordsTest::accountKeyedForm()
{
    const VurAccount full{QStringLiteral("2001234567"), QString(), QStringLiteral("CZK"), dec("121337.15"),
                          prague(2024, 3, 31)};
    const auto back = VurAccount::fromJson(*parseJson(writeJson(full.toJson())));
    QVERIFY(back);
    QVERIFY(*back == full);
    QCOMPARE(back->bankID, std::optional<QString>(QString())); // present and empty stays so

    // Null is accepted for bankID and periodEnd, but a missing closingBalance or a periodEnd given
    // as text rejects the account.
    QVERIFY(VurAccount::fromJson(parsed(R"({"accountID":"1","currency":"CZK","closingBalance":0,"bankID":null,"periodEnd":null})")));
    QVERIFY(!VurAccount::fromJson(parsed(R"({"accountID":"1","currency":"CZK"})")));
    QVERIFY(!VurAccount::fromJson(parsed(R"({"accountID":"1","currency":"CZK","closingBalance":0,"periodEnd":"x"})")));
}

void VurRecordsTest::rangeKeyedFormIsTakenAsStored()
{
    // Neither moved to day starts nor checked for order.
    const auto range = VurDateRange::fromJson(parsed(R"({"start":731000000.5,"end":700000000})"));
    // Start lies after end here, which the constructor would refuse; fromJson bypasses that rule.
    QVERIFY(range);
    QCOMPARE(range->start(), Instant(731000000.5));
    QCOMPARE(range->end(), Instant(700000000));
    QVERIFY(VurDateRange::fromJson(range->toJson()) == range);
    // A missing end rejects the range.
    QVERIFY(!VurDateRange::fromJson(parsed(R"({"start":731000000})")));
}

void VurRecordsTest::equalityComparesAmountsByValue()
{
    VurTransaction a = recordMovement();
    VurTransaction b = recordMovement();
    // -1500 and -1500.00 are equal by value; changing isManualCategory then breaks equality, so
    // that flag takes part in ==.
    b.amount = dec("-1500.00");
    QVERIFY(a == b);
    b.isManualCategory = true;
    QVERIFY(!(a == b));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(VurRecordsTest)
#include "tst_vur_records.moc"
