/*
 * Assembles one month's accountant archive in memory. files first applies the size limits, then
 * narrows the notes backup to the month's movements and the document bytes they reference, and
 * validates that subset. It then writes the read-me, the report CSV, the caller's PDF, two CSV
 * tables and each referenced document once under doklady/. Every check runs before the list is
 * returned, so a failure yields no partial set of entries.
 */
#include "core/reports/accountant_package.h"

#include "core/bank/vur_dates.h"
#include "core/notes/movement_notes_backup.h"
#include "core/notes/movement_notes_error.h"
#include "core/reports/monthly_report.h"
#include "core/reports/monthly_report_csv.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>

namespace zorvik {

namespace {

// This prefix is shared by the "Soubor v balíčku" column and the archive entry names, so the two
// always agree.
const QString documentFolder = QStringLiteral("doklady/");

// Cells of trusted columns keep 64-digit digests unmasked.
QByteArray csvTable(const QList<QStringList> &rows, const QSet<int> &trustedColumns)
{
    QString text;
    for (const QStringList &row : rows) {
        for (int column = 0; column < row.size(); ++column) {
            if (column > 0)
                text += u';';
            const QString &cell = row.at(column);
            // Cells are separated by semicolons and rows end in CR LF; the caller chooses which
            // columns skip masking.
            text += trustedColumns.contains(column) ? MonthlyReportCSV::quoteUnmasked(cell)
                                                    : MonthlyReportCSV::quote(cell);
        }
        text += QStringLiteral("\r\n");
    }
    // The byte order mark as bytes: Qt's converters treat a leading U+FEFF as a mark to drop.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString readMe(const MonthlyReport &report)
{
    // Starts with the month's range title and the report's coverage message, followed by the fixed
    // description of each file.
    return QStringLiteral("Zorvik · podklady za ") + MonthlyReport::rangeTitle(report.interval) + u'\n'
        + report.coverageMessage
        + QStringLiteral(
               "\npohyby.csv: měsíční souhrny a bankovní pohyby. Částky jsou v původních měnách."
               "\nreport.pdf: přehled měsíce."
               "\ndoklady.csv: vazba dokladů na Vur ID, původní názvy a kontrolní otisky."
               "\npoznamky.csv: vlastní poznámky, štítky a stav přiložení dokladu."
               "\ndoklady/: místní kopie dokladů, každá jednou i při použití u více plateb."
               "\nBankovní pohyb je v sekci Pohyb jednou; jeho rozdělení je v samostatném sloupci."
               "\nBalíček obsahuje finanční údaje a vlastní poznámky. ZIP není šifrovaný."
               "\nUložené podklady samy nepotvrzují úplnost výpisu ani daňovou uznatelnost výdajů.");
}

} // namespace

QList<StoredZIP::Entry> AccountantPackage::files(const MonthlyReport &report, const MovementNotesBackup &notes,
                                                 const QByteArray &pdf)
{
    // Both limits are checked before any other work, so an oversized month fails at once with
    // tooLarge.
    if (report.transactions.size() > maxMovements)
        throw StoredZIP::Error(StoredZIP::Error::Kind::tooLarge);
    qint64 titleBytes = 0;
    // Titles are counted as UTF-8 bytes, so "ač" counts three.
    for (const VurTransaction &t : report.transactions)
        titleBytes += t.title().toUtf8().size();
    if (titleBytes > maxTitleBytes)
        throw StoredZIP::Error(StoredZIP::Error::Kind::tooLarge);

    // Only this month's notes, and only the bytes they reference, are checked and packed.
    MovementNotesBackup month;
    month.includesDocuments = notes.includesDocuments;
    for (const VurTransaction &t : report.transactions) {
        const auto note = notes.records.constFind(t.id);
        if (note != notes.records.cend())
            month.records.insert(t.id, *note);
    }
    // std::map keeps the names sorted, so documents enter the archive in file-name order. A later
    // document with the same file name is not packed again.
    std::map<QString, MovementDocument> documentsByName; // file name → the first document met
    for (const MovementNote &note : month.records) {
        for (const MovementDocument &document : note.documents) {
            documentsByName.try_emplace(document.fileName(), document);
            // Bytes are looked up by digest, so a document shared by several notes adds its bytes
            // once.
            const auto bytes = notes.documents.constFind(document.digest);
            if (bytes != notes.documents.cend())
                month.documents.insert(document.digest, *bytes);
        }
    }
    // Only the month's subset is validated, so broken notes of other months do not stop this
    // package.
    month.validate(true);

    QList<QStringList> documentRows{{QStringLiteral("Vur ID"), QStringLiteral("Datum platby"),
                                     QStringLiteral("Původní název dokladu"), QStringLiteral("Soubor v balíčku"),
                                     QStringLiteral("SHA-256")}};
    QList<QStringList> noteRows{{QStringLiteral("Vur ID"), QStringLiteral("Poznámka"), QStringLiteral("Štítky"),
                                 QStringLiteral("Stav dokladu")}};
    for (const VurTransaction &t : report.transactions) {
        // value() gives an empty note for a movement without one, so every movement still gets a
        // note row, marked "Bez dokladu".
        const MovementNote note = month.records.value(t.id);
        for (const MovementDocument &document : note.documents) {
            // There is one row per use of a document, so a document used by several payments
            // appears on each of their rows but is stored once.
            documentRows.append({t.id, VurDates::string(t.date), document.name, documentFolder + document.fileName(),
                                 document.digest});
        }
        noteRows.append({t.id, note.text, note.tags.join(QStringLiteral(", ")),
                         note.documents.isEmpty() ? QStringLiteral("Bez dokladu") : QStringLiteral("S dokladem")});
    }

    QList<StoredZIP::Entry> entries{
        {QStringLiteral("CTI-ME.txt"), readMe(report).toUtf8()},
        {QStringLiteral("pohyby.csv"), MonthlyReportCSV::data(report)},
        {QStringLiteral("report.pdf"), pdf},
        {QStringLiteral("doklady.csv"), csvTable(documentRows, {3, 4})},
        {QStringLiteral("poznamky.csv"), csvTable(noteRows, {})},
    };
    // A listed file name whose digest has no bytes in the subset ends the whole package with
    // missing.
    for (const auto &[name, document] : documentsByName) {
        const auto bytes = month.documents.constFind(document.digest);
        if (bytes == month.documents.cend())
            throw MovementNotesError(MovementNotesError::Kind::missing);
        entries.append({documentFolder + name, *bytes});
    }
    return entries;
}

} // namespace zorvik
