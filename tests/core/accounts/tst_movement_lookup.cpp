#include "core/accounts/vur_sync_service.h"
#include "support/sync_service_fixture.h"
#include "support/vur_sync_service_tester.h"
#include "support/worker_hold.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <vector>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// The service's id index as a whole read would make it from the published list.
bool indexIsCurrent(const VurSyncService &service)
{
    MovementIDIndex fresh;
    fresh.rebuild(service.transactions());
    return service.movementIDIndex() == fresh;
}

VurStatement statementAdding(const QString &id, const char *currency)
{
    VurStatement s;
    s.account.accountID = QStringLiteral("2900123456");
    s.account.bankID = QStringLiteral("2010");
    s.account.currency = QStringLiteral("CZK");
    s.account.closingBalance = Decimal::fromInt(1000);
    VurTransaction added = movement(id, "-5");
    added.currency = QString::fromLatin1(currency);
    s.transactions.append(added);
    return s;
}

} // namespace

// Movements found by id through the service: the index of a whole read is made on a worker,
// answered at once when asked for earlier, and follows each change.
class MovementLookupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void madeOnAWorkerThenFollowsChanges()
    {
        const quint64 walks = MovementIDIndex::walks();
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        waitForWorkers();
        QVERIFY(indexIsCurrent(*service));
        VurSyncServiceTester::store(*service, statementAdding(QStringLiteral("9"), "EUR"), now);
        QCOMPARE(service->movement(QStringLiteral("9"))->currency, QStringLiteral("EUR"));
        QVERIFY(!service->movement(QStringLiteral("10")));
        QCOMPARE(service->movementCurrencies(), (QStringList{QStringLiteral("CZK"), QStringLiteral("EUR")}));
        QVERIFY(indexIsCurrent(*service));
        // The store's list is in stored order: every movement is found without a walk.
        QCOMPARE(MovementIDIndex::walks(), walks);
    }

    // Asked for while the worker's run still waits for a thread: that very run answers (run in
    // the call) and lands while every worker is still held; no second index is made beside it.
    void askedWhileTheWorkerMakesItTakesThatRun()
    {
        RealStoreServiceFixture f;
        PoolHold holds;
        const auto service = f.makeService(); // a whole read: its index queued behind the held runs
        QSignalSpy made(service.get(), &VurSyncService::movementIDIndexMade);
        QVERIFY(!service->movementCurrenciesIfMade());
        QVERIFY(service->movement(QStringLiteral("2")));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(made.count(), 1);
        QCOMPARE(service->movementCurrenciesIfMade(), std::optional(QStringList{QStringLiteral("CZK")}));
        QVERIFY(indexIsCurrent(*service));
    }

    void movementsBetweenDates_data()
    {
        QTest::addColumn<double>("fromDays"); // days before now
        QTest::addColumn<double>("toDays");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both ends on movements") << 2.0 << 1.0 << QStringList{"1", "2"};
        QTest::newRow("between movements") << 2.5 << 1.5 << QStringList{"2"};
        QTest::newRow("ahead of them all") << -2.0 << -1.0 << QStringList{};
        QTest::newRow("all of them") << 10.0 << 0.0 << QStringList{"1", "2", "3"};
        QTest::newRow("an empty span") << 1.0 << 2.0 << QStringList{};
    }

    void movementsBetweenDates()
    {
        QFETCH(double, fromDays);
        QFETCH(double, toDays);
        QFETCH(QStringList, expected);
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        QStringList found;
        for (const VurTransaction &movement :
             service->movementsBetween(now.addingSeconds(-86400.0 * fromDays), now.addingSeconds(-86400.0 * toDays)))
            found.append(movement.id);
        QCOMPARE(found, expected);
    }

    // A change while the worker has not started: the index of the changed list answers, and
    // the late index of the list before is never used.
    void askedBeforeTheWorkerIsDone()
    {
        RealStoreServiceFixture f;
        const auto service = f.makeService();
        waitForWorkers();
        // Every thread of the pool held.
        PoolHold holds;

        service->activateAccount(); // a whole read: the index is queued behind the held runs
        VurSyncServiceTester::store(*service, statementAdding(QStringLiteral("8"), "USD"), now);
        QVERIFY(service->movement(QStringLiteral("8")));
        QVERIFY(indexIsCurrent(*service));
        holds.letGo();
        waitForWorkers();
        VurSyncServiceTester::store(*service, statementAdding(QStringLiteral("7"), "CZK"), now);
        QVERIFY(indexIsCurrent(*service));
        QVERIFY(service->movement(QStringLiteral("7")));
    }
};

QTEST_GUILESS_MAIN(MovementLookupTest)
#include "tst_movement_lookup.moc"
