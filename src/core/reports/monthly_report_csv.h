#pragma once

#include <QByteArray>
#include <QString>

namespace zorvik {

class Decimal;
struct MonthlyReport;

// One monthly report as a semicolon-separated file for spreadsheets: UTF-8 with a byte
// order mark, CR LF after every line, 15 cells on every line. Text cells are masked,
// guarded against formulas and quoted; the five number columns stay bare.
class MonthlyReportCSV {
public:
    MonthlyReportCSV() = delete;

    static QByteArray data(const MonthlyReport &report);
    // A text cell as written: tokens masked, a leading "'" before a formula, quotes doubled,
    // enclosed in double quotes.
    static QString quote(const QString &text);
    // The same without the token mask, for cells that hold digests on purpose.
    static QString quoteUnmasked(const QString &text);
    // A decimal's plain text with a decimal comma, never grouped.
    static QString number(const Decimal &value);
};

} // namespace zorvik
