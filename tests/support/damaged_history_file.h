#pragma once

#include "support/history_test_data.h"

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

namespace zorvik::testdata {

// 1 300 movements: enough for the account index to span several leaf pages.
inline void fillForIndexDamage(const QString &path)
{
    QList<VurTransaction> movements;
    for (int i = 0; i < 1300; ++i)
        movements << movement(QString::number(i), "-1");
    VurHistoryStore store(false, path);
    store.upsert(statement(movements), Instant(0), std::nullopt);
}

// One leaf page of the movements' account index replaced by its neighbour: the b-tree
// still looks sound to quick_check, but reads by account would skip and repeat rows.
// Returns the damaged file's bytes; empty when the damage could not be made.
inline QByteArray damageAccountIndex(const QString &path)
{
    bool ok = true;
    const auto withRawFile = [&path, &ok](const std::function<void(QSqlQuery &)> &body) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            ok = ok && db.open();
            QSqlQuery q(db);
            body(q);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    };
    QList<int> leaves;
    int pageSize = 0;
    withRawFile([&](QSqlQuery &q) {
        ok = ok && q.exec(QStringLiteral("SELECT pageno, pgsize FROM dbstat WHERE name = 'BankTransactionByAccountKey'"
                                         " AND pagetype = 'leaf' ORDER BY pageno"));
        while (q.next()) {
            leaves << q.value(0).toInt();
            pageSize = q.value(1).toInt();
        }
    });
    if (!ok || leaves.size() < 3)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    QByteArray bytes = file.readAll();
    const qsizetype target = qsizetype(leaves[1] - 1) * pageSize;
    const qsizetype neighbour = qsizetype(leaves[2] - 1) * pageSize;
    bytes.replace(target, pageSize, bytes.mid(neighbour, pageSize));
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    withRawFile([&](QSqlQuery &q) {
        ok = ok && q.exec(QStringLiteral("PRAGMA quick_check")) && q.next()
             && q.value(0).toString() == QStringLiteral("ok");
    });
    return ok ? bytes : QByteArray();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace zorvik::testdata
