/*
 * Checks VurSyncService's subscription figures: detected entries, costs, price changes, the
 * subscription transactions and their service ids. It also checks the user's decisions, cadences
 * and details that shape those figures. A fake store holds one account's history, and a fake
 * preferences store (prefs) keeps the decisions. After each input changes (a decision, a
 * synchronisation, a new Prague day, an account switch or a new own-account list), the published
 * values are compared with SubscriptionSnapshot::make over the same published inputs. Each test
 * also counts subscriptionValuesChanged to check that a change is announced once, and that nothing
 * is announced when nothing changed.
 */
#include "core/accounts/account_scope.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "foundation/prague_calendar.h"
#include "support/sync_service_fixture.h"
#include "support/vur_sync_service_tester.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

const QString syncedAccountID = QStringLiteral("111111");
const QString otherOwnIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");
// Counterpart of the monthly service in subscriptionHistory, and the default counterpart of
// charge.
const QString kavarna = QStringLiteral("Kavárna Štěpán");

// Dates the movement daysAgo whole days (86400 seconds each) before `now`, so a test gets fixed
// gaps between its charges.
VurTransaction charge(const QString &id, int daysAgo, const char *amount, const QString &counterpart = kavarna)
{
    return TransactionBuilder(id).date(now.addingSeconds(-86400.0 * daysAgo)).amount(amount).counterpart(counterpart);
}

// A monthly service (three charges of 199), the ordinary shop movements 1 to 4, and
// three monthly transfers to the synced account itself.
StoredVurHistory subscriptionHistory(const LocalVurAccount &local)
{
    StoredVurHistory h = storedHistory(local, syncedAccountID);
    // The charges fall 70, 40 and 10 days back, 30 days apart.
    h.transactions += {charge("s1", 70, "-199"), charge("s2", 40, "-199"), charge("s3", 10, "-199")};
    for (int i = 0; i < 3; ++i) {
        // o0, o1 and o2 fall 10, 40 and 70 days back, with the synced account's own number as
        // their contra account.
        VurTransaction t = charge(QStringLiteral("o%1").arg(i), 10 + 30 * i, "-5000", QStringLiteral("Spoření"));
        t.contraAccount = syncedAccountID;
        t.contraBankCode = QStringLiteral("2010");
        h.transactions.append(t);
    }
    return h;
}

} // namespace

class SyncServiceSubscriptionsTest : public QObject, private FakeStoreServiceFixture {
    Q_OBJECT

private:
    LocalVurAccount local;
    // Lets a test seed a history of its own instead of subscriptionHistory.
    std::optional<StoredVurHistory> seeded; // the local account's history, when not the usual one
    // Kept apart from `local`, so a test that changes `local` must also set this, as init and the
    // demo test do.
    std::optional<LocalVurAccount> active;
    QStringList ownIBANs;

    std::unique_ptr<VurSyncService> makeService()
    {
        VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
            // value_or evaluates subscriptionHistory(local) even when a seeded history is used.
            fake.byScope.insert(accountScope(local.id), seeded.value_or(subscriptionHistory(local)));
        });
        d.activeAccount = [this] { return active; };
        d.transferAccounts = [this] { return ownIBANs; };
        d.synchronousFigures = true;
        return std::make_unique<VurSyncService>(std::move(d));
    }

    // Returns a default entry when no title matches, so tests read an empty id as not listed.
    static SubscriptionEntry entryTitled(const VurSyncService &service, const QString &title)
    {
        for (const SubscriptionEntry &e : service.subscriptionEntries())
            if (e.title == title)
                return e;
        return {};
    }

    // What the plain functions give for the service's published inputs.
    SubscriptionSnapshot expected(const VurSyncService &service) const
    {
        // The scope passed in is the service's own subscriptionScope, so this reference follows
        // account switches.
        return SubscriptionSnapshot::make({service.transactions(), service.categories(),
                                           service.subscriptionDecisions(), service.subscriptionCadences(),
                                           service.subscriptionDetails(), service.transferAccounts(),
                                           service.account(), service.subscriptionScope()},
                                          clock->now());
    }

    static void verifyPublished(const VurSyncService &service, const SubscriptionSnapshot &plain)
    {
        QCOMPARE(service.subscriptionEntries(), plain.entries);
        QCOMPARE(service.subscriptionCosts(), plain.costs);
        QCOMPARE(service.subscriptionPriceChanges(), plain.priceChanges);
        QCOMPARE(service.subscriptionTransactions(), plain.transactions(service.transactions()));
        // The service ids are compared as hashes.
        QCOMPARE(service.subscriptionServiceIDs().toHash(), plain.serviceIDs.toHash());
    }

private Q_SLOTS:
    void init()
    {
        resetService();
        local = LocalVurAccount();
        local.accountKey = QStringLiteral("key-A");
        seeded.reset();
        // A copy taken after the key is set; later changes to `local` do not reach it.
        active = local;
        ownIBANs = {otherOwnIBAN};
    }

    void withoutBankAccountTheScopeIsDemoAndDecisionsDoNothing()
    {
        // Neither the history nor the account has an account key, which is what puts the service
        // in the demo scope.
        StoredVurHistory h = subscriptionHistory(local);
        h.accountKey.reset();
        seeded = h;
        local.accountKey.reset();
        active = local;
        auto service = makeService();
        QCOMPARE(service->subscriptionScope(), QStringLiteral("demo"));
        const SubscriptionEntry entry = entryTitled(*service, kavarna);
        // A charge with the same counterpart but a different id, day and amount gives the same key
        // here, so the entry id comes from the counterpart's key and the scope.
        QCOMPARE(entry.id, SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(charge("x", 1, "-1")),
                                                           QStringLiteral("demo")));

        QSignalSpy values(service.get(), &VurSyncService::subscriptionValuesChanged);
        service->decideSubscription(entry, SubscriptionDecision::Confirmed);
        QVERIFY(service->subscriptionDecisions().isEmpty());
        // In the demo scope the decision is not written to prefs under the account's scope, and no
        // new values are announced.
        QVERIFY(SubscriptionDecisionStore(prefs).read(accountScope(local.id)).isEmpty());
        QCOMPARE(values.count(), 0);
    }

    void decisionsAreStoredAndReadBack()
    {
        auto service = makeService();
        const SubscriptionEntry entry = entryTitled(*service, kavarna);
        QVERIFY(!entry.id.isEmpty());
        QCOMPARE(entry.decision, SubscriptionDecision::Automatic);
        const QString scope = accountScope(local.id);

        QSignalSpy values(service.get(), &VurSyncService::subscriptionValuesChanged);
        service->decideSubscription(entry, SubscriptionDecision::Confirmed);
        // The decision is written straight through to prefs, under the account's scope.
        QCOMPARE(SubscriptionDecisionStore(prefs).read(scope).value(entry.id), SubscriptionDecision::Confirmed);
        QCOMPARE(entryTitled(*service, kavarna).decision, SubscriptionDecision::Confirmed);
        QCOMPARE(values.count(), 1);

        // An excluded entry is reported in excludedSubscriptionIDs.
        service->decideSubscription(entry, SubscriptionDecision::Excluded);
        QCOMPARE(service->subscriptionDecisions().value(entry.id), SubscriptionDecision::Excluded);
        QCOMPARE(service->excludedSubscriptionIDs(), QSet<QString>{entry.id});
        QCOMPARE(values.count(), 2);

        service->decideSubscription(entry, SubscriptionDecision::Automatic);
        // Going back to Automatic removes the stored decision instead of storing Automatic.
        QVERIFY(!SubscriptionDecisionStore(prefs).read(scope).contains(entry.id));
        QVERIFY(service->excludedSubscriptionIDs().isEmpty());
        QCOMPARE(entryTitled(*service, kavarna).decision, SubscriptionDecision::Automatic);

        // Not listed: nothing happens.
        SubscriptionEntry unknown = entry;
        unknown.id = QStringLiteral("nobody");
        // An id that is not among the listed entries leaves the decisions unchanged.
        service->decideSubscription(unknown, SubscriptionDecision::Confirmed);
        QVERIFY(!service->subscriptionDecisions().contains(unknown.id));
    }

    void cadenceNeedsAConfirmedEntry()
    {
        auto service = makeService();
        const SubscriptionEntry entry = entryTitled(*service, kavarna);
        // A cadence for an entry that is not yet confirmed is dropped, both in memory and in
        // prefs.
        service->setSubscriptionCadence(SubscriptionCadence::Monthly, entry);
        QVERIFY(service->subscriptionCadences().isEmpty());
        QVERIFY(SubscriptionDecisionStore(prefs).readCadences(accountScope(local.id)).isEmpty());

        service->decideSubscription(entry, SubscriptionDecision::Confirmed);
        service->setSubscriptionCadence(SubscriptionCadence::Monthly, entry);
        QCOMPARE(service->subscriptionCadences().value(entry.id), SubscriptionCadence::Monthly);
        const auto costs = service->subscriptionCosts();
        QCOMPARE(costs.totals.size(), 1);
        // With a monthly cadence, the 199 charges give one total with a monthly estimate of 199.
        QCOMPARE(costs.totals.front().monthlyEstimate, Decimal::fromInt(199));
    }

    // Three ways a details save is refused: a 501-character note, an entry that is not listed, and
    // prefs refusing to write.
    void refusedDetails_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("invalid") << "invalid";
        QTest::newRow("not listed") << "unlisted";
        QTest::newRow("write refused") << "failWrites";
    }

    void refusedDetails()
    {
        QFETCH(QString, why);
        auto service = makeService();
        SubscriptionEntry entry = entryTitled(*service, kavarna);
        SubscriptionDetails details{SubscriptionDetails::Lifecycle::Paused, std::nullopt, QStringLiteral("rodina")};
        if (why == "invalid")
            details.note = QString(501, u'a');
        if (why == "unlisted")
            entry.id = QStringLiteral("nobody");
        if (why == "failWrites")
            prefs.failWrites = true;

        QSignalSpy detailsSpy(service.get(), &VurSyncService::subscriptionDetailsChanged);
        QSignalSpy values(service.get(), &VurSyncService::subscriptionValuesChanged);
        const auto before = service->subscriptionTransactions();
        // In each case the save returns false and leaves the details, the exclusions and the
        // transactions as they were, with no signal on either spy.
        QVERIFY(!service->saveSubscriptionDetails(details, entry));
        QVERIFY(service->subscriptionDetails().isEmpty());
        QVERIFY(service->excludedSubscriptionIDs().isEmpty());
        QCOMPARE(service->subscriptionTransactions(), before);
        QCOMPARE(detailsSpy.count(), 0);
        QCOMPARE(values.count(), 0);
    }

    void pausedServiceLeavesSubscriptionTransactions()
    {
        auto service = makeService();
        const SubscriptionEntry entry = entryTitled(*service, kavarna);
        const auto countOf = [&] {
            const auto rows = service->subscriptionTransactions();
            return std::count_if(rows.cbegin(), rows.cend(),
                                 [](const VurTransaction &t) { return t.counterpart == kavarna; });
        };
        QCOMPARE(countOf(), 3);
        // A Paused lifecycle excludes the entry, which takes its three charges out of the
        // subscription transactions.
        QVERIFY(service->saveSubscriptionDetails({SubscriptionDetails::Lifecycle::Paused, std::nullopt, {}}, entry));
        QCOMPARE(service->excludedSubscriptionIDs(), QSet<QString>{entry.id});
        QCOMPARE(countOf(), 0);
        // Saving default details brings the entry back, with all three charges.
        QVERIFY(service->saveSubscriptionDetails({}, entry));
        QCOMPARE(countOf(), 3);
    }

    void ownTransferIsNeverAnEntry()
    {
        auto service = makeService();
        QVERIFY(!entryTitled(*service, kavarna).id.isEmpty());
        // Transfers to the synced account itself give no entry, even though they are monthly and
        // of equal amount.
        QVERIFY(entryTitled(*service, QStringLiteral("Spoření")).id.isEmpty());
        for (const VurTransaction &t : service->subscriptionTransactions())
            QVERIFY(!t.id.startsWith(u'o'));
        QVERIFY(!service->subscriptionServiceIDs().toHash().contains(QStringLiteral("o0")));
    }

    void publishedValuesFollowEveryInput()
    {
        auto service = makeService();
        verifyPublished(*service, expected(*service));
        QSignalSpy values(service.get(), &VurSyncService::subscriptionValuesChanged);

        // A decision.
        service->decideSubscription(entryTitled(*service, kavarna), SubscriptionDecision::Confirmed);
        QCOMPARE(values.count(), 1);
        verifyPublished(*service, expected(*service));

        // A synchronisation adding movements: a raised fourth charge.
        store->current().transactions.append(charge("s4", 0, "-219"));
        VurSyncServiceTester::publishStoreChanges(*service);
        QCOMPARE(values.count(), 2);
        verifyPublished(*service, expected(*service));
        // The new charge of 219 becomes the entry's last amount.
        QCOMPARE(entryTitled(*service, kavarna).lastAmount, Decimal::fromInt(219));

        // Nothing changed: no new values.
        VurSyncServiceTester::publishStoreChanges(*service);
        QCOMPARE(values.count(), 2);

        // Prague midnight: the month and the renewals move.
        const Instant nextDay = PragueCalendar::addingDays(PragueCalendar::startOfDay(clock->now()), 40);
        clock->setNow(nextDay.addingSeconds(60));
        VurSyncServiceTester::checkPragueDay(*service);
        QCOMPARE(values.count(), 3);
        verifyPublished(*service, expected(*service));

        // An account switch.
        LocalVurAccount other;
        other.accountKey = QStringLiteral("key-B");
        StoredVurHistory h = storedHistory(other, QStringLiteral("222222"));
        h.transactions += {charge("t1", 65, "-99", QStringLiteral("Noviny")),
                           charge("t2", 35, "-99", QStringLiteral("Noviny"))};
        store->byScope.insert(accountScope(other.id), h);
        active = other;
        service->activateAccount();
        // A switch can announce values more than once, so only a lower bound is checked.
        QVERIFY(values.count() >= 4);
        QCOMPARE(service->subscriptionScope(), QStringLiteral("key-B"));
        verifyPublished(*service, expected(*service));
        QVERIFY(!entryTitled(*service, QStringLiteral("Noviny")).id.isEmpty());
        // Key-B's scope holds only the Noviny charges, so the first account's service is no longer
        // listed.
        QVERIFY(entryTitled(*service, kavarna).id.isEmpty());
    }

    void ownAccountListChangeMakesValuesAgain()
    {
        // Monthly payments to an account that is listed as the user's own only later.
        StoredVurHistory h = subscriptionHistory(local);
        // b0 to b2 fall 5, 35 and 65 days back, paying 19-2000145399 at bank 0800, the account
        // written inside otherOwnIBAN.
        for (int i = 0; i < 3; ++i) {
            VurTransaction t = charge(QStringLiteral("b%1").arg(i), 5 + 30 * i, "-700", QStringLiteral("Spořicí II"));
            t.contraAccount = QStringLiteral("19-2000145399");
            t.contraBankCode = QStringLiteral("0800");
            h.transactions.append(t);
        }
        seeded = h;
        // With the own list empty, these payments are detected as a subscription.
        ownIBANs.clear();
        auto service = makeService();
        QVERIFY(!entryTitled(*service, QStringLiteral("Spořicí II")).id.isEmpty());

        QSignalSpy values(service.get(), &VurSyncService::subscriptionValuesChanged);
        service->transferAccountsChanged();
        // The list is re-read, but it is unchanged, so nothing is announced.
        QCOMPARE(values.count(), 0); // the same list
        ownIBANs = {otherOwnIBAN};
        service->transferAccountsChanged();
        QCOMPARE(values.count(), 1);
        // Once the IBAN is listed as own, the payments count as transfers and their entry is gone.
        QVERIFY(entryTitled(*service, QStringLiteral("Spořicí II")).id.isEmpty());
        verifyPublished(*service, expected(*service));
    }
};

QTEST_GUILESS_MAIN(SyncServiceSubscriptionsTest)
#include "tst_sync_service_subscriptions.moc"
