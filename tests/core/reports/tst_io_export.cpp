/*
 * Tests IOExportBuilder from both ends. It picks and orders a period's payments from raw
 * movements, turns each into an IOExportRow through a per-day CNB rate lookup, and writes rows out
 * as CSV or JSON. The anonymous-namespace helpers build movements, rate tickets and period
 * options, and hold a reference row and the exact CSV header. readBack strips the UTF-8 mark and
 * parses the CSV again, so cell text and quoting can be checked after writing. The tests cover
 * selection, split parts, text masking, conversion, CSV bytes and cell guarding, and JSON layout,
 * nulls and failure.
 */
#include "core/categories/movement_allocation.h"
#include "core/reports/io_export_builder.h"
#include "foundation/json/json_reader.h"
#include "report_test_data.h"
#include "support/csv_reader.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;
using test::CsvRecord;

namespace {

// Category id of the foreign-service expense; payments carrying it are exported even when
// candidates are off.
const QString foreign = QStringLiteral("expense-foreign-service");
// A 64-character run that the builder replaces with ***TOKEN*** wherever it shows up in exported
// text.
const QString token64 = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB");
// Exact header line, CRLF included, that every CSV starts with right after the UTF-8 byte-order
// mark.
const QByteArray header = "Datum;Dodavatel;Částka;Měna;Částka CZK;Kurz ČNB;Množství ČNB;Datum kurzu;Kategorie;"
                          "Poznámka;Podepsaná částka;Vur ID\r\n";

// Builds a movement dated in Prague time whose counterpart is "Obchod " followed by the id; the
// category is left unset when none is given.
VurTransaction at(const QString &id, const char *amount, const QString &currency, const QString &when,
                  std::optional<QString> category = std::nullopt)
{
    return TransactionBuilder(id).amount(amount).currency(currency).date(pragueAt(when)).counterpart(
        QStringLiteral("Obchod ") + id).category(std::move(category));
}

// rateDate falls back to the requested day when printed is empty, so a ticket is "of the day"
// unless a print date is given; JPY is quoted per 100 units.
CNBDailyRates ioExportTicket(const QString &requested, const QString &printed = {})
{
    CNBDailyRates rates;
    rates.requestedDate = requested;
    rates.rateDate = printed.isEmpty() ? requested : printed;
    rates.rates = {{QStringLiteral("EUR"), 1, dec("24.325")},
                   {QStringLiteral("USD"), 1, dec("22.75")},
                   {QStringLiteral("JPY"), 100, dec("15.1")}};
    return rates;
}

// A lookup that answers with the ticket requested for the day asked.
IOExportBuilder::RateLookup ticketsOfTheDay()
{
    // Always answers with a ticket requested for the Prague day of the movement, so EUR, USD and
    // JPY payments always convert.
    return [](Instant date) { return std::optional(ioExportTicket(PragueCalendar::dayKey(date))); };
}

IOExportBuilder::Options period(const QString &from, const QString &through, bool candidates = true,
                                bool income = false)
{
    // Aggregate order matters: from, through, include candidates, include income.
    return {pragueAt(from), pragueAt(through), candidates, income};
}

// Movements around May 2026 that test the selection rules one by one.
QList<VurTransaction> mayMovements()
{
    // Its amount is NaN and it appears in no expected list, so such a movement is never exported.
    VurTransaction notANumber = at("8", "0", "EUR", "2026-05-14 12:00");
    notANumber.amount = Decimal::nan();
    // Deliberately unsorted; 9 (30 April) and 7 (1 June) bracket May, 4 is a zero amount, 3 and 10
    // are income, and the uncategorized CZK payment 5 is in no expected list.
    return {at("9", "-20", "EUR", "2026-04-30 23:59"),
            at("6", "-10", "USD", "2026-05-31 23:30", foreign),
            at("7", "-10", "USD", "2026-06-01 00:00", foreign),
            at("2", "-250", "CZK", "2026-05-10 00:00", foreign),
            at("1", "-100", "EUR", "2026-05-10 00:00"),
            at("3", "50", "EUR", "2026-05-12 09:00"),
            at("4", "0", "EUR", "2026-05-12 10:00", foreign),
            at("5", "-30", "CZK", "2026-05-13 10:00"),
            notANumber,
            at("99", "-5", "EUR", "2026-05-20 08:00"),
            at("100", "-5", "EUR", "2026-05-20 08:00"),
            at("10", "40", "CZK", "2026-05-15 10:00", foreign)};
}

// Reduces rows to their ids so that selection and order are compared in one go.
QStringList rowIDs(const QList<IOExportRow> &rows)
{
    QStringList ids;
    for (const IOExportRow &row : rows)
        ids.append(row.vurID);
    return ids;
}

// Reference row whose numbers agree: 12.5 × 24.325 = 304.0625, rounded to 304.06.
IOExportRow plainRow()
{
    IOExportRow row;
    row.date = QStringLiteral("2026-05-10");
    row.supplier = QStringLiteral("Cloud s.r.o.");
    row.amount = dec("12.5");
    row.signedAmount = dec("-12.5");
    row.currency = QStringLiteral("EUR");
    row.amountCZK = dec("304.06");
    row.cnbRate = dec("24.325");
    row.cnbAmount = 1;
    row.cnbRateDate = QStringLiteral("2026-05-08");
    row.category = QStringLiteral("Zahraniční služba");
    row.note = QStringLiteral("Faktura 5/2026");
    row.vurID = QStringLiteral("42");
    return row;
}

// Returns no records when the mark is missing or parsing fails, so the size checks that follow
// fail instead of passing on bad bytes.
QList<CsvRecord> readBack(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    return test::readCsv(QString::fromUtf8(bytes.mid(3))).value_or(QList<CsvRecord>{});
}

} // namespace

class TestIOExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectsAndOrdersThePeriodsPayments_data()
    {
        QTest::addColumn<IOExportBuilder::Options>("options");
        QTest::addColumn<QStringList>("expected");

        // Ties sort by id as text: 1 before 2 on 10 May, and "100" before "99" at 20 May 08:00,
        // whatever the input order.
        QTest::newRow("month, candidates, no income")
            << period("2026-05-01 10:00", "2026-05-31 08:00") << QStringList{"1", "2", "100", "99", "6"};
        // Without candidates only the foreign-category payments 2 and 6 stay; income 10 appears
        // only once income is switched on.
        QTest::newRow("without candidates only the category")
            << period("2026-05-01 10:00", "2026-05-31 08:00", false) << QStringList{"2", "6"};
        QTest::newRow("with income") << period("2026-05-01 10:00", "2026-05-31 08:00", true, true)
                                     << QStringList{"1", "2", "3", "10", "100", "99", "6"};
        QTest::newRow("income without candidates") << period("2026-05-01 00:00", "2026-05-31 00:00", false, true)
                                                   << QStringList{"2", "10", "6"};
        // The bounds act as whole days: 10 May 23:00 still takes 1 and 2 from 00:00, and 20 May
        // 00:00 still takes 99 and 100 from 08:00.
        QTest::newRow("time of day plays no part")
            << period("2026-05-10 23:00", "2026-05-20 00:00") << QStringList{"1", "2", "100", "99"};
        QTest::newRow("one day") << period("2026-05-20 15:00", "2026-05-20 15:00") << QStringList{"100", "99"};
        // A start later than the end gives nothing rather than a swapped range.
        QTest::newRow("inverted by a day") << period("2026-05-21 00:00", "2026-05-20 23:00") << QStringList{};
        // Payment 7 at 1 June 00:00 belongs to June, not to the May rows above.
        QTest::newRow("next day only") << period("2026-06-01 00:00", "2026-06-01 00:00") << QStringList{"7"};
    }
    void selectsAndOrdersThePeriodsPayments()
    {
        QFETCH(IOExportBuilder::Options, options);
        QFETCH(QStringList, expected);
        QCOMPARE(rowIDs(IOExportBuilder::rows(mayMovements(), categories(), options, ticketsOfTheDay())), expected);
    }

    void splitPartInTheCategoryGivesThePart_data()
    {
        // The category list decides the exported name of the foreign part.
        QTest::addColumn<QList<CategoryValue>>("categoryList");
        QTest::addColumn<QString>("expectedCategory");
        QList<CategoryValue> renamed = categories();
        // Appended twice under the same id; the first entry's name is the one expected.
        renamed.append(category(foreign, "Služby ze zahraničí", CategoryKind::expense, true));
        renamed.append(category(foreign, "Druhý název", CategoryKind::expense));
        QTest::newRow("current name, first wins") << renamed << QStringLiteral("Služby ze zahraničí");
        QTest::newRow("fallback name") << categories() << QStringLiteral("Zahraniční služba");
    }
    void splitPartInTheCategoryGivesThePart()
    {
        QFETCH(QList<CategoryValue>, categoryList);
        QFETCH(QString, expectedCategory);
        VurTransaction split = at("5", "-1000", "CZK", "2026-05-05 12:00", QStringLiteral("food"));
        split.message = QStringLiteral("Faktura");
        // 300 of the -1000 CZK goes to the foreign category and 700 to food, so only the foreign
        // part selects the movement.
        split.split = MovementSplit{dec("-1000"), QStringLiteral("CZK"), {{foreign, dec("300")}, {"food", dec("700")}}};
        QVERIFY(MovementAllocation::hasCurrentSplit(split));

        // Candidates are off, yet the movement is exported because part of it sits in the foreign
        // category.
        const auto rows = IOExportBuilder::rows({split}, categoryList, period("2026-05-01 00:00", "2026-05-31 00:00", false),
                                                ticketsOfTheDay());
        QCOMPARE(rows.size(), 1);
        const IOExportRow &row = rows.first();
        // The row carries the part's size, while signedAmount keeps the whole movement's signed
        // total.
        QCOMPARE(row.amount, dec("300"));
        QCOMPARE(row.signedAmount, dec("-1000"));
        QCOMPARE(row.category, expectedCategory);
        QVERIFY(!row.candidate);
        QHash<QString, QString> names;
        for (const CategoryValue &c : categoryList)
            names.insert(c.id, names.value(c.id, c.name)); // the first name wins
        const QString description = MovementAllocation::allocationDescription(split, names);
        QVERIFY(!description.isEmpty());
        // The note joins the movement's message and the allocation text with " · ".
        QCOMPARE(row.note, QStringLiteral("Faktura · ") + description);
        // CZK converts to itself on the movement's own day.
        QCOMPARE(row.amountCZK, std::optional(dec("300")));
        QCOMPARE(row.cnbRate, std::optional(dec("1")));
        QCOMPARE(row.cnbAmount, std::optional<qint64>(1));
        QCOMPARE(row.cnbRateDate, std::optional(QStringLiteral("2026-05-05")));
    }

    void rowTextsComeFromTheRawMovement()
    {
        // The id is "77" followed by the token, 66 characters in all.
        VurTransaction candidate = at(QStringLiteral("77") + token64, "-19.99", "USD", "2026-05-03 23:30");
        candidate.counterpart = QStringLiteral("123456789/0800 ") + token64 + QStringLiteral("XYZ");
        const auto rows = IOExportBuilder::rows({candidate}, categories(), period("2026-05-01 00:00", "2026-05-31 00:00"),
                                                ticketsOfTheDay());
        QCOMPARE(rows.size(), 1);
        const IOExportRow &row = rows.first();
        QCOMPARE(row.date, QStringLiteral("2026-05-03"));
        // The masked counterpart keeps its text before and after the 64-character run.
        QCOMPARE(row.supplier, QStringLiteral("123456789/0800 ***TOKEN***XYZ"));
        QCOMPARE(row.vurID, QStringLiteral("***TOKEN***AB")); // a longer run keeps its tail
        // A movement without a category is exported as a candidate under this fixed name.
        QCOMPARE(row.category, QStringLiteral("Nezařazeno"));
        QCOMPARE(row.note, QString());
        QVERIFY(row.candidate);
        QCOMPARE(row.amount, dec("19.99"));
        QCOMPARE(row.amountCZK, std::optional(dec("454.77"))); // 19.99 × 22.75 = 454.7725

        // Income keeps its positive sign in both amount and signedAmount.
        VurTransaction incoming = at("79", "15", "EUR", "2026-05-06 10:00");
        const auto income = IOExportBuilder::rows({incoming}, categories(),
                                                  period("2026-05-01 00:00", "2026-05-31 00:00", true, true), ticketsOfTheDay());
        QCOMPARE(income.size(), 1);
        QCOMPARE(income.first().amount, dec("15"));
        QCOMPARE(income.first().signedAmount, dec("15"));
        QVERIFY(income.first().candidate);
    }

    void convertsOnlyWithTheTicketOfTheDay_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<std::optional<CNBDailyRates>>("packet");
        // The date column is empty whenever no conversion is expected.
        QTest::addColumn<QString>("expectedCZK"); // empty = no conversion
        QTest::addColumn<QString>("expectedRateDate");

        // 12.5 × 24.325 = 304.0625, written as 304.06, with the ticket's own date.
        QTest::newRow("EUR, ticket of the day") << "EUR" << std::optional(ioExportTicket("2026-05-10")) << "304.06" << "2026-05-10";
        // The reported rate date is the ticket's print date, not the requested day.
        QTest::newRow("EUR, printed a day earlier")
            << "EUR" << std::optional(ioExportTicket("2026-05-10", "2026-05-08")) << "304.06" << "2026-05-08";
        // 12.5 × 15.1 / 100 = 1.8875, rounded to 1.89.
        QTest::newRow("JPY per hundred") << "JPY" << std::optional(ioExportTicket("2026-05-10")) << "1.89" << "2026-05-10";
        QTest::newRow("no ticket") << "EUR" << std::optional<CNBDailyRates>() << "" << "";
        // A ticket requested for 9 May is rejected for a 10 May payment even though it holds EUR.
        QTest::newRow("ticket of another day") << "EUR" << std::optional(ioExportTicket("2026-05-09")) << "" << "";
        QTest::newRow("currency not in the ticket") << "GBP" << std::optional(ioExportTicket("2026-05-10")) << "" << "";
        // CZK needs no ticket and takes the payment's own day as its rate date.
        QTest::newRow("CZK without a ticket") << "CZK" << std::optional<CNBDailyRates>() << "12.5" << "2026-05-10";
    }
    void convertsOnlyWithTheTicketOfTheDay()
    {
        QFETCH(QString, currency);
        QFETCH(std::optional<CNBDailyRates>, packet);
        QFETCH(QString, expectedCZK);
        QFETCH(QString, expectedRateDate);
        const VurTransaction payment = at("1", "-12.5", currency, "2026-05-10 18:00", foreign);
        // The lookup ignores the date and hands back the row's packet unchanged.
        const auto rows = IOExportBuilder::rows({payment}, categories(), period("2026-05-01 00:00", "2026-05-31 00:00"),
                                                [&](Instant) { return packet; });
        QCOMPARE(rows.size(), 1);
        const IOExportRow &row = rows.first();
        QCOMPARE(row.amount, dec("12.5"));
        if (expectedCZK.isEmpty()) {
            // Conversion is all or nothing: all four rate fields are absent together.
            QVERIFY(!row.amountCZK && !row.cnbRate && !row.cnbAmount && !row.cnbRateDate);
        } else {
            QCOMPARE(row.amountCZK, Decimal::parse(expectedCZK));
            QVERIFY(row.cnbRate && row.cnbAmount);
            QCOMPARE(row.cnbRateDate, std::optional(expectedRateDate));
        }
    }

    void csvOfNoRowsIsTheMarkAndTheHeader()
    {
        // Even with no rows, the output still has the mark and the header.
        QCOMPARE(IOExportBuilder::csv({}), QByteArray("\xEF\xBB\xBF") + header);
    }

    // Texts are quoted with inner quotes doubled, numbers are bare with decimal commas, and
    // missing numbers leave empty cells.
    void csvRowIsWrittenByteForByte()
    {
        IOExportRow missing = plainRow();
        missing.vurID = QStringLiteral("43");
        missing.note = QStringLiteral("Řekl \"ano\"");
        missing.amountCZK.reset();
        missing.cnbRate.reset();
        missing.cnbAmount.reset();
        missing.cnbRateDate.reset();
        const QByteArray bytes = IOExportBuilder::csv({plainRow(), missing});
        // The missing rate date is written as an empty quoted string, while the missing numbers
        // are empty unquoted cells.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + header
                            + "\"2026-05-10\";\"Cloud s.r.o.\";12,5;\"EUR\";304,06;24,325;1;\"2026-05-08\";"
                              "\"Zahraniční služba\";\"Faktura 5/2026\";-12,5;\"42\"\r\n"
                            + "\"2026-05-10\";\"Cloud s.r.o.\";12,5;\"EUR\";;;;\"\";"
                              "\"Zahraniční služba\";\"Řekl \"\"ano\"\"\";-12,5;\"43\"\r\n");
        const QList<CsvRecord> records = readBack(bytes);
        // Header plus two rows, each with 12 columns.
        QCOMPARE(records.size(), 3);
        for (const CsvRecord &record : records)
            QCOMPARE(record.size(), 12);
        QCOMPARE(records[2][9].text, QStringLiteral("Řekl \"ano\""));
        QVERIFY(!records[2][4].quoted && records[2][4].text.isEmpty());
        // Reading back tells an absent number (unquoted) apart from an absent date (quoted).
        QVERIFY(records[2][7].quoted && records[2][7].text.isEmpty());
    }

    // Text starting with =, +, @, a tab, a line feed or blanks then a minus gets a leading
    // apostrophe; empty and all-blank text stay as they are.
    void csvGuardsOnlyUntrustedTextCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Cloud" << "Cloud";
        QTest::newRow("equals") << "=SUM(A1)" << "'=SUM(A1)";
        QTest::newRow("blank then minus") << " -42" << "' -42";
        QTest::newRow("plus") << "+420" << "'+420";
        QTest::newRow("at") << "@cmd" << "'@cmd";
        QTest::newRow("tab first") << "\tx" << "'\tx";
        QTest::newRow("line feed first") << "\nx" << "'\nx";
        QTest::newRow("only blanks") << "   " << "   ";
        QTest::newRow("only a tab") << "\t" << "\t";
        QTest::newRow("empty") << "" << "";
        // The token is masked and needs no apostrophe.
        QTest::newRow("token") << token64 << "***TOKEN***";
    }
    void csvGuardsOnlyUntrustedTextCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        IOExportRow row = plainRow();
        row.supplier = row.category = row.note = row.vurID = text;
        // Every text field gets the same input so that guarded and unguarded columns can be
        // compared.
        row.date = row.currency = text; // trusted cells are quoted but never guarded
        row.cnbRateDate = text;
        const QList<CsvRecord> records = readBack(IOExportBuilder::csv({row}));
        QCOMPARE(records.size(), 2);
        const CsvRecord &line = records[1];
        QCOMPARE(line.size(), 12);
        // Supplier, category, note and vurID columns carry the apostrophe.
        for (int column : {1, 8, 9, 11})
            QCOMPARE(line[column].text, expected);
        // Date, currency and rate-date columns are only masked, never prefixed.
        const QString masked = text == token64 ? QStringLiteral("***TOKEN***") : text;
        for (int column : {0, 3, 7})
            QCOMPARE(line[column].text, masked);
    }

    void jsonIsSortedPrettyAndEscaped()
    {
        IOExportRow missing = plainRow();
        missing.supplier = QStringLiteral("a/b Žluťoučký");
        missing.candidate = true;
        missing.amountCZK.reset();
        missing.cnbRate.reset();
        missing.cnbAmount.reset();
        missing.cnbRateDate.reset();
        const auto bytes = IOExportBuilder::json({plainRow(), missing});
        QVERIFY(bytes);
        // Pretty output uses two-space indents and " : " between key and value, with the first
        // keys in alphabetical order.
        QVERIFY(bytes->startsWith("[\n  {\n    \"amount\" : 12.5,\n    \"amountCZK\" : 304.06,\n"));
        QVERIFY(bytes->endsWith("}\n]"));
        QVERIFY(bytes->contains("\"cnbRate\" : 24.325,"));
        // The slash is escaped as \/ while Czech letters are written raw.
        QVERIFY(bytes->contains("\"supplier\" : \"a\\/b Žluťoučký\""));
        // Absent optionals are written as null, not left out.
        QVERIFY(bytes->contains("\"amountCZK\" : null,\n    \"candidate\" : true,"));
        const QByteArrayList keys = {"amount", "amountCZK", "candidate", "category", "cnbAmount", "cnbRate",
                                     "cnbRateDate", "currency", "date", "note", "signedAmount", "supplier", "vurID"};
        // Each key's first match must come after the previous one, which proves the alphabetical
        // order within the first object.
        qsizetype last = -1;
        for (const QByteArray &key : keys) {
            const qsizetype at = bytes->indexOf("\"" + key + "\" : ");
            QVERIFY2(at > last, key.constData());
            last = at;
        }

        const auto parsed = parseJson(*bytes);
        QVERIFY(parsed && parsed->isArray());
        QCOMPARE(parsed->toArray().size(), 2);
        const JsonObject first = parsed->toArray()[0].toObject();
        // All 13 fields are present on every row, nulls included.
        QCOMPARE(first.size(), 13);
        // The number's text keeps its decimal form rather than going through a double.
        QCOMPARE(first.numberText(u"signedAmount").value(), QStringLiteral("-12.5"));
        QCOMPARE(first.value(u"cnbAmount")->toInt64(), std::optional<qint64>(1));
        QCOMPARE(first.string(u"cnbRateDate").value(), QStringLiteral("2026-05-08"));
        QCOMPARE(first.boolean(u"candidate").value(), false);
        const JsonObject second = parsed->toArray()[1].toObject();
        for (const auto key : {u"amountCZK", u"cnbRate", u"cnbAmount", u"cnbRateDate"})
            QVERIFY(second.value(key) && second.value(key)->isNull());
        QCOMPARE(second.string(u"supplier").value(), QStringLiteral("a/b Žluťoučký"));
    }

    void jsonOfNoRowsAndOfAnUnencodableRow()
    {
        // No rows gives a compact empty array rather than pretty-printed output.
        QCOMPARE(IOExportBuilder::json({}), std::optional(QByteArray("[]")));
        IOExportRow broken = plainRow();
        broken.amountCZK = Decimal::nan();
        // One NaN value makes the whole export fail instead of skipping the row.
        QVERIFY(!IOExportBuilder::json({plainRow(), broken}));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestIOExport)
#include "tst_io_export.moc"
