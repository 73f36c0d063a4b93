/*
 * Writes a MonthlyReport as semicolon-separated UTF-8 CSV with CRLF line ends. data builds fixed
 * rows of 15 cells in this order: information, per-currency totals, category totals, services,
 * then each movement. Every row is stamped with the interval's first and last day. csvLine quotes
 * each cell except the numeric columns. quote masks token-shaped runs and guards cells a
 * spreadsheet could read as formulas, and number writes decimals with a comma.
 */
#include "core/reports/monthly_report_csv.h"

#include "core/bank/vur_dates.h"
#include "core/categories/movement_allocation.h"
#include "core/reports/monthly_report.h"
#include "foundation/decimal.h"
#include "foundation/text_rules.h"

#include <QStringList>
#include <array>

namespace zorvik {

namespace {

// Must equal the number of CsvColumn entries and of header texts, since rows are fixed arrays
// indexed by the enum.
constexpr int csvCellCount = 15;
// Columns 7 to 11 (Příjmy, Výdaje, Převody, Rozdíl / částka, Počet) stay bare.
constexpr int firstBareColumn = 6;
constexpr int lastBareColumn = 10;

enum CsvColumn {
    sectionCell, fromCell, throughCell, currencyCell, itemCell, categoryCell, incomeCell, expenseCell, transferCell,
    differenceCell, countCell, statusCell, dateCell, idCell, splitCell
};

using CsvRow = std::array<QString, csvCellCount>;

const std::array<QString, csvCellCount> csvHeader{
    QStringLiteral("Sekce"),   QStringLiteral("Od"),     QStringLiteral("Do"),     QStringLiteral("Měna"),
    QStringLiteral("Položka"), QStringLiteral("Kategorie"), QStringLiteral("Příjmy"), QStringLiteral("Výdaje"),
    QStringLiteral("Převody"), QStringLiteral("Rozdíl / částka"), QStringLiteral("Počet"), QStringLiteral("Stav"),
    QStringLiteral("Datum"),   QStringLiteral("Vur ID"), QStringLiteral("Rozdělení")};

// The first character after trimmedText decides. An empty result is never treated as a formula.
bool startsWithFormula(const QString &text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@';
}

QString csvLine(const CsvRow &row, bool header)
{
    QStringList cells;
    cells.reserve(csvCellCount);
    for (int column = 0; column < csvCellCount; ++column) {
        // Numeric cells go bare so spreadsheets read them as numbers; quoting would prefix a
        // negative value such as -120,5 with an apostrophe and turn it into text. Header cells are
        // always quoted.
        const bool bare = !header && column >= firstBareColumn && column <= lastBareColumn;
        cells.append(bare ? row[size_t(column)] : MonthlyReportCSV::quote(row[size_t(column)]));
    }
    return cells.join(QLatin1Char(';'));
}

} // namespace

QString MonthlyReportCSV::number(const Decimal &value)
{
    // Any point in Decimal's text becomes a comma.
    return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString MonthlyReportCSV::quote(const QString &text)
{
    // Masks token-shaped runs before quoting; quoteUnmasked skips the masking.
    return quoteUnmasked(replacingTokenRuns(text));
}

QString MonthlyReportCSV::quoteUnmasked(const QString &text)
{
    QString cell = text;
    // A cell that looks like a formula, or starts with a tab or line break, gets a leading
    // apostrophe, so "=1+1" is written as "'=1+1".
    if (startsWithFormula(cell))
        cell.prepend(QLatin1Char('\''));
    if (cell.startsWith(QLatin1Char('\t')) || cell.startsWith(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('\n')))
        cell.prepend(QLatin1Char('\''));
    // Doubling inner quotes and wrapping the cell keeps semicolons and line breaks inside one
    // cell.
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QByteArray MonthlyReportCSV::data(const MonthlyReport &report)
{
    const QString from = VurDates::string(report.interval.start);
    const QString through = VurDates::string(report.interval.end.addingSeconds(-1));
    QList<CsvRow> rows;
    // Each returned reference must be filled before the next call, since emplace_back can
    // reallocate the list and invalidate earlier references.
    const auto row = [&](const QString &section) -> CsvRow & {
        CsvRow &added = rows.emplace_back();
        added[sectionCell] = section;
        added[fromCell] = from;
        added[throughCell] = through;
        return added;
    };

    const QString information = QStringLiteral("Informace");
    {
        CsvRow &r = row(information);
        r[itemCell] = report.accountLabel;
        r[statusCell] = report.coverageMessage;
    }
    // The running-month note goes between the account row and the fixed note, only for a partial
    // report.
    if (report.isPartial)
        row(information)[itemCell] = QStringLiteral("Rozpracovaný měsíc - pouze dosud uložené pohyby, včetně dneška.");
    row(information)[itemCell] = QStringLiteral(
        "Měny se nepřepočítávají. Převody jsou mimo příjmy a výdaje. Podklad z místních dat, nikoli daňové přiznání.");

    for (const MovementResultsSummary &total : report.totals) {
        CsvRow &r = row(QStringLiteral("Souhrn"));
        r[currencyCell] = total.currency;
        r[itemCell] = QStringLiteral("Celkem");
        r[incomeCell] = number(total.income);
        r[expenseCell] = number(total.expenses);
        r[transferCell] = number(total.transfers);
        // The difference leaves transfers out.
        r[differenceCell] = number(total.income - total.expenses);
    }
    for (const MonthlyReport::CategoryTotal &total : report.categories) {
        CsvRow &r = row(QStringLiteral("Kategorie"));
        const bool income = total.kind == CategoryKind::income;
        r[currencyCell] = total.currency;
        r[itemCell] = income ? QStringLiteral("Příjmy") : QStringLiteral("Výdaje");
        r[categoryCell] = total.name;
        // A category total fills only the column of its kind.
        r[income ? incomeCell : expenseCell] = number(total.amount);
        r[countCell] = QString::number(total.count);
    }
    for (const MonthlyReport::PaidService &service : report.services) {
        CsvRow &r = row(QStringLiteral("Předplatné"));
        r[currencyCell] = service.currency;
        r[itemCell] = service.title;
        r[expenseCell] = number(service.paid);
        r[countCell] = QString::number(service.count);
        r[statusCell] = service.status + QStringLiteral(" (aktuální stav)");
    }
    for (const VurTransaction &t : report.transactions) {
        CsvRow &r = row(QStringLiteral("Pohyb"));
        r[currencyCell] = t.currency;
        r[itemCell] = t.title();
        r[categoryCell] = MovementAllocation::categoryLabel(t, report.categoryNames);
        // Transfers are tested first, so they show only in the transfer column with status Převod,
        // whatever their sign. A zero amount fills neither income nor expenses, while the
        // difference always carries the signed amount.
        if (report.transferIDs.contains(t.id)) {
            r[transferCell] = number(t.amount.abs());
            r[statusCell] = QStringLiteral("Převod");
        } else if (t.amount.signum() > 0) {
            r[incomeCell] = number(t.amount);
        } else if (t.amount.isNegative()) {
            r[expenseCell] = number(t.amount.abs());
        }
        r[differenceCell] = number(t.amount);
        r[countCell] = QStringLiteral("1");
        r[dateCell] = VurDates::string(t.date);
        r[idCell] = t.id;
        r[splitCell] = MovementAllocation::allocationDescription(t, report.categoryNames);
    }

    QString text;
    CsvRow header;
    std::copy(csvHeader.begin(), csvHeader.end(), header.begin());
    text += csvLine(header, true) + QStringLiteral("\r\n");
    for (const CsvRow &r : rows)
        text += csvLine(r, false) + QStringLiteral("\r\n");
    // The byte order mark as bytes: Qt's converters treat a leading U+FEFF as a mark to drop.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace zorvik
