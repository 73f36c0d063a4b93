#include "support/history_test_data.h"

#include "core/history/vur_history_store.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace zorvik;
using namespace zorvik::testdata;

namespace {

constexpr int repeatedMovements = 300;
const char *const childFlag = "--upsert-child";

// Round n: every repeated movement carries amount -n and message "r<n>", one new movement
// joins, the balance is n and the synchronisation time n. A mix of two rounds shows.
VurStatement roundStatement(qint64 round)
{
    const QByteArray amount = QByteArray::number(-round);
    QList<VurTransaction> movements;
    for (int i = 1; i <= repeatedMovements; ++i) {
        VurTransaction t = movement(QString::number(i), amount.constData());
        t.message = QStringLiteral("r%1").arg(round);
        movements << t;
    }
    movements << movement(QString::number(1000000 + round), "1");
    return statement(movements, account(QStringLiteral("2100123456"), QByteArray::number(round).constData()));
}

qint64 storedRound(const StoredVurHistory &h)
{
    return h.account ? h.account->closingBalance.toInt64().value_or(-1) : 0;
}

// Upserts round after round and reports each committed one on stdout, until killed.
int runChild(const QString &path)
{
    VurHistoryStore store(false, path);
    qint64 round = storedRound(store.read());
    for (;;) {
        ++round;
        store.upsert(roundStatement(round), Instant(double(round)), std::nullopt);
        std::printf("%lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}

} // namespace

class HistoryCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesOneWholeUpsert();
};

void HistoryCrashTest::killedWriterLeavesOneWholeUpsert()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u", seed);

    qint64 state = 0;
    for (int kill = 0; kill < 20; ++kill) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childFlag), path});
        QVERIFY(child.waitForStarted());
        // Start-up time varies a lot between machines: let the writer commit once, then
        // kill it at a random moment of its work.
        QVERIFY2(child.waitForReadyRead(60000), "the writer never committed");
        QByteArray output = child.readAllStandardOutput();
        QTest::qWait(int(random.bounded(0, 180)));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        output += child.readAllStandardOutput();

        qint64 reported = state;
        for (const QByteArray &line : output.split('\n')) {
            if (!line.isEmpty())
                reported = line.toLongLong();
        }

        VurHistoryStore store(false, path);
        {
            QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        }
        const StoredVurHistory h = store.read();
        const qint64 round = storedRound(h);
        // The last committed round, or the one in flight when the kill came; never older.
        QVERIFY2(round == reported || round == reported + 1,
                 qPrintable(QStringLiteral("stored %1, reported %2").arg(round).arg(reported)));
        if (round > 0) {
            QCOMPARE(h.transactions.size(), qsizetype(repeatedMovements + round));
            QCOMPARE(h.lastSuccessAt, std::optional<Instant>(Instant(double(round))));
            const QString message = QStringLiteral("r%1").arg(round);
            for (const VurTransaction &t : h.transactions) {
                if (t.id.size() < 7) {
                    QCOMPARE(t.amount, Decimal::fromInt(-round));
                    QCOMPARE(t.message, std::optional<QString>(message));
                }
            }
        }
        state = round;
    }
    QVERIFY2(state > 0, "the writer never committed");
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], childFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    HistoryCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history_crash.moc"
