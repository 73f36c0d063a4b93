#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik::test {

// A small RFC 4180 reader for checking written CSV files: quoted cells with doubled
// quotes, separators and line breaks inside, records ended by CR LF. Each cell remembers
// whether it was quoted, since the files keep numbers bare. Nothing when the text is not
// well formed (a stray quote, a bare CR or LF, a missing final CR LF).
struct CsvCell {
    QString text;
    bool quoted = false;
    friend bool operator==(const CsvCell &, const CsvCell &) = default;
};
using CsvRecord = QList<CsvCell>;

inline std::optional<QList<CsvRecord>> readCsv(const QString &text, QChar separator = QLatin1Char(';'))
{
    QList<CsvRecord> records;
    CsvRecord record;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        CsvCell cell;
        if (text.at(i) == QLatin1Char('"')) {
            cell.quoted = true;
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // unterminated
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        cell.text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.text += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != separator && text.at(i) != QLatin1Char('\r')) {
                if (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\n'))
                    return std::nullopt;
                cell.text += text.at(i++);
            }
        }
        record.append(cell);
        if (i < n && text.at(i) == separator) {
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n')) {
            i += 2;
            records.append(record);
            record.clear();
            continue;
        }
        return std::nullopt; // something after a closing quote, or no CR LF at the end
    }
    if (!record.isEmpty())
        return std::nullopt;
    return records;
}

// The texts of a record's cells.
inline QStringList cellTexts(const CsvRecord &record)
{
    QStringList texts;
    for (const CsvCell &cell : record)
        texts.append(cell.text);
    return texts;
}

} // namespace zorvik::test
