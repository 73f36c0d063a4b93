/*
 * Tests AccountantPackage::files, which turns a monthly report, a notes backup and PDF bytes into
 * the entries of a stored ZIP. Each test builds the May report from report() and adds notes and
 * document bytes keyed by digest. It then reads entries back by path and parses the CSV tables
 * with table(). The five fixed files come first in a set order, followed by one doklady/ entry per
 * distinct document content of the month. Failures come out as error kinds through thrownKind:
 * StoredZIP size limits, and MovementNotesError from the notes check.
 */
#include "core/bank/vur_account.h"
#include "core/notes/notes_test_data.h"
#include "core/reports/accountant_package.h"
#include "core/reports/monthly_report.h"
#include "core/reports/monthly_report_csv.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "report_test_data.h"
#include "support/caught.h"
#include "support/csv_reader.h"
#include "zip_reader.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;
using notestest::documentFor;
using notestest::receipt;
using test::CsvRecord;

namespace {

// One fixed instant, so coverage and "now" checks give the same result on every run.
const Instant now = pragueAt(QStringLiteral("2026-06-14 10:00"));
const ReserveMonth may(pragueDay(QStringLiteral("2026-05-01")));
// Copied into report.pdf byte for byte, as monthWithoutNotes checks.
const QByteArray pdf("%PDF-1.4 stand-in");
// The order in which the package must list its fixed files; document entries follow them.
const QStringList fixedPaths{QStringLiteral("CTI-ME.txt"), QStringLiteral("pohyby.csv"), QStringLiteral("report.pdf"),
                             QStringLiteral("doklady.csv"), QStringLiteral("poznamky.csv")};

// Movements 1 to 3 in May; movement 9 is in June, outside the report.
MonthlyReport report()
{
    // Coverage from 1 January to 14 June holds the whole of May, and the empty list passes no
    // subscription entries.
    return MonthlyReport::make(may, QStringLiteral("Firma"),
                               {movement("1", "-100", "2026-05-02"), movement("2", "-200", "2026-05-03"),
                                movement("3", "500", "2026-05-04"), movement("9", "-1", "2026-06-02")},
                               categories(), {}, scope, TransferExclusionSet({ownIBAN}, std::nullopt),
                               VurDateRange(pragueDay("2026-01-01"), pragueDay("2026-06-14")), std::nullopt, now);
}

// A miss returns an entry named "<missing>" with empty data, so looking up an absent file fails
// the comparison instead of breaking the test.
StoredZIP::Entry entry(const QList<StoredZIP::Entry> &entries, const QString &path)
{
    for (const StoredZIP::Entry &e : entries) {
        if (e.path == path)
            return e;
    }
    return {QStringLiteral("<missing>"), {}};
}

QStringList paths(const QList<StoredZIP::Entry> &entries)
{
    QStringList out;
    for (const StoredZIP::Entry &e : entries)
        out.append(e.path);
    return out;
}

// A table read back: BOM, then well-formed CSV with every cell quoted; texts only.
QList<QStringList> table(const QByteArray &bytes)
{
    // A missing BOM or unreadable CSV becomes one marker row, and an unquoted cell gets a "<bare>"
    // prefix, so each of these fails a comparison against plain text rows.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {{QStringLiteral("<no BOM>")}};
    const auto records = test::readCsv(QString::fromUtf8(bytes.mid(3)));
    if (!records)
        return {{QStringLiteral("<not CSV>")}};
    QList<QStringList> out;
    for (const CsvRecord &record : *records) {
        QStringList row;
        for (const test::CsvCell &cell : record)
            row.append(cell.quoted ? cell.text : QStringLiteral("<bare>") + cell.text);
        out.append(row);
    }
    return out;
}

MovementNote noteWith(const QString &text, const QStringList &tags = {}, const QList<MovementDocument> &documents = {})
{
    MovementNote note;
    note.text = text;
    note.tags = tags;
    note.documents = documents;
    return note;
}

// Returns the kind of Error thrown while building the package; the limits test compares it with
// std::nullopt where nothing should be thrown.
template <typename Error>
auto thrownKind(const MonthlyReport &r, const MovementNotesBackup &notes)
{
    return caughtKind<Error>([&] { AccountantPackage::files(r, notes, pdf); });
}

} // namespace

// QTest runs each private slot as a test; a slot with a _data twin runs once per row of that
// table.
class AccountantPackageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without notes: exactly the five files, the tables hold no document and no note.
    void monthWithoutNotes()
    {
        const MonthlyReport r = report();
        const QList<StoredZIP::Entry> entries = AccountantPackage::files(r, {}, pdf);
        QCOMPARE(paths(entries), fixedPaths);
        // pohyby.csv is exactly the CSV that MonthlyReportCSV makes from the same report.
        QCOMPARE(entry(entries, QStringLiteral("pohyby.csv")).data, MonthlyReportCSV::data(r));
        QCOMPARE(entry(entries, QStringLiteral("report.pdf")).data, pdf);
        // Header only: with no notes there is no document row.
        QCOMPARE(table(entry(entries, QStringLiteral("doklady.csv")).data),
                 (QList<QStringList>{{"Vur ID", "Datum platby", "Původní název dokladu", "Soubor v balíčku",
                                      "SHA-256"}}));
        // One row per May movement and none for movement 9; without a note, each row reads "Bez
        // dokladu".
        QCOMPARE(table(entry(entries, QStringLiteral("poznamky.csv")).data),
                 (QList<QStringList>{{"Vur ID", "Poznámka", "Štítky", "Stav dokladu"},
                                     {"1", "", "", "Bez dokladu"},
                                     {"2", "", "", "Bez dokladu"},
                                     {"3", "", "", "Bez dokladu"}}));
        // Every line ends in CR LF, the last one too.
        QVERIFY(entry(entries, QStringLiteral("poznamky.csv")).data.endsWith("\"Bez dokladu\"\r\n"));
    }

    void readMeText()
    {
        const MonthlyReport r = report();
        const QByteArray text = entry(AccountantPackage::files(r, {}, pdf), QStringLiteral("CTI-ME.txt")).data;
        // The first line spans the report month, 1. 5. to 31. 5. 2026; the report's coverage
        // message is taken as it stands for the second line.
        const QString expected =
            "Zorvik · podklady za 1. 5. 2026 - 31. 5. 2026\n" + r.coverageMessage
            + "\npohyby.csv: měsíční souhrny a bankovní pohyby. Částky jsou v původních měnách."
              "\nreport.pdf: přehled měsíce."
              "\ndoklady.csv: vazba dokladů na Vur ID, původní názvy a kontrolní otisky."
              "\npoznamky.csv: vlastní poznámky, štítky a stav přiložení dokladu."
              "\ndoklady/: místní kopie dokladů, každá jednou i při použití u více plateb."
              "\nBankovní pohyb je v sekci Pohyb jednou; jeho rozdělení je v samostatném sloupci."
              "\nBalíček obsahuje finanční údaje a vlastní poznámky. ZIP není šifrovaný."
              "\nUložené podklady samy nepotvrzují úplnost výpisu ani daňovou uznatelnost výdajů.";
        QCOMPARE(text, expected.toUtf8()); // no byte order mark, no final line break
    }

    // A receipt on two movements is listed twice and packed once; documents follow the
    // fixed files in the order of their names, whatever the order of the movements.
    void documentsOncePerContent()
    {
        // Two different contents, so two different digests.
        const QByteArray shared = receipt(1);
        const QByteArray other = receipt(2);
        const MovementDocument a = documentFor(shared, QStringLiteral("účtenka.png"));
        const MovementDocument b = documentFor(other, QStringLiteral("faktura.png"));
        MovementNotesBackup notes;
        // With this flag false, the notes check reports the documents as missing, as the
        // "excluded" case below expects.
        notes.includesDocuments = true;
        // The larger digest is met first, so only a sort puts the smaller one first.
        const MovementDocument &high = a.digest > b.digest ? a : b;
        const MovementDocument &low = a.digest > b.digest ? b : a;
        notes.records.insert(QStringLiteral("1"),
                             noteWith(QStringLiteral("oběd"), {QStringLiteral("práce")}, {high, low}));
        // Movement 3 reuses the content of a under another name, so both rows point to the same
        // packed file.
        notes.records.insert(QStringLiteral("3"), noteWith(QString(), {}, {documentFor(shared, QStringLiteral("kopie.png"))}));
        // Bytes are kept once per digest, however many notes point at them.
        notes.documents.insert(a.digest, shared);
        notes.documents.insert(b.digest, other);

        const QList<StoredZIP::Entry> entries = AccountantPackage::files(report(), notes, pdf);
        const QString fileA = QStringLiteral("doklady/") + a.digest + QStringLiteral(".png");
        const QString fileB = QStringLiteral("doklady/") + b.digest + QStringLiteral(".png");
        const auto packed = [](const MovementDocument &d) { return QStringLiteral("doklady/") + d.fileName(); };
        // Two packed documents for three document rows; packed names start with the digest, so the
        // smaller digest comes first.
        QCOMPARE(paths(entries), fixedPaths + QStringList({packed(low), packed(high)}));
        QCOMPARE(entry(entries, fileA).data, shared);
        QCOMPARE(entry(entries, fileB).data, other);

        // Rows keep the order of the notes and of the documents within a note, high before low,
        // unlike the archive entries; column three keeps the original name and column four the
        // packed path.
        QCOMPARE(table(entry(entries, QStringLiteral("doklady.csv")).data).mid(1),
                 (QList<QStringList>{{"1", "2026-05-02", high.name, packed(high), high.digest},
                                     {"1", "2026-05-02", low.name, packed(low), low.digest},
                                     {"3", "2026-05-04", "kopie.png", fileA, a.digest}}));
        // Movement 3 has a document but no text, which still makes it "S dokladem".
        QCOMPARE(table(entry(entries, QStringLiteral("poznamky.csv")).data).mid(1),
                 (QList<QStringList>{{"1", "oběd", "práce", "S dokladem"},
                                     {"2", "", "", "Bez dokladu"},
                                     {"3", "", "", "S dokladem"}}));

        // The whole package as an archive that a standard reader accepts.
        TempFolder folder;
        const QByteArray archive = StoredZIP::data(entries);
        // The listed names must keep the entry order, and an extracted table must match its
        // entry's bytes.
        QVERIFY(ziptest::passesUnzipTest(folder, archive));
        QCOMPARE(ziptest::listedNames(folder, archive), paths(entries));
        QCOMPARE(ziptest::extracted(folder, archive, QStringLiteral("doklady.csv")),
                 entry(entries, QStringLiteral("doklady.csv")).data);
    }

    // Notes and bytes of other months stay out and do not fail the check.
    void otherMonthsLeftOut()
    {
        const QByteArray june = receipt(3);
        // No name is given; only the digest matters here.
        const MovementDocument d = documentFor(june);
        MovementNotesBackup notes;
        notes.includesDocuments = true;
        notes.records.insert(QStringLiteral("2"), noteWith(QStringLiteral("květen")));
        // Movement 9 is in June, so its note and document are skipped even though its bytes are
        // present.
        notes.records.insert(QStringLiteral("9"), noteWith(QStringLiteral("červen"), {}, {d}));
        notes.documents.insert(d.digest, june);
        const QList<StoredZIP::Entry> entries = AccountantPackage::files(report(), notes, pdf);
        QCOMPARE(paths(entries), fixedPaths);
        const QList<QStringList> rows = table(entry(entries, QStringLiteral("poznamky.csv")).data);
        // Header plus movements 1 to 3; row 2 is movement 2, carrying its May note.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(2), (QStringList{"2", "květen", "", "Bez dokladu"}));
        // Only the header: the June document gives no row.
        QCOMPARE(table(entry(entries, QStringLiteral("doklady.csv")).data).size(), 1);
    }

    // Cells are masked and guarded, except the digest columns, which must stay whole. Valid
    // notes hold no token, so a token-shaped movement id shows the mask.
    void cellsMaskedAndGuarded()
    {
        // Sixty-four equal characters form a token-shaped id; the movement built with it is dated
        // 20 May, after movements 1 to 3, and is read back as row 4.
        const QString tokenID(64, u'7');
        const QByteArray bytes = receipt(1);
        const MovementDocument d = documentFor(bytes, QStringLiteral("+sken.png"));
        MonthlyReport r = report();
        r.transactions.append(TransactionBuilder(tokenID).amount("-5").date(pragueDay("2026-05-20")));
        MovementNotesBackup notes;
        notes.includesDocuments = true;
        notes.records.insert(QStringLiteral("1"), noteWith(QStringLiteral("@home"), {QStringLiteral("=1+1")}, {d}));
        notes.records.insert(QStringLiteral("2"), noteWith(QStringLiteral(" =HYPERLINK(\"x\")")));
        notes.documents.insert(d.digest, bytes);
        const QList<StoredZIP::Entry> entries = AccountantPackage::files(r, notes, pdf);

        const QList<QStringList> documents = table(entry(entries, QStringLiteral("doklady.csv")).data);
        // A leading + gets an apostrophe, while the packed path and digest in columns four and
        // five keep their text.
        QCOMPARE(documents.at(1).at(2), QStringLiteral("'+sken.png"));
        QCOMPARE(documents.at(1).at(3), QStringLiteral("doklady/") + d.digest + QStringLiteral(".png"));
        QCOMPARE(documents.at(1).at(4), d.digest);
        const QList<QStringList> noteRows = table(entry(entries, QStringLiteral("poznamky.csv")).data);
        QCOMPARE(noteRows.at(1).at(1), QStringLiteral("'@home"));
        QCOMPARE(noteRows.at(1).at(2), QStringLiteral("'=1+1"));
        // A space before = is guarded as well, with the apostrophe placed in front of the space.
        QCOMPARE(noteRows.at(2).at(1), QStringLiteral("' =HYPERLINK(\"x\")"));
        // In the raw bytes the cell is quoted and its inner quotes are doubled.
        QVERIFY(entry(entries, QStringLiteral("poznamky.csv")).data.contains("\"' =HYPERLINK(\"\"x\"\")\""));
        QCOMPARE(noteRows.at(4), (QStringList{"***TOKEN***", "", "", "Bez dokladu"}));
    }

    // The limits count movements and the UTF-8 bytes of their titles (two bytes for "ž").
    void limits_data()
    {
        QTest::addColumn<int>("movements");
        QTest::addColumn<qint64>("titleBytes");
        QTest::addColumn<bool>("accepted");
        // 10 000 is the largest accepted count; one more gives tooLarge.
        QTest::newRow("10 000 movements") << 10'000 << qint64(0) << true;
        QTest::newRow("10 001 movements") << 10'001 << qint64(0) << false;
        // Eight movements share maxTitleBytes, once exactly and once with one byte over.
        QTest::newRow("16 MiB of titles") << 8 << AccountantPackage::maxTitleBytes << true;
        QTest::newRow("one byte more") << 8 << AccountantPackage::maxTitleBytes + 1 << false;
    }

    void limits()
    {
        QFETCH(int, movements);
        QFETCH(qint64, titleBytes);
        QFETCH(bool, accepted);
        MonthlyReport r = report();
        // Only the generated movements remain, so the counts in the rows are exact.
        r.transactions.clear();
        for (int i = 0; i < movements; ++i)
            r.transactions.append(TransactionBuilder(QString::number(i)).amount("-1").counterpart(QStringLiteral("x")));
        if (titleBytes > 0) {
            // Each title of "ž"s; the last one takes the odd byte as an "a".
            const qint64 each = titleBytes / movements;
            for (VurTransaction &t : r.transactions)
                t.counterpart = QString(each / 2, u'ž');
            r.transactions.last().counterpart = QString(each / 2, u'ž') + QString(titleBytes - each * movements, u'a');
        }
        const auto error = thrownKind<StoredZIP::Error>(r, {});
        // Only tooLarge may come out of a refused package; an accepted one throws nothing.
        QCOMPARE(error, accepted ? std::nullopt : std::optional(StoredZIP::Error::Kind::tooLarge));
    }

    // The notes check of the month's part passes its error on unchanged.
    void notesCheckedWithContents_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("bytes missing") << QStringLiteral("missing");
        QTest::newRow("bytes but documents not included") << QStringLiteral("excluded");
        QTest::newRow("bytes of another content") << QStringLiteral("swapped");
        QTest::newRow("note too long") << QStringLiteral("long");
        // Checked before any cell is written, so such a text never reaches the tables.
        QTest::newRow("token in a note") << QStringLiteral("token");
    }

    void notesCheckedWithContents()
    {
        QFETCH(QString, fault);
        const QByteArray bytes = receipt(1);
        const MovementDocument d = documentFor(bytes);
        MovementNotesBackup notes;
        // The excluded case stores the bytes but marks documents as not included.
        notes.includesDocuments = fault != QLatin1String("excluded");
        notes.records.insert(QStringLiteral("1"), noteWith(QStringLiteral("x"), {}, {d}));
        // The bytes of receipt 2 sit under the digest of receipt 1: present, but of other content.
        if (fault == QLatin1String("swapped"))
            notes.documents.insert(d.digest, receipt(2));
        else if (fault != QLatin1String("missing"))
            notes.documents.insert(d.digest, bytes);
        if (fault == QLatin1String("long"))
            notes.records.insert(QStringLiteral("2"), noteWith(QString(MovementNote::maxTextLength + 1, u'x')));
        if (fault == QLatin1String("token"))
            notes.records.insert(QStringLiteral("2"), noteWith(QStringLiteral("kód ") + QString(64, u'a')));
        const bool invalid = fault == QLatin1String("long") || fault == QLatin1String("token");
        // Only a bad note text gives invalid; every document fault, including excluded and swapped
        // bytes, gives missing.
        const auto expected = invalid ? MovementNotesError::Kind::invalid : MovementNotesError::Kind::missing;
        QCOMPARE(thrownKind<MovementNotesError>(report(), notes), expected);
    }
};

QTEST_MAIN(AccountantPackageTest)
#include "tst_accountant_package.moc"
