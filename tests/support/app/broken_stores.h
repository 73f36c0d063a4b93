#pragma once

#include "support/app/test_app_container.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace zorvik::apptest {

inline const QString accountsFile = QStringLiteral("ZorvikAccounts/accounts.json");
inline const QString historyFile = QStringLiteral("VurHistory.sqlite");

// Replaces the history database with bytes SQLite refuses.
inline void breakHistoryStore(const TestAppContainer &app)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(app.dataPath(historyFile + suffix));
    QVERIFY(writePlainFile(app.dataPath(historyFile), QByteArray(4096, 'x')));
}

// An accounts file with its legacy work done: as a restore leaves it, without a
// legacy owner (adding the first account names one).
inline void forgetLegacyOwner(const TestAppContainer &app)
{
    QFile file(app.dataPath(accountsFile));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    static const QRegularExpression owner(QStringLiteral("\"legacyOwnerID\":\"[0-9A-F-]{36}\",?"));
    QString text = QString::fromUtf8(bytes);
    QCOMPARE(text.count(owner), 1);
    text.remove(owner);
    QVERIFY(writePlainFile(app.dataPath(accountsFile), text.toUtf8()));
}

} // namespace zorvik::apptest
