#pragma once

#include "support/app/test_app_container.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace zorvik::apptest {

inline const QString accountsFile = QStringLiteral("ZorvikAccounts/accounts.json");
inline const QString historyFile = QStringLiteral("VurHistory.sqlite");
inline const QString qrTemplatesFile = QStringLiteral("QRPayeeTemplates.sqlite");
inline const QString transfersFile = QStringLiteral("ZorvikTransfers/exclusions.json");

// Replaces the history database with bytes SQLite refuses.
inline void breakHistoryStore(const TestAppContainer &app)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(app.dataPath(historyFile + suffix));
    QVERIFY(writePlainFile(app.dataPath(historyFile), QByteArray(4096, 'x')));
}

// Before start(): the payee templates' database is bytes SQLite refuses, so the
// model runs without a store.
inline void breakQRTemplateStore(const TestAppContainer &app)
{
    QVERIFY(writePlainFile(app.dataPath(qrTemplatesFile), QByteArray(4096, 'x')));
}

// Before start(): the own-account list is not JSON, so the model runs without a store.
inline void breakTransferStore(const TestAppContainer &app)
{
    QVERIFY(QDir().mkpath(QFileInfo(app.dataPath(transfersFile)).path()));
    QVERIFY(writePlainFile(app.dataPath(transfersFile), QByteArrayLiteral("not json")));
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
