/*
 * Tests the CSV export of the monthly report. Each test builds a `MonthlyReport` through
 * `MonthlyReport::make`, using a fixed now, the shared categories, the scope, an exclusion set of
 * `ownIBAN` and coverage from 2026-01-01 to 2026-06-14. It then writes the report with
 * `MonthlyReportCSV::data`, drops the UTF-8 BOM and parses the rest with the test reader into
 * records whose cells keep a quoted flag. Tests pick rows by their section cell and read cells by
 * the column enum. One test drives `MonthlyReportCSV::quote` directly, and one compares a whole
 * small file byte for byte.
 */
#include "core/bank/vur_account.h"
#include "core/reports/monthly_report.h"
#include "core/categories/movement_allocation.h"
#include "core/reports/monthly_report_csv.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "report_test_data.h"
#include "support/csv_reader.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;
using test::CsvRecord;

namespace {

// Fixed moment for every report. Against it, May 2026 is finished, June is the running month that
// ends today, and July has not begun.
const Instant monthlyReportCsvNow = pragueAt(QStringLiteral("2026-06-14 10:00"));
const ReserveMonth monthlyReportCsvJune(pragueDay(QStringLiteral("2026-06-01")));
const ReserveMonth monthlyReportCsvMay(pragueDay(QStringLiteral("2026-05-01")));
// Column indices in header order, from 0 (section) to 14 (split). The cells from income (6) to
// count (10) are the bare numeric ones.
enum { section, from, through, currency, item, categoryColumn, income, expense, transfer, difference, count, status,
       date, vurID, split };

// The exclusion set holds `ownIBAN`, so `toOwnAccount` movements land in the transfer column with
// status "Převod" rather than in income or expense.
MonthlyReport monthlyReportCsvReport(const QList<VurTransaction> &movements, const ReserveMonth &month = monthlyReportCsvMay,
                     const QList<SubscriptionEntry> &entries = {}, const QString &label = QStringLiteral("Firma"))
{
    return MonthlyReport::make(month, label, movements, categories(), entries, scope,
                               TransferExclusionSet({ownIBAN}, std::nullopt),
                               VurDateRange(pragueDay("2026-01-01"), pragueDay("2026-06-14")), std::nullopt, monthlyReportCsvNow);
}

// Returns an empty list when the BOM is missing or the text does not parse. Callers' size checks
// then fail the test.
QList<CsvRecord> records(const MonthlyReport &r)
{
    const QByteArray bytes = MonthlyReportCSV::data(r);
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    // `mid(3)` skips the three BOM bytes before decoding.
    const auto read = test::readCsv(QString::fromUtf8(bytes.mid(3)));
    return read.value_or(QList<CsvRecord>{});
}

// Keeps the records whose first cell equals `name`, in file order, for example "Pohyb" for the
// movement rows.
QList<CsvRecord> rowsOf(const QList<CsvRecord> &all, const QString &name)
{
    QList<CsvRecord> out;
    for (const CsvRecord &r : all) {
        if (r.value(section).text == name)
            out.append(r);
    }
    return out;
}

// The cell parsed as a Czech decimal: digits, an optional "-" and a decimal comma.
std::optional<Decimal> czech(const test::CsvCell &cell)
{
    // Rejects a quoted cell and any dot or space, so "249.5" and "1 234,5" give nullopt. Otherwise
    // the comma becomes a dot, e.g. "249,5" is parsed as 249.5.
    if (cell.quoted || cell.text.contains(QLatin1Char('.')) || cell.text.contains(QLatin1Char(' ')))
        return std::nullopt;
    QString text = cell.text;
    return Decimal::parse(text.replace(QLatin1Char(','), QLatin1Char('.')));
}

} // namespace

class MonthlyReportCSVTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every file: a BOM, CR LF after every line, 15 cells on every line, header quoted.
    void everyLineHasFifteenCells()
    {
        // Splits -300 into food 100 and home 200, which gives the split column text to quote.
        VurTransaction splitMovement = movement("4", "-300", "2026-05-08");
        splitMovement.split = MovementSplit{dec("-300"), QStringLiteral("CZK"),
                                            {{QStringLiteral("food"), dec("100")}, {QStringLiteral("home"), dec("200")}}};
        VurTransaction multiLine = movement("5", "-1", "2026-05-09");
        // A counterpart holding CR LF, a semicolon and quotes must still come back as one record
        // of 15 cells.
        multiLine.counterpart = QStringLiteral("Řádek 1\r\nŘádek 2; \"x\"");
        const VurTransaction paid = movement("6", "-199", "2026-05-10");
        // One finished, one running and one not-yet-begun month. The format must hold in each.
        for (const ReserveMonth &month : {monthlyReportCsvMay, monthlyReportCsvJune, ReserveMonth(pragueDay("2026-07-01"))}) {
            const auto all = records(monthlyReportCsvReport({movement("1", "-249.5", "2026-05-02"), movement("2", "1500", "2026-06-03"),
                                             toOwnAccount("3", "-2000", "2026-05-04"), splitMovement, multiLine, paid,
                                             movement("7", "-5", "2026-06-02", "EUR")},
                                            month, {serviceOf(paid, SubscriptionDecision::Confirmed)}));
            // At least the header and the two information rows that even an empty month has.
            QVERIFY(all.size() >= 3);
            for (const CsvRecord &r : all)
                QCOMPARE(r.size(), 15);
            for (const test::CsvCell &cell : all.first())
                QVERIFY(cell.quoted);
            QCOMPARE(test::cellTexts(all.first()),
                     (QStringList{"Sekce", "Od", "Do", "Měna", "Položka", "Kategorie", "Příjmy", "Výdaje", "Převody",
                                  "Rozdíl / částka", "Počet", "Stav", "Datum", "Vur ID", "Rozdělení"}));
            // Data rows: columns 7 to 11 bare and Czech numbers when filled; the others quoted.
            for (const CsvRecord &r : all.mid(1)) {
                for (int column = 0; column < 15; ++column) {
                    // The bare range is income (6) through count (10) inclusive. Every other
                    // column must be quoted, even when empty.
                    const bool bare = column >= income && column <= count;
                    QCOMPARE(r.at(column).quoted, !bare);
                    // Empty numeric cells are allowed, e.g. Příjmy on an expense row.
                    if (bare && !r.at(column).text.isEmpty())
                        QVERIFY2(czech(r.at(column)), qPrintable(r.at(column).text));
                }
            }
        }
    }

    void movementRows_data()
    {
        QTest::addColumn<VurTransaction>("movement");
        QTest::addColumn<QStringList>("cells"); // Příjmy, Výdaje, Převody, Rozdíl, Počet, Stav
        // An expense of -249.5 puts its absolute value 249,5 under Výdaje, while Rozdíl keeps the
        // sign as -249,5.
        QTest::newRow("expense") << movement("1", "-249.5", "2026-05-02")
                                 << QStringList{"", "249,5", "", "-249,5", "1", ""};
        QTest::newRow("income") << movement("1", "1500", "2026-05-02") << QStringList{"1500", "", "", "1500", "1", ""};
        QTest::newRow("large") << movement("1", "-1234567.891", "2026-05-02")
                               << QStringList{"", "1234567,891", "", "-1234567,891", "1", ""};
        // An own transfer stays out of income and expense. Převody holds 2000, the difference is
        // still -2000 and the status is "Převod".
        QTest::newRow("own transfer") << toOwnAccount("1", "-2000", "2026-05-02")
                                      << QStringList{"", "", "2000", "-2000", "1", "Převod"};
        // A zero amount counts as neither income nor expense. Only the difference 0 and the count
        // 1 are filled.
        QTest::newRow("zero") << movement("1", "0", "2026-05-02") << QStringList{"", "", "", "0", "1", ""};
    }
    void movementRows()
    {
        QFETCH(VurTransaction, movement);
        QFETCH(QStringList, cells);
        const QList<CsvRecord> moves = rowsOf(records(monthlyReportCsvReport({movement})), QStringLiteral("Pohyb"));
        QCOMPARE(moves.size(), 1);
        // `mid(income, 6)` takes the columns income to status, 6 to 11, the same order as the data
        // rows.
        QCOMPARE(test::cellTexts(moves.first()).mid(income, 6), cells);
        QCOMPARE(moves.first().at(date).text, QStringLiteral("2026-05-02"));
        QCOMPARE(moves.first().at(vurID).text, QStringLiteral("1"));
    }

    void textCellsAreGuardedMaskedAndQuoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // between the enclosing quotes
        QTest::newRow("plain") << "Obchod" << "Obchod";
        // Text starting with =, +, -, @, a tab or a line feed gets a leading apostrophe. The
        // "spaces then plus" row shows that leading spaces do not hide a following +.
        QTest::newRow("formula") << "=SUM(A1)" << "'=SUM(A1)";
        QTest::newRow("spaces then plus") << "  +420" << "'  +420";
        QTest::newRow("minus") << "-5" << "'-5";
        QTest::newRow("at") << "@cmd" << "'@cmd";
        QTest::newRow("tab") << "\tx" << "'\tx";
        QTest::newRow("line feed then equals") << "\n=1" << "'\n=1";
        // Inner quotes are doubled inside the enclosing quotes.
        QTest::newRow("quote") << "Řekl \"ano\"" << "Řekl \"\"ano\"\"";
        // A run of 64 characters is masked as ***TOKEN***, and the trailing "b" survives.
        QTest::newRow("token") << QString(64, QLatin1Char('A')) + "b" << "***TOKEN***b";
        // 130 digits split as 64 + 64 + 2. That gives two masks followed by the 2 leftover digits
        // "77".
        QTest::newRow("token of 130") << QString(130, QLatin1Char('7')) << "***TOKEN******TOKEN***77";
        QTest::newRow("empty") << "" << "";
    }
    void textCellsAreGuardedMaskedAndQuoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        // `quote` always adds the enclosing quotes, so empty text becomes "".
        QCOMPARE(MonthlyReportCSV::quote(text), "\"" + written + "\"");
    }

    // Names reach the file through the guard; the numbers beside them are never masked.
    void namesInTheFileAreGuarded()
    {
        VurTransaction t = movement("1", "-12", "2026-05-02");
        t.counterpart = QStringLiteral("=HYPERLINK(\"x\")");
        const QString token(64, QLatin1Char('1'));
        // The movement ID and the account label both carry a 64-character run, so both should be
        // masked.
        const auto all = records(monthlyReportCsvReport({t, movement(token, "-3", "2026-05-03")}, monthlyReportCsvMay, {}, QStringLiteral("Účet ") + token));
        const QList<CsvRecord> moves = rowsOf(all, QStringLiteral("Pohyb"));
        // The parsed cell text still holds the apostrophe guard in front of the formula.
        QCOMPARE(moves.at(0).at(item).text, QStringLiteral("'=HYPERLINK(\"x\")"));
        QCOMPARE(moves.at(1).at(vurID).text, QStringLiteral("***TOKEN***"));
        // Row 1 is the first information row, whose item cell holds the account label.
        QCOMPARE(all.at(1).at(item).text, QStringLiteral("Účet ***TOKEN***"));
    }

    void informationRows_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("od");
        QTest::addColumn<QString>("doText");
        QTest::addColumn<int>("information");
        // Past month: from and through span the whole month. Partial month: through is today,
        // 06-14. Month not begun: through, 06-30, lies before from, 07-01. Only the partial month
        // adds a third information row.
        QTest::newRow("past") << "2026-05-01" << "2026-05-01" << "2026-05-31" << 2;
        QTest::newRow("partial") << "2026-06-01" << "2026-06-01" << "2026-06-14" << 3;
        QTest::newRow("not begun") << "2026-07-01" << "2026-07-01" << "2026-06-30" << 2;
    }
    void informationRows()
    {
        QFETCH(QString, month);
        QFETCH(QString, od);
        QFETCH(QString, doText);
        QFETCH(int, information);
        const auto all = records(monthlyReportCsvReport({}, ReserveMonth(pragueDay(month))));
        // With no movements the file holds only the header and the information rows, with no
        // summary or category rows.
        QCOMPARE(all.size(), 1 + information);
        for (const CsvRecord &r : all.mid(1)) {
            QCOMPARE(r.at(from).text, od);
            QCOMPARE(r.at(through).text, doText);
        }
        // The partial-month notice is the second information row, index 2, just after the account
        // row.
        if (information == 3)
            QCOMPARE(all.at(2).at(item).text,
                     QStringLiteral("Rozpracovaný měsíc - pouze dosud uložené pohyby, včetně dneška."));
    }

    // A small month, byte for byte.
    void exactBytesOfASmallMonth()
    {
        // CZK holds a food expense and an own transfer; EUR holds an uncategorised income. This
        // gives one summary and one category row per currency.
        VurTransaction food = movement("11", "-249.5", "2026-05-02");
        food.categoryID = QStringLiteral("food");
        const VurTransaction salary = movement("12", "1500", "2026-05-10", "EUR");
        // In the CZK summary the transfer 2000 is kept out of the difference, which is -249,5 from
        // expenses alone. Summary rows leave count empty, and category rows leave transfer and
        // difference empty.
        const QByteArray bytes = MonthlyReportCSV::data(monthlyReportCsvReport({food, salary, toOwnAccount("13", "-2000", "2026-05-20")}));
        const QString od = "\"2026-05-01\";\"2026-05-31\";";
        const QString expected =
            QStringLiteral("\"Sekce\";\"Od\";\"Do\";\"Měna\";\"Položka\";\"Kategorie\";\"Příjmy\";\"Výdaje\";"
                           "\"Převody\";\"Rozdíl / částka\";\"Počet\";\"Stav\";\"Datum\";\"Vur ID\";\"Rozdělení\"\r\n")
            + "\"Informace\";" + od + "\"\";\"Firma\";\"\";;;;;;"
              "\"Načtený rozsah zahrnuje vybrané dny. Úplnost výpisu ověř ve Vur.\";\"\";\"\";\"\"\r\n"
            + "\"Informace\";" + od + "\"\";\"Měny se nepřepočítávají. Převody jsou mimo příjmy a výdaje. Podklad z "
              "místních dat, nikoli daňové přiznání.\";\"\";;;;;;\"\";\"\";\"\";\"\"\r\n"
            + "\"Souhrn\";" + od + "\"CZK\";\"Celkem\";\"\";0;249,5;2000;-249,5;;\"\";\"\";\"\";\"\"\r\n"
            + "\"Souhrn\";" + od + "\"EUR\";\"Celkem\";\"\";1500;0;0;1500;;\"\";\"\";\"\";\"\"\r\n"
            + "\"Kategorie\";" + od + "\"CZK\";\"Výdaje\";\"Jídlo\";;249,5;;;1;\"\";\"\";\"\";\"\"\r\n"
            + "\"Kategorie\";" + od + "\"EUR\";\"Příjmy\";\"Nezařazeno\";1500;;;;1;\"\";\"\";\"\";\"\"\r\n"
            + "\"Pohyb\";" + od + "\"CZK\";\"Obchod 11\";\"Jídlo\";;249,5;;-249,5;1;\"\";\"2026-05-02\";\"11\";\"\"\r\n"
            + "\"Pohyb\";" + od + "\"EUR\";\"Obchod 12\";\"" + MovementAllocation::categoryLabel(salary, {})
            + "\";1500;;;1500;1;\"\";\"2026-05-10\";\"12\";\"\"\r\n"
            + "\"Pohyb\";" + od + "\"CZK\";\"Obchod 13\";\"" + MovementAllocation::categoryLabel(salary, {})
            + "\";;;2000;-2000;1;\"Převod\";\"2026-05-20\";\"13\";\"\"\r\n";
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
        // The whole byte array must equal the BOM followed by the UTF-8 of the expected text, with
        // nothing extra at the end.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    }
};

QTEST_GUILESS_MAIN(MonthlyReportCSVTest)
#include "tst_monthly_report_csv.moc"
