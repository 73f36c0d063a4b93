/*
 * Checks the ČNB rate readers against recorded fixtures and small hand-built inputs, for both the
 * daily ticket and the yearly file. Each data-driven case builds a body in memory and feeds it
 * through the matching parser, which either returns records or throws a CNBError of kind
 * invalidData. The strict date reader CNBDates, the record validate() checks and the JSON round
 * trip are tested on their own. All parsing shares one fixed read instant, so rules about days
 * after the read day are measured against 1 June 2024 in Prague.
 */
#include "core/fx/cnb_annual_rate_parser.h"
#include "core/fx/cnb_daily_rate_parser.h"
#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_error.h"
#include "foundation/prague_calendar.h"
#include "support/caught.h"

#include <QFile>
#include <QTimeZone>
#include <QTest>

using namespace zorvik;

namespace {

// Turns a yyyy-MM-dd day key into the Prague midnight that begins that day; the optional is
// dereferenced, so callers must pass a valid key.
Instant cnbTicketsDay(const char *key)
{
    return *PragueCalendar::parseDayKey(QString::fromLatin1(key));
}

// Shared "fetched at" instant, one hour after Prague midnight on 2024-06-01; yearly rows dated
// after this day are refused, and daily records must carry it back unchanged.
const Instant readAt = cnbTicketsDay("2024-06-01").addingSeconds(3600);

// Reads a recorded file from the cnb folder under the directory named by ZORVIK_TEST_FIXTURES; a
// missing file aborts the whole run rather than failing one case.
QByteArray fixture(const QString &name)
{
    QFile f(qEnvironmentVariable("ZORVIK_TEST_FIXTURES") + QStringLiteral("/cnb/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Default ticket heading "dd.MM.yyyy #number" and the exact column line that must follow it; many
// cases below vary one of these two lines.
const QByteArray header = "03.05.2024 #85";
const QByteArray columns = "země|měna|množství|kód|kurz";

// Builds a daily body as heading, column line, then the rows, one per line, ending with a newline;
// an empty row list gives a body of the two header lines only.
QByteArray cnbTicketsTicket(const QByteArrayList &rows, const QByteArray &head = header)
{
    return (QByteArrayList{head, columns} + rows).join('\n') + '\n';
}

// Runs the daily parser and returns only the kind of CNBError it threw, or nullopt when parsing
// succeeded, so a case can compare a refusal in one line.
std::optional<CNBError::Kind> dailyFailure(const QByteArray &body, Instant requested)
{
    const auto error = caught<CNBError>([&] { CNBDailyRateParser::parse(body, requested, readAt); });
    return error ? std::optional(error->kind()) : std::nullopt;
}

// Joins yearly lines with newlines and adds a final newline, without adding any heading of its
// own.
QByteArray yearText(const QByteArrayList &lines)
{
    return lines.join('\n') + '\n';
}

} // namespace

class CnbTicketsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Parses one recorded daily ticket end to end and spot-checks its first row, the JPY row
    // (quoted per 100 units) and the last row.
    void dailyFixtureReadsEveryRow()
    {
        const Instant requested = cnbTicketsDay("2018-07-18").addingSeconds(50000);
        const CNBDailyRates t = CNBDailyRateParser::parse(fixture(QStringLiteral("denni_kurz_2018-07-18.txt")), requested, readAt);
        // requestedDate and rateDate are both Prague day keys derived from the instants, not
        // copies of the input text.
        QCOMPARE(t.requestedDate, QStringLiteral("2018-07-18"));
        QCOMPARE(t.rateDate, QStringLiteral("2018-07-18"));
        QCOMPARE(t.fetchedAt, readAt);
        QCOMPARE(t.rates.size(), 33);
        // The comma in the ticket ("16,373") becomes a decimal point in the parsed Decimal.
        QCOMPARE(t.rates.first(), (CNBRate{QStringLiteral("AUD"), 1, *Decimal::parse(u"16.373")}));
        const auto jpy = std::find_if(t.rates.begin(), t.rates.end(), [](const CNBRate &r) { return r.code == u"JPY"; });
        QVERIFY(jpy != t.rates.end());
        QCOMPARE(jpy->amount, 100);
        QCOMPARE(jpy->rate.toString(), QStringLiteral("19.631"));
        QCOMPARE(t.rates.last().code, QStringLiteral("GBP"));
    }

    // Each row is a daily body, the requested day key, and either "CODE amount rate" for the first
    // parsed rate or an empty string meaning the parser must throw invalidData.
    void dailyTicket_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("firstRate"); // empty: refused

        const QByteArray usd = "USA|dolar|1|USD|23,105";
        // A single USD row at 23,105 with the default heading is the baseline most other rows
        // vary.
        QTest::newRow("plain") << cnbTicketsTicket({usd}) << "2024-05-03" << "USD 1 23.105";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + cnbTicketsTicket({usd}) << "2024-05-03" << "USD 1 23.105";
        // The mark sitting inside the currency code is dropped, so the code still reads USD.
        QTest::newRow("U+FEFF inside the code") << cnbTicketsTicket({"USA|dolar|1|US\xEF\xBB\xBF" "D|23,105"}) << "2024-05-03"
                                               << "USD 1 23.105";
        // CR LF endings are accepted and the final row need not end with a newline.
        QTest::newRow("CR LF, no final newline") << QByteArray(header + "\r\n" + columns + "\r\n" + usd) << "2024-05-03"
                                                << "USD 1 23.105";
        QTest::newRow("blank lines anywhere") << QByteArray("\n\n" + header + "\n\n" + columns + "\n\n" + usd + "\n\n")
                                             << "2024-05-03" << "USD 1 23.105";
        // These Unicode and control separators also split lines, just like LF.
        QTest::newRow("U+2028 and U+0085 and VT/FF separate")
            << QByteArray(header + "\xE2\x80\xA8" + columns + "\xC2\x85" + usd + "\x0B\x0C") << "2024-05-03"
            << "USD 1 23.105";
        // A line holding only spaces is not treated as blank, unlike the empty lines above, so it
        // fails as a row.
        QTest::newRow("last line of spaces") << cnbTicketsTicket({usd, "   "}) << "2024-05-03" << "";
        QTest::newRow("invalid UTF-8") << cnbTicketsTicket({"USA|dol\xFF" "ar|1|USD|23,105"}) << "2024-05-03" << "";
        // A ticket with no rate rows at all is refused.
        QTest::newRow("header and columns only") << cnbTicketsTicket({}) << "2024-05-03" << "";
        // Any ticket number is accepted, 0 included; only its form is checked.
        QTest::newRow("ticket number 0") << cnbTicketsTicket({usd}, "03.05.2024 #0") << "2024-05-03" << "USD 1 23.105";
        // The heading is matched strictly: two-digit day, one space before '#', at least one digit
        // after it, nothing trailing, and ASCII digits only.
        QTest::newRow("one-digit day") << cnbTicketsTicket({usd}, "3.05.2024 #85") << "2024-05-03" << "";
        QTest::newRow("nothing after #") << cnbTicketsTicket({usd}, "03.05.2024 #") << "2024-05-03" << "";
        QTest::newRow("two spaces before #") << cnbTicketsTicket({usd}, "03.05.2024  #85") << "2024-05-03" << "";
        QTest::newRow("trailing space") << cnbTicketsTicket({usd}, "03.05.2024 #85 ") << "2024-05-03" << "";
        QTest::newRow("Arabic-Indic digit in number") << cnbTicketsTicket({usd}, "03.05.2024 #8\xD9\xA5") << "2024-05-03" << "";
        // 29.02.2023 is no real day, so the heading fails even though the requested day would
        // follow it.
        QTest::newRow("29 February, non-leap year") << cnbTicketsTicket({usd}, "29.02.2023 #41") << "2023-03-01" << "";
        // A ticket dated 29 February answers a request for 1 March: the ticket may be older than
        // the requested day.
        QTest::newRow("29 February, leap year") << cnbTicketsTicket({usd}, "29.02.2024 #41") << "2024-03-01" << "USD 1 23.105";
        // The ticket date (3 May) is after the requested day (2 May), which is refused.
        QTest::newRow("dated the day after") << cnbTicketsTicket({usd}) << "2024-05-02" << "";
        // A ticket a full year older than the request is still accepted; only a ticket newer than
        // the request is refused.
        QTest::newRow("dated a year earlier") << cnbTicketsTicket({usd}) << "2025-05-03" << "USD 1 23.105";
        // The column line must match exactly: case and trailing white space matter.
        QTest::newRow("column line case differs") << QByteArray(header + "\nZemě|měna|množství|kód|kurz\n" + usd)
                                                 << "2024-05-03" << "";
        QTest::newRow("column line with trailing space") << QByteArray(header + "\n" + columns + " \n" + usd)
                                                        << "2024-05-03" << "";
        // A decomposed spelling of the column line is accepted, so the comparison is made on
        // normalized text rather than raw bytes.
        QTest::newRow("column line decomposed (NFD)")
            << QByteArray(header + "\nzeme\xCC\x8C|me\xCC\x8Cna|mnoz\xCC\x8Cstvi\xCC\x81|ko\xCC\x81" "d|kurz\n" + usd)
            << "2024-05-03" << "USD 1 23.105";
        // A leading plus sign on the quantity is accepted and dropped.
        QTest::newRow("quantity +100") << cnbTicketsTicket({"Japonsko|jen|+100|JPY|15,012"}) << "2024-05-03" << "JPY 100 15.012";
        // 1000000 is the largest quantity accepted; 0, negatives, 1000001 and values too big for
        // an integer are refused.
        QTest::newRow("quantity 1000000") << cnbTicketsTicket({"X|y|1000000|XAU|1"}) << "2024-05-03" << "XAU 1000000 1";
        QTest::newRow("quantity 0") << cnbTicketsTicket({"USA|dolar|0|USD|23,105"}) << "2024-05-03" << "";
        QTest::newRow("quantity -1") << cnbTicketsTicket({"USA|dolar|-1|USD|23,105"}) << "2024-05-03" << "";
        // A space inside the quantity field is refused; fields are not trimmed.
        QTest::newRow("quantity with leading space") << cnbTicketsTicket({"USA|dolar| 1|USD|23,105"}) << "2024-05-03" << "";
        QTest::newRow("quantity 1000001") << cnbTicketsTicket({"USA|dolar|1000001|USD|23,105"}) << "2024-05-03" << "";
        QTest::newRow("quantity overflows") << cnbTicketsTicket({"USA|dolar|99999999999999999999|USD|23,105"}) << "2024-05-03" << "";
        // Rates keep their digits exactly, small fractions included; a plain integer rate like 25
        // is fine.
        QTest::newRow("rate 0,0123") << cnbTicketsTicket({"USA|dolar|1|USD|0,0123"}) << "2024-05-03" << "USD 1 0.0123";
        QTest::newRow("rate 25") << cnbTicketsTicket({"USA|dolar|1|USD|25"}) << "2024-05-03" << "USD 1 25";
        // Only a comma separates decimals, and it needs digits on both sides.
        QTest::newRow("rate with point") << cnbTicketsTicket({"USA|dolar|1|USD|25.285"}) << "2024-05-03" << "";
        QTest::newRow("rate comma without decimals") << cnbTicketsTicket({"USA|dolar|1|USD|25,"}) << "2024-05-03" << "";
        QTest::newRow("rate ,5") << cnbTicketsTicket({"USA|dolar|1|USD|,5"}) << "2024-05-03" << "";
        // A rate of zero is refused in any spelling.
        QTest::newRow("rate 0") << cnbTicketsTicket({"USA|dolar|1|USD|0"}) << "2024-05-03" << "";
        QTest::newRow("rate 0,000") << cnbTicketsTicket({"USA|dolar|1|USD|0,000"}) << "2024-05-03" << "";
        QTest::newRow("rate with a full-width digit") << cnbTicketsTicket({"USA|dolar|1|USD|2\xEF\xBC\x93"}) << "2024-05-03" << "";
        // An integer of 40 digits is expected to be refused.
        QTest::newRow("rate of 40 digits is kept exact or refused")
            << cnbTicketsTicket({"USA|dolar|1|USD|1234567890123456789012345678901234567890"}) << "2024-05-03" << "";
        // Codes must be exactly three upper-case letters.
        QTest::newRow("code in lower case") << cnbTicketsTicket({"USA|dolar|1|usd|23,105"}) << "2024-05-03" << "";
        QTest::newRow("code of two letters") << cnbTicketsTicket({"USA|dolar|1|US|23,105"}) << "2024-05-03" << "";
        QTest::newRow("code of four letters") << cnbTicketsTicket({"USA|dolar|1|USDD|23,105"}) << "2024-05-03" << "";
        // The same code twice in one ticket is refused even with a different rate.
        QTest::newRow("code seen twice") << cnbTicketsTicket({usd, "USA|dolar|1|USD|23,200"}) << "2024-05-03" << "";
        // A row must have exactly five fields; a trailing '|' makes six.
        QTest::newRow("trailing |") << cnbTicketsTicket({usd + "|"}) << "2024-05-03" << "";
        QTest::newRow("four fields") << cnbTicketsTicket({"dolar|1|USD|23,105"}) << "2024-05-03" << "";
        // The country and currency name fields may be empty; only quantity, code and rate are
        // checked.
        QTest::newRow("empty names are fine") << cnbTicketsTicket({"||1|USD|23,105"}) << "2024-05-03" << "USD 1 23.105";
    }

    // Runs one dailyTicket row: refusal rows expect invalidData, the others compare the first
    // rate's text and the requested day key.
    void dailyTicket()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, requested);
        QFETCH(QString, firstRate);
        // The row's day key becomes the Prague midnight instant passed as the requested time.
        const Instant requestedAt = *PragueCalendar::parseDayKey(requested);
        if (firstRate.isEmpty()) {
            QCOMPARE(dailyFailure(body, requestedAt), CNBError::Kind::invalidData);
            return;
        }
        const CNBDailyRates t = CNBDailyRateParser::parse(body, requestedAt, readAt);
        const CNBRate &r = t.rates.first();
        // Formats the first rate as code, amount and Decimal text, e.g. "USD 1 23.105", to match
        // the row's expectation.
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(r.code).arg(r.amount).arg(r.rate.toString()), firstRate);
        QCOMPARE(t.requestedDate, requested);
    }

    // Pins the daily size limit to a byte count: a body of 999999 bytes parses, one of 1000000 is
    // refused.
    void dailySizeLimitCountsBytes()
    {
        // Padded with a long but valid country name up to the exact size.
        auto padded = [](qsizetype size) {
            const QByteArray start = header + "\n" + columns + "\n";
            const QByteArray end = "|dolar|1|USD|23,105\n";
            // The padding length subtracts the byte sizes of both ends; the column line holds
            // multi-byte characters, so a limit counted in characters would let the 1000000-byte
            // body through.
            return start + QByteArray(size - start.size() - end.size(), 'a') + end;
        };
        QCOMPARE(CNBDailyRateParser::parse(padded(999999), cnbTicketsDay("2024-05-03"), readAt).rates.size(), 1);
        QCOMPARE(dailyFailure(padded(1000000), cnbTicketsDay("2024-05-03")), CNBError::Kind::invalidData);
    }

    void requestedDayIsPragueDay()
    {
        // 23:30 UTC on 2 May is already 3 May in Prague (the test runs in Los Angeles time).
        const Instant lateEvening = Instant::fromDateTime(QDateTime(QDate(2024, 5, 2), QTime(23, 30), QTimeZone::utc()));
        // The requested day follows the Prague calendar, not UTC or the local zone of the test
        // run.
        const CNBDailyRates t = CNBDailyRateParser::parse(cnbTicketsTicket({"USA|dolar|1|USD|23,105"}), lateEvening, readAt);
        QCOMPARE(t.requestedDate, QStringLiteral("2024-05-03"));
        QCOMPARE(t.rateDate, QStringLiteral("2024-05-03"));
    }

    // Rows give text, a date pattern, and the expected Prague midnight in UTC ISO form, or empty
    // when the text must be refused.
    void strictDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expectedUtc"); // empty: nothing

        // Prague is UTC+2 in May, so its midnight on 3 May is 22:00 UTC on 2 May.
        QTest::newRow("day key") << "2024-05-03" << "yyyy-MM-dd" << "2024-05-02T22:00:00Z";
        // In January Prague is UTC+1, so midnight falls at 23:00 UTC the day before.
        QTest::newRow("winter day key") << "2024-01-15" << "yyyy-MM-dd" << "2024-01-14T23:00:00Z";
        // On the day summer time starts, midnight still comes before the switch and uses the
        // winter offset.
        QTest::newRow("summer time begins") << "2024-03-31" << "yyyy-MM-dd" << "2024-03-30T23:00:00Z";
        // On the day summer time ends, midnight still uses the summer offset.
        QTest::newRow("summer time ends") << "2024-10-27" << "yyyy-MM-dd" << "2024-10-26T22:00:00Z";
        // Refused: impossible days, non-canonical widths, leading white space, month 13, and year
        // 0000.
        QTest::newRow("30 February") << "2024-02-30" << "yyyy-MM-dd" << "";
        QTest::newRow("one-digit month") << "2024-5-03" << "yyyy-MM-dd" << "";
        QTest::newRow("leading space") << " 2024-05-03" << "yyyy-MM-dd" << "";
        QTest::newRow("ticket date") << "03.05.2024" << "dd.MM.yyyy" << "2024-05-02T22:00:00Z";
        QTest::newRow("ticket date, one-digit day") << "3.05.2024" << "dd.MM.yyyy" << "";
        QTest::newRow("ticket date, month 13") << "03.13.2024" << "dd.MM.yyyy" << "";
        QTest::newRow("ticket date, year 0000") << "03.05.0000" << "dd.MM.yyyy" << "";
        // The same strict reading holds for a pattern other than the two the parsers use.
        QTest::newRow("other pattern") << "2024/05/03" << "yyyy/MM/dd" << "2024-05-02T22:00:00Z";
        QTest::newRow("other pattern, not canonical") << "2024/5/03" << "yyyy/MM/dd" << "";
    }

    void strictDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expectedUtc);
        // Returns nullopt rather than throwing when the text does not match.
        const std::optional<Instant> parsed = CNBDates::parse(text, format);
        if (expectedUtc.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        // Compares in UTC ISO form so the result does not depend on the time zone of the test run.
        QCOMPARE(parsed->toDateTime().toString(Qt::ISODate), expectedUtc);
    }

    // Parses a recorded yearly file for 2018 and checks that every day comes back as a full
    // record.
    void yearFixtureReadsEveryDay()
    {
        const Instant read = cnbTicketsDay("2019-01-02");
        const CNBYearRates y = CNBAnnualRateParser::parse(fixture(QStringLiteral("rok_2018.txt")), 2018, read);
        QCOMPARE(y.year, 2018);
        // 250 days with rates in the 2018 file, each holding 33 currencies.
        QCOMPARE(y.packets.size(), 250);
        QCOMPARE(y.packets.first().rateDate, QStringLiteral("2018-01-02"));
        QCOMPARE(y.packets.last().rateDate, QStringLiteral("2018-12-31"));
        for (const CNBDailyRates &t : y.packets) {
            // Yearly records use the row's own day as both requested and rate day, and the read
            // time given to the parser as fetchedAt.
            QCOMPARE(t.requestedDate, t.rateDate);
            QCOMPARE(t.fetchedAt, read);
            QCOMPARE(t.rates.size(), 33);
        }
        // Index 13 of the first day is JPY quoted per 100, following the column order of the
        // heading.
        QCOMPARE(y.packets.first().rates.at(13).code, QStringLiteral("JPY"));
        QCOMPARE(y.packets.first().rates.at(13).amount, 100);
    }

    // Every row parses with year 2024 and the shared read time; each yields the first day's rates
    // in a compact form, or refusal.
    void yearFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // "day:CODE=amount×rate,..." of the first day; empty: refused

        const QByteArray heading = "Datum|1 EUR|100 JPY";
        const QByteArray line = "02.01.2024|25,285|15,012";
        // The expected form is "day:CODE=amountxrate" for each column, joined with commas.
        const QString first = QStringLiteral("2024-01-02:EUR=1x25.285,JPY=100x15.012");
        QTest::newRow("plain") << yearText({heading, line}) << first;
        // The byte-order mark and CR LF endings are accepted, as in daily tickets.
        QTest::newRow("BOM and CR LF") << QByteArray("\xEF\xBB\xBF" + heading + "\r\n" + line + "\r\n") << first;
        // The heading must start with exactly "Datum" and carry at least one currency column.
        QTest::newRow("heading Datum alone") << yearText({"Datum", "02.01.2024"}) << "";
        QTest::newRow("heading datum") << yearText({"datum|1 EUR|100 JPY", line}) << "";
        QTest::newRow("heading 'Datum '") << yearText({"Datum |1 EUR|100 JPY", line}) << "";
        // Space around a column heading is trimmed, and "100  JPY" with two spaces still reads as
        // amount and code; this differs from rate cells, which are not trimmed.
        QTest::newRow("spaces around a column") << yearText({"Datum|1 EUR| 100  JPY ", line}) << first;
        // The column amount takes a leading plus like the daily quantity, with the same 1..1000000
        // range and three upper-case letters for the code.
        QTest::newRow("column +1 USD") << yearText({"Datum|+1 USD", "02.01.2024|22,5"}) << "2024-01-02:USD=1x22.5";
        QTest::newRow("column 1EUR") << yearText({"Datum|1EUR", "02.01.2024|25,1"}) << "";
        QTest::newRow("column with three parts") << yearText({"Datum|1 EUR x", "02.01.2024|25,1"}) << "";
        QTest::newRow("column amount 0") << yearText({"Datum|0 EUR", "02.01.2024|25,1"}) << "";
        QTest::newRow("column amount 1000001") << yearText({"Datum|1000001 EUR", "02.01.2024|25,1"}) << "";
        QTest::newRow("column code in lower case") << yearText({"Datum|1 eur", "02.01.2024|25,1"}) << "";
        QTest::newRow("column code of four letters") << yearText({"Datum|1 EURO", "02.01.2024|25,1"}) << "";
        // A code repeated in one heading is refused.
        QTest::newRow("USD twice") << yearText({"Datum|1 USD|1 USD", "02.01.2024|22,5|22,5"}) << "";
        QTest::newRow("heading only") << yearText({heading}) << "";
        // Each data line must have exactly one field per heading column.
        QTest::newRow("one field fewer") << yearText({heading, "02.01.2024|25,285"}) << "";
        QTest::newRow("one field more") << yearText({heading, line + "|"}) << "";
        QTest::newRow("one-digit day") << yearText({heading, "2.01.2024|25,285|15,012"}) << "";
        // Row dates must be dd.MM.yyyy real days.
        QTest::newRow("year-month-day") << yearText({heading, "2024-01-02|25,285|15,012"}) << "";
        QTest::newRow("29.02.2024") << yearText({heading, "29.02.2024|25,285|15,012"})
                                    << "2024-02-29:EUR=1x25.285,JPY=100x15.012";
        QTest::newRow("29.02.2023") << yearText({heading, "29.02.2023|25,285|15,012"}) << "";
        // An empty cell means no rate that day: the currency is left out of that day's record.
        QTest::newRow("empty cell leaves the currency out") << yearText({heading, "02.01.2024||15,012"})
                                                           << "2024-01-02:JPY=100x15.012";
        // A day whose cells are all empty is refused rather than producing a record with no rates.
        QTest::newRow("all cells empty") << yearText({heading, "02.01.2024||"}) << "";
        QTest::newRow("rate 0,0123") << yearText({heading, "02.01.2024|0,0123|15"}) << "2024-01-02:EUR=1x0.0123,JPY=100x15";
        QTest::newRow("rate 25.285") << yearText({heading, "02.01.2024|25.285|15"}) << "";
        QTest::newRow("rate 25,") << yearText({heading, "02.01.2024|25,|15"}) << "";
        QTest::newRow("rate -1") << yearText({heading, "02.01.2024|-1|15"}) << "";
        QTest::newRow("rate 0") << yearText({heading, "02.01.2024|0|15"}) << "";
        QTest::newRow("rate 0,000") << yearText({heading, "02.01.2024|0,000|15"}) << "";
        QTest::newRow("rate with spaces") << yearText({heading, "02.01.2024| 25,1|15"}) << "";
        // The same day twice in one file is refused.
        QTest::newRow("same day twice") << yearText({heading, line, line}) << "";
        // Every day must fall in the year passed to the parser (2024 here).
        QTest::newRow("day of another year") << yearText({heading, "29.12.2023|25,285|15,012"}) << "";
        // Days after the read day (1 June 2024, from readAt) are refused; the read day itself is
        // allowed.
        QTest::newRow("day after the read day") << yearText({heading, "02.06.2024|25,285|15,012"}) << "";
        QTest::newRow("the read day itself") << yearText({heading, "01.06.2024|25,285|15,012"})
                                             << "2024-06-01:EUR=1x25.285,JPY=100x15.012";
        // Any line that is neither a heading nor a data line fails the whole file, spaces-only
        // lines included.
        QTest::newRow("a note line") << yearText({heading, line, "Poznámka: nic"}) << "";
        QTest::newRow("a line of spaces") << yearText({heading, line, "   "}) << "";
        // Lines out of date order are accepted; the records come back sorted, so the first is
        // still 2 January.
        QTest::newRow("descending order")
            << yearText({heading, "03.01.2024|25,3|15,1", line}) << first;
        // The ČNB repeats the heading where the currencies changed during the year.
        QTest::newRow("new heading mid-year")
            << yearText({heading, "03.01.2024|25,3|15,1", "Datum|1 USD|1 EUR|100 JPY", "04.01.2024|22,1|25,4|15,2",
                         "Datum|1 EUR|100 JPY", line})
            << first;
        // A repeated heading is checked by the same rules as the first one.
        QTest::newRow("bad second heading") << yearText({heading, line, "Datum|1 usd", "04.01.2024|22,1"}) << "";
        // After a new heading, data lines must match its column count: this line has two rates
        // where the new heading has one column.
        QTest::newRow("line counted against the new heading")
            << yearText({heading, line, "Datum|1 USD", "04.01.2024|22,1|25,4"}) << "";
    }

    // Runs one yearFile row: refusal rows expect invalidData, the others compare the first day and
    // check that the days strictly ascend.
    void yearFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        if (expected.isEmpty()) {
            // Every row parses as year 2024 with the shared read time.
            const auto error = caught<CNBError>([&] { CNBAnnualRateParser::parse(body, 2024, readAt); });
            QVERIFY(error);
            QCOMPARE(error->kind(), CNBError::Kind::invalidData);
            return;
        }
        const CNBYearRates y = CNBAnnualRateParser::parse(body, 2024, readAt);
        const CNBDailyRates &t = y.packets.first();
        QStringList rows;
        for (const CNBRate &r : t.rates)
            rows << QStringLiteral("%1=%2x%3").arg(r.code).arg(r.amount).arg(r.rate.toString());
        // Rates are listed in heading column order, e.g. "EUR=1x25.285,JPY=100x15.012".
        QCOMPARE(t.rateDate + QLatin1Char(':') + rows.join(QLatin1Char(',')), expected);
        // Strict ascending order also rules out duplicate days in the output.
        for (qsizetype i = 1; i < y.packets.size(); ++i)
            QVERIFY(y.packets[i - 1].rateDate < y.packets[i].rateDate);
    }

    // Each data line is read with the heading above it: the second day takes USD and EUR in that
    // order, and JPY drops out.
    void yearColumnsChangeMidYear()
    {
        const QByteArray body = yearText({"Datum|1 EUR|100 JPY", "02.01.2024|25,285|15,012",
                                          "Datum|1 USD|1 EUR", "03.01.2024|22,1|25,4"});
        const CNBYearRates y = CNBAnnualRateParser::parse(body, 2024, readAt);
        QCOMPARE(y.packets.size(), 2);
        QCOMPARE(y.packets[1].rates,
                 (QList<CNBRate>{{QStringLiteral("USD"), 1, *Decimal::parse(u"22.1")},
                                 {QStringLiteral("EUR"), 1, *Decimal::parse(u"25.4")}}));
    }

    // A heading may hold 60 currency columns; 61 are refused.
    void yearHeadingColumnCount()
    {
        QByteArrayList columns60;
        QByteArrayList rates60;
        for (int i = 0; i < 61; ++i) {
            // Generates distinct valid codes AAX, ABX, … from i: i/26 picks the first letter and
            // i%26 the second, so 61 columns stay three upper-case letters each.
            columns60 << QByteArray("1 ") + char('A' + i / 26) + char('A' + i % 26) + 'X';
            rates60 << "1,5";
        }
        auto file = [&](int n) {
            return yearText({"Datum|" + columns60.mid(0, n).join('|'), "02.01.2024|" + rates60.mid(0, n).join('|')});
        };
        // file(n) takes the first n columns and n matching rates, so both counts grow together.
        QCOMPARE(CNBAnnualRateParser::parse(file(60), 2024, readAt).packets.first().rates.size(), 60);
        QVERIFY(caught<CNBError>([&] { CNBAnnualRateParser::parse(file(61), 2024, readAt); }));
    }

    // Builds one line for each Prague day of 2024, starting on 1 January and stepping a calendar
    // day at a time.
    void yearDayCount()
    {
        // 366 data lines pass the count (a leap year has them all), 367 do not.
        QByteArrayList lines{"Datum|1 EUR"};
        Instant d = cnbTicketsDay("2024-01-01");
        for (int i = 0; i < 366; ++i, d = PragueCalendar::addingDays(d, 1)) {
            const auto f = PragueCalendar::fields(d);
            // Day and month are zero-padded to two digits to satisfy the strict dd.MM.yyyy
            // reading.
            lines << QStringLiteral("%1.%2.%3|25,1").arg(f.day, 2, 10, QLatin1Char('0')).arg(f.month, 2, 10, QLatin1Char('0')).arg(f.year).toLatin1();
        }
        // The read day is set to 1 January 2025 so no day of 2024 counts as after the read day.
        const Instant lateRead = cnbTicketsDay("2025-01-01");
        QCOMPARE(CNBAnnualRateParser::parse(yearText(lines), 2024, lateRead).packets.size(), 366);
        // The 367th line repeats 1 January and the file is expected to be refused.
        lines << "01.01.2024|25,1";
        QVERIFY(caught<CNBError>([&] { CNBAnnualRateParser::parse(yearText(lines), 2024, lateRead); }));
    }

    // The annual limit is inclusive: a body of exactly maxBytes parses, one more byte is refused.
    void yearSizeLimitIsCheckedBeforeDecoding()
    {
        const QByteArray valid = yearText({"Datum|1 EUR", "02.01.2024|25,1"});
        // Blank lines are ignored, so padding with newlines keeps the file valid.
        const QByteArray exact = valid + QByteArray(CNBAnnualRateParser::maxBytes - valid.size(), '\n');
        // Padding brings the body to exactly maxBytes bytes.
        QCOMPARE(CNBAnnualRateParser::parse(exact, 2024, readAt).packets.size(), 1);
        QVERIFY(caught<CNBError>([&] { CNBAnnualRateParser::parse(exact + '\n', 2024, readAt); }));
    }

    // Each row names one change made to a parsed record before validate() runs, and whether the
    // record must still pass.
    void validateRecord_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("valid");
        QTest::newRow("consistent") << 0 << true;
        QTest::newRow("year 1990") << 1 << false;
        QTest::newRow("year 2101") << 2 << false;
        QTest::newRow("fetchedAt differs by a fraction of a second") << 3 << false;
        QTest::newRow("requestedDate differs") << 4 << false;
        QTest::newRow("amount 0") << 5 << false;
        QTest::newRow("rate NaN") << 6 << false;
        QTest::newRow("no tickets") << 7 << false;
        QTest::newRow("two tickets of one day") << 8 << false;
    }

    // Parses a two-day record for 2024 and applies one change; validate() must throw CNBError for
    // every row except "consistent".
    void validateRecord()
    {
        QFETCH(int, change);
        QFETCH(bool, valid);
        CNBYearRates y = CNBAnnualRateParser::parse(yearText({"Datum|1 EUR", "02.01.2024|25,1", "03.01.2024|25,2"}),
                                                    2024, readAt);
        switch (change) {
        case 1: y.year = 1990; break;
        case 2: y.year = 2101; break;
        // A quarter second is enough to break the rule that all days share one fetchedAt.
        case 3: y.packets[1].fetchedAt = readAt.addingSeconds(0.25); break;
        // The second day's requested key no longer equals its rate day (2024-01-03).
        case 4: y.packets[1].requestedDate = QStringLiteral("2024-01-04"); break;
        case 5: y.packets[0].rates[0].amount = 0; break;
        case 6: y.packets[0].rates[0].rate = Decimal::nan(); break;
        case 7: y.packets.clear(); break;
        // Copying day one over day two leaves two records of the same day.
        case 8: y.packets[1] = y.packets[0]; break;
        default: break;
        }
        const auto error = caught<CNBError>([&] { y.validate(); });
        QCOMPARE(!error, valid);
    }

    // A full parsed year and one of its days must come back equal after toJson and fromJson.
    void recordsRoundTripThroughJson()
    {
        const CNBYearRates y = CNBAnnualRateParser::parse(fixture(QStringLiteral("rok_2018.txt")), 2018, readAt);
        QCOMPARE(CNBYearRates::fromJson(y.toJson()), std::optional(y));
        QCOMPARE(CNBDailyRates::fromJson(y.packets.first().toJson()), std::optional(y.packets.first()));
    }
};

QTEST_GUILESS_MAIN(CnbTicketsTest)
#include "tst_cnb_tickets.moc"
