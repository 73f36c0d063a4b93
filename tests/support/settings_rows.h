#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <QVariant>

namespace zorvik {

// Puts one row into a settings file past the store, as a damaged or foreign writer would.
inline void insertSettingsRow(const QString &path, const QString &key, const QString &type, const QVariant &value)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.prepare(QStringLiteral("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)")));
        q.addBindValue(key);
        q.addBindValue(type);
        q.addBindValue(value);
        QVERIFY(q.exec());
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

} // namespace zorvik
