/*
 * Tests the stored forecast records: validation and JSON reading of recurring expenses, the raw
 * and display names of frequencies, the two SHA-256 fingerprints a payment match carries, and
 * validation and JSON shape of those matches. Helpers build one valid expense and one valid match
 * around the same manual occurrence id and Prague due day. The table-driven tests apply a single
 * change to that base and expect either no error or one specific WorkspaceSettingsError kind. The
 * match helper recomputes the planned fingerprint after the change, so each row exercises only the
 * changed field and never a stale fingerprint.
 */
#include <QTest>

#include "core/bank/vur_transaction.h"
#include "core/forecast/expense_payment_match.h"
#include "core/forecast/recurring_expense.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/prague_calendar.h"
#include "foundation/workspace_settings_error.h"
#include "support/caught.h"
#include "support/decimal_text.h"

#include <functional>

using namespace zorvik;

namespace {

using ExpenseChange = std::function<void(RecurringExpense &)>;
using MatchChange = std::function<void(ExpensePaymentMatch &)>;

using zorvik::testdata::dec;
// Lets table rows give instants as plain Unix seconds, boundary values included.
Instant unix(double seconds) { return Instant::fromUnixSeconds(seconds); }

// Occurrence id in the form source prefix, the expense's upper-case UUID, a bar, then the due day;
// it must agree with dueDay, which is why the "id of another day" row fails validation.
const QString recordsManualID = QStringLiteral("manual:6F9619FF-8B86-D011-B42D-00C04FC964FF|2025-03-05");
// Dereferenced unchecked, so dayStart is relied on to return a value for this calendar date.
const Instant dueDay = *PragueCalendar::dayStart(2025, 3, 5);

// The valid base expense that every expenseValidation row changes; isEnabled keeps its default
// value.
RecurringExpense recordsExpense()
{
    RecurringExpense e;
    e.id = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    e.title = QStringLiteral("Nájem");
    e.amount = dec("12500");
    e.currency = QStringLiteral("CZK");
    e.frequency = ExpenseFrequency::monthly;
    e.firstDue = dueDay;
    return e;
}

// An occurrence with the same id, amount, currency and day as the base match; the default title
// contains a slash so the fingerprint tests see JSON escaping.
ExpenseForecast::Occurrence occurrence(const QString &title = QStringLiteral("Nájem/garáž"))
{
    return {recordsManualID, title, dec("12500.5"), QStringLiteral("CZK"), dueDay, ExpenseForecast::Occurrence::Source::manual};
}

// A link that passes: its planned fingerprint is that of its own snapshot.
ExpensePaymentMatch match(const MatchChange &change = {})
{
    ExpensePaymentMatch m;
    m.id = recordsManualID;
    m.title = QStringLiteral("Nájem/garáž");
    m.dueDate = dueDay;
    m.expectedAmount = dec("12500.5");
    m.currency = QStringLiteral("CZK");
    m.transactionID = QStringLiteral("123");
    m.transactionFingerprint = QString(64, u'a');
    m.confirmedAt = dueDay.addingSeconds(3600);
    // Applied before the fingerprint is taken, so the fingerprint always describes the changed
    // snapshot.
    if (change)
        change(m);
    // The source is inferred from the id prefix, "manual:" or else subscription;
    // planFingerprintEscapesControls shows the source does not enter the hash, so this choice
    // cannot change the value.
    m.plannedFingerprint = ExpensePaymentMatch::planFingerprint(
        {m.id, m.title, m.expectedAmount, m.currency, m.dueDate,
         m.id.startsWith(u"manual:") ? ExpenseForecast::Occurrence::Source::manual
                                     : ExpenseForecast::Occurrence::Source::subscription});
    return m;
}

template <typename Record>
std::optional<Record> reread(const Record &record)
{
    // Full text round trip: object to JSON bytes, parsed back, then read; the parse result is
    // dereferenced, so writer output is required to parse.
    return Record::fromJson(*parseJson(writeJson(record.toJson())));
}

} // namespace

// Registering the std::function aliases is what lets them serve as data-table columns.
Q_DECLARE_METATYPE(ExpenseChange)
Q_DECLARE_METATYPE(MatchChange)

class ForecastRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Boundaries checked: titles up to 80 characters pass and 81 fail, amounts from 0.01 to
    // 999999999999 pass, and first due instants at the named 1900 and 2200 limits pass while one
    // second outside fails.
    void expenseValidation_data()
    {
        QTest::addColumn<ExpenseChange>("change");
        QTest::addColumn<bool>("valid");
        const auto title = [](const QString &t) { return ExpenseChange([=](RecurringExpense &e) { e.title = t; }); };
        const auto amount = [](const char *a) { return ExpenseChange([=](RecurringExpense &e) { e.amount = dec(a); }); };
        const auto currency = [](const char *c) {
            return ExpenseChange([=](RecurringExpense &e) { e.currency = QString::fromLatin1(c); });
        };
        const auto due = [](double s) { return ExpenseChange([=](RecurringExpense &e) { e.firstDue = unix(s); }); };
        QTest::newRow("as made") << ExpenseChange([](RecurringExpense &) {}) << true;
        QTest::newRow("title of 80") << title(QString(80, u'.')) << true;
        QTest::newRow("title of 81") << title(QString(81, u'.')) << false;
        QTest::newRow("title of spaces") << title(QStringLiteral("   ")) << false;
        QTest::newRow("leading space kept") << title(QStringLiteral(" Nájem")) << true;
        QTest::newRow("title with tab") << title(QStringLiteral("a\tb")) << false;
        // 64 characters is under the 80 limit, so this title is refused for its shape, not its
        // length.
        QTest::newRow("token-shaped title") << title(QString(64, u'Q')) << false;
        QTest::newRow("amount 0") << amount("0") << false;
        QTest::newRow("amount 0.01") << amount("0.01") << true;
        QTest::newRow("amount maximum") << amount("999999999999") << true;
        QTest::newRow("amount above maximum") << amount("999999999999.01") << false;
        QTest::newRow("amount NaN") << ExpenseChange([](RecurringExpense &e) { e.amount = Decimal::nan(); }) << false;
        QTest::newRow("lower-case currency") << currency("czk") << false;
        QTest::newRow("two letters") << currency("CZ") << false;
        QTest::newRow("four letters") << currency("CZKK") << false;
        QTest::newRow("trailing space") << currency("CZK ") << false;
        QTest::newRow("due at 1900") << due(-2208988800.0) << true;
        QTest::newRow("due before 1900") << due(-2208988801.0) << false;
        QTest::newRow("due at 2200") << due(7258118400.0) << true;
        QTest::newRow("due after 2200") << due(7258118401.0) << false;
        // Validation ignores the switch: a disabled expense with amount 0 is still refused.
        QTest::newRow("disabled is still checked")
            << ExpenseChange([](RecurringExpense &e) { e.isEnabled = false; e.amount = dec("0"); }) << false;
    }
    void expenseValidation()
    {
        QFETCH(ExpenseChange, change);
        QFETCH(bool, valid);
        RecurringExpense e = recordsExpense();
        change(e);
        // caughtKind gives nullopt when validate throws nothing, otherwise the thrown kind, which
        // must then be invalidExpense.
        QCOMPARE(caughtKind<WorkspaceSettingsError>([&] { e.validate(); }),
                 valid ? std::nullopt : std::optional(WorkspaceSettingsError::Kind::invalidExpense));
    }

    void expenseJson()
    {
        RecurringExpense e = recordsExpense();
        e.amount = dec("199.50");
        e.frequency = ExpenseFrequency::quarterly;
        e.firstDue = Instant(1234.5);
        e.isEnabled = false;
        JsonWriteOptions sorted;
        sorted.sortedKeys = true;
        // Sorted keys make the byte comparison stable; the amount set as "199.50" is written as
        // the number 199.5, and firstDue as fractional Unix seconds.
        QCOMPARE(writeJson(e.toJson(), sorted),
                 QByteArray("{\"amount\":199.5,\"currency\":\"CZK\",\"firstDue\":1234.5,"
                            "\"frequency\":\"quarterly\",\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\","
                            "\"isEnabled\":false,\"title\":\"Nájem\"}"));
        // Equality holds after reading back even though the written amount lost the trailing zero.
        QCOMPARE(reread(e), e);

        // lower-case UUIDs read; other spellings and raw values do not
        auto object = e.toJson().toObject();
        object.insert(QStringLiteral("id"), QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
        QCOMPARE(RecurringExpense::fromJson(object), e);
        // A braced UUID, one without hyphens and a non-UUID are each refused.
        for (const char *bad : {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6F9619FF8B86D011B42D00C04FC964FF", "x"}) {
            object.insert(QStringLiteral("id"), QString::fromLatin1(bad));
            QVERIFY2(!RecurringExpense::fromJson(object), bad);
        }
        object = e.toJson().toObject();
        // An unknown frequency name makes reading fail rather than fall back.
        object.insert(QStringLiteral("frequency"), QStringLiteral("daily"));
        QVERIFY(!RecurringExpense::fromJson(object));
        object = e.toJson().toObject();
        // The amount must be a JSON number; the same value as a string is refused.
        object.insert(QStringLiteral("amount"), QStringLiteral("199.5"));
        QVERIFY(!RecurringExpense::fromJson(object));
        object = e.toJson().toObject();
        // isEnabled is required; a missing key is not read as a default.
        object.remove(u"isEnabled");
        QVERIFY(!RecurringExpense::fromJson(object));
    }

    // The order of allExpenseFrequencies is fixed, each raw value reads back to its frequency, and
    // reading is case-sensitive.
    void frequencies()
    {
        QStringList raw;
        QStringList titles;
        for (const ExpenseFrequency f : allExpenseFrequencies) {
            raw << rawValue(f);
            titles << title(f);
            QCOMPARE(expenseFrequencyFromRaw(rawValue(f)), f);
        }
        QCOMPARE(raw, QStringList({"weekly", "monthly", "quarterly", "yearly"}));
        QCOMPARE(titles, QStringList({"Týdně", "Měsíčně", "Čtvrtletně", "Ročně"}));
        QCOMPARE(expenseFrequencyFromRaw(u"Monthly"), std::nullopt);
    }

    // The hash covers a JSON array of id, title, Prague due day, currency and amount, with the
    // slash written as an escaped slash.
    void planFingerprintEscapesSlash()
    {
        // SHA-256 of ["manual:6F9619FF-8B86-D011-B42D-00C04FC964FF|2025-03-05","Nájem\/garáž","2025-03-05","CZK","12500.5"]
        QCOMPARE(ExpensePaymentMatch::planFingerprint(occurrence()),
                 QStringLiteral("3f3b8c64cf22874c58ff225534022faccb5fcf3f13e8c588c5a8e0f7bf75bdde"));
    }

    // Quote, backslash and control characters are escaped, while DEL and non-ASCII characters go
    // in raw; the amount 0.350 enters as 0.35 and the source is left out.
    void planFingerprintEscapesControls()
    {
        ExpenseForecast::Occurrence o =
            occurrence(QStringLiteral("a\"b\\c\b\f\n\r\t\u0001\u001f\u007fž\U0001F600"));
        o.currency = QStringLiteral("EUR");
        o.amount = dec("0.350");
        o.source = ExpenseForecast::Occurrence::Source::subscription; // does not enter
        // ["…","a\"b\\c\b\f\n\r\t\u0001\u001f<DEL>ž😀","2025-03-05","EUR","0.35"]
        QCOMPARE(ExpensePaymentMatch::planFingerprint(o),
                 QStringLiteral("d32832c8f6ae6b7e1b7351dd1121aaf8e97a85a4bcceba55e671ebd2b97c8bd3"));
    }

    // The payment hash covers a nine-string array; the date ten hours after Prague midnight still
    // enters as 2025-03-05, the amount -1250.00 as -1250, and unset fields as empty strings.
    void paymentFingerprint()
    {
        VurTransaction t;
        t.id = QStringLiteral("123");
        t.date = dueDay.addingSeconds(36000);
        t.amount = dec("-1250.00");
        t.currency = QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Nájem/garáž");
        t.variableSymbol = QStringLiteral("42");
        t.contraBankCode = QStringLiteral("0800");
        // ["123","2025-03-05","CZK","-1250","Nájem\/garáž","","42","","0800"]
        const QString expected = QStringLiteral("f0f191c3d5a3c0075ae3422e580349f647cccd20e9489dfa9ad584ae4fe2cd03");
        QCOMPARE(ExpensePaymentMatch::paymentFingerprint(t), expected);

        // Category, manual-category flag and kind stay out of the hash; the message enters it,
        // with a null message hashed like an empty one.
        VurTransaction same = t;
        same.message = QString(); // absent and empty are alike
        same.categoryID = QStringLiteral("food");
        same.isManualCategory = true;
        same.kind = QStringLiteral("Platba");
        QCOMPARE(ExpensePaymentMatch::paymentFingerprint(same), expected);
        same.message = QStringLiteral("x");
        QVERIFY(ExpensePaymentMatch::paymentFingerprint(same) != expected);
    }

    // Boundaries: titles up to 160 characters and may be empty, amounts above 0 up to
    // 999999999999, transaction ids non-empty with 257 characters refused, and payment
    // fingerprints exactly 64 lower-case characters.
    void matchValidation_data()
    {
        QTest::addColumn<MatchChange>("change");
        QTest::addColumn<bool>("valid");
        const QString serviceHex = QString(64, u'b');
        QTest::newRow("as made") << MatchChange() << true;
        QTest::newRow("lower-case UUID") << MatchChange([](ExpensePaymentMatch &m) { m.id = m.id.toLower(); }) << true;
        // A service occurrence id carries 64 lower-case hex characters in place of the UUID, and
        // one upper-case digit makes it invalid.
        QTest::newRow("service id") << MatchChange([=](ExpensePaymentMatch &m) {
            m.id = "service:" + serviceHex + "|2025-03-05";
        }) << true;
        QTest::newRow("service id upper-case digit") << MatchChange([=](ExpensePaymentMatch &m) {
            m.id = "service:B" + serviceHex.mid(1) + "|2025-03-05";
        }) << false;
        QTest::newRow("unknown source") << MatchChange([](ExpensePaymentMatch &m) { m.id.replace("manual:", "plan:"); })
                                        << false;
        QTest::newRow("id of another day") << MatchChange([](ExpensePaymentMatch &m) { m.id.replace("03-05", "03-06"); })
                                           << false;
        // The day in the id is compared with the Prague calendar day of dueDate, so a UTC time
        // late on 4 March still agrees with "2025-03-05".
        QTest::newRow("Prague day of a late UTC time") << MatchChange([](ExpensePaymentMatch &m) {
            m.dueDate = unix(1741131000.0); // 2025-03-04 23:30 UTC is 5 March in Prague
        }) << true;
        QTest::newRow("title of 160") << MatchChange([](ExpensePaymentMatch &m) { m.title = QString(160, u'.'); }) << true;
        QTest::newRow("title of 161") << MatchChange([](ExpensePaymentMatch &m) { m.title = QString(161, u'.'); }) << false;
        QTest::newRow("empty title") << MatchChange([](ExpensePaymentMatch &m) { m.title.clear(); }) << true;
        QTest::newRow("title with line feed") << MatchChange([](ExpensePaymentMatch &m) { m.title = "a\nb"; }) << false;
        QTest::newRow("confirmed at 2200") << MatchChange([](ExpensePaymentMatch &m) { m.confirmedAt = unix(7258118400.0); })
                                           << true;
        QTest::newRow("confirmed after 2200")
            << MatchChange([](ExpensePaymentMatch &m) { m.confirmedAt = unix(7258118401.0); }) << false;
        QTest::newRow("amount 0") << MatchChange([](ExpensePaymentMatch &m) { m.expectedAmount = dec("0"); }) << false;
        QTest::newRow("negative amount") << MatchChange([](ExpensePaymentMatch &m) { m.expectedAmount = dec("-1"); })
                                         << false;
        QTest::newRow("amount maximum")
            << MatchChange([](ExpensePaymentMatch &m) { m.expectedAmount = dec("999999999999"); }) << true;
        QTest::newRow("amount trillion")
            << MatchChange([](ExpensePaymentMatch &m) { m.expectedAmount = dec("1000000000000"); }) << false;
        QTest::newRow("lower-case currency") << MatchChange([](ExpensePaymentMatch &m) { m.currency = "czk"; }) << false;
        QTest::newRow("empty transaction id") << MatchChange([](ExpensePaymentMatch &m) { m.transactionID.clear(); })
                                              << false;
        QTest::newRow("transaction id of 257")
            << MatchChange([](ExpensePaymentMatch &m) { m.transactionID = QString(257, u'-'); }) << false;
        QTest::newRow("upper-case payment fingerprint")
            << MatchChange([](ExpensePaymentMatch &m) { m.transactionFingerprint = QString(64, u'A'); }) << false;
        QTest::newRow("short payment fingerprint")
            << MatchChange([](ExpensePaymentMatch &m) { m.transactionFingerprint = QString(63, u'a'); }) << false;
    }
    void matchValidation()
    {
        QFETCH(MatchChange, change);
        QFETCH(bool, valid);
        // The helper refreshes the planned fingerprint after the change, so a failure comes from
        // the rule under test, not from a fingerprint mismatch.
        const ExpensePaymentMatch m = match(change);
        QCOMPARE(caughtKind<WorkspaceSettingsError>([&] { m.validate(); }),
                 valid ? std::nullopt : std::optional(WorkspaceSettingsError::Kind::invalidExpenseMatch));
    }

    // Any edit to the snapshot after its fingerprint was taken breaks validation, but 12500.50
    // still passes, so the amount is hashed in its normalised form.
    void snapshotMustMatchItsFingerprint()
    {
        ExpensePaymentMatch m = match();
        m.validate();
        m.title += QStringLiteral(" 2"); // changed after the fingerprint was taken
        QVERIFY(caught<WorkspaceSettingsError>([&] { m.validate(); }));
        m = match();
        m.expectedAmount = dec("12500.50"); // the same value in another scale
        m.validate();
    }

    // All nine members are required and type-checked: dropping any one, or replacing it with a
    // boolean, makes reading fail.
    void matchJson()
    {
        const ExpensePaymentMatch m = match();
        const JsonObject object = m.toJson().toObject();
        QCOMPARE(object.size(), 9);
        QCOMPARE(reread(m), m);
        for (const JsonMember &member : object) {
            JsonObject without = object;
            without.remove(member.key);
            QVERIFY2(!ExpensePaymentMatch::fromJson(without), qPrintable(member.key));
            JsonObject wrong = object;
            wrong.insert(member.key, JsonValue(true));
            QVERIFY2(!ExpensePaymentMatch::fromJson(wrong), qPrintable(member.key));
        }
    }
};

QTEST_GUILESS_MAIN(ForecastRecordsTest)
#include "tst_forecast_records.moc"
