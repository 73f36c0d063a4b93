#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// Rows of a SQLite store as a damaged or foreign file may hold them: any table of the
// store's schema, any value of any SQLite type in any column.
namespace zorvik::fuzz {

// Records separated by 0x1E, fields by 0x1F. The first field names the table; each
// further one fills the next column of that table's `columns`: "n" NULL, "i<integer>",
// "r<real>", "t<UTF-8 bytes as they are, valid or not>", "b<blob>". A record the schema
// refuses (a NULL in a NOT NULL column, a repeated unique value) is left out.
inline void insertRows(QSqlDatabase db, const QByteArray &input, const QHash<QString, QStringList> &columns)
{
    if (!db.transaction())
        return;
    for (const QByteArray &record : input.split('\x1e')) {
        const QList<QByteArray> fields = record.split('\x1f');
        const QString table = QString::fromUtf8(fields.first());
        const auto names = columns.constFind(table);
        if (names == columns.constEnd())
            continue;
        const qsizetype count = qMin(names->size(), fields.size() - 1);
        QStringList marks;
        QVariantList values;
        for (qsizetype i = 1; i <= count; ++i) {
            const QByteArray &field = fields[i];
            const QByteArray rest = field.mid(1);
            const char type = field.isEmpty() ? 'n' : field[0];
            // A blob cast to text keeps its bytes: the column then holds them unchecked.
            marks << (type == 't' ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?"));
            switch (type) {
            case 'i': values << QVariant(rest.toLongLong()); break;
            case 'r': values << QVariant(rest.toDouble()); break;
            case 't':
            case 'b': values << QVariant(rest); break;
            default: values << QVariant(); break;
            }
        }
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, names->mid(0, count).join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            continue;
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), values[i]);
        (void)q.exec();
    }
    db.commit();
}

} // namespace zorvik::fuzz
