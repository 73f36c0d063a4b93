/*
 * Checks that the review findings VurSyncService publishes match what ReviewFinding::make gives
 * for the service's own published transactions, categories, own-account exclusions, scope and
 * subscription price changes. Each test builds a service over a fake store seeded with one
 * account's history. It then changes one input (a category, the own-account list or the active
 * account) and compares the findings and the change and renewal signals with that plain call.
 * Findings must also name their rows as they stand in the current history, and their ids must
 * differ between account scopes.
 */
#include "core/accounts/account_scope.h"
#include "core/review/review_finding.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "support/sync_service_fixture.h"
#include "support/worker_hold.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// The contra account 19-2000145399 with bank code 0800 used below is the one written inside this
// IBAN, so listing it as the user's own turns movement 6 into a transfer.
const QString savingsIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");

// The usual four movements, two payments that look like one made twice, and a transfer
// to the user's savings account.
StoredVurHistory historyWithDuplicates(const LocalVurAccount &local)
{
    // Indices 4 and 5 below are the appended pair only while this stored history holds exactly
    // four rows.
    StoredVurHistory h = storedHistory(local, QStringLiteral("111111"));
    h.transactions += {movement("5", "-42"), movement("5", "-42")};
    // movement gives both copies the id 5, so they are renamed here to keep every id in the
    // history distinct.
    h.transactions[4].id = QStringLiteral("50");
    h.transactions[5].id = QStringLiteral("51");
    VurTransaction savings = movement("6", "-5000");
    savings.contraAccount = QStringLiteral("19-2000145399");
    savings.contraBankCode = QStringLiteral("0800");
    h.transactions.append(savings);
    return h;
}

// Whether every finding names movements of the published history, each as it is there.
bool readTheNewestHistory(const VurSyncService &service)
{
    // all_of is true for an empty list, so a service with no findings passes.
    const QList<ReviewFinding> findings = service.reviewFindings();
    return std::all_of(findings.cbegin(), findings.cend(), [&](const ReviewFinding &finding) {
        for (qsizetype i = 0; i < finding.rows.size(); ++i) {
            // A row id that no longer resolves to a published movement fails the check at once.
            const std::optional<VurTransaction> movement = service.movement(finding.rows.id(i));
            if (!movement || !finding.rows.isAsFound(i, *movement))
                return false;
        }
        return true;
    });
}

// Joins each finding's kind with its first row id, keeping the service's order, so a comparison
// also checks the order of the findings.
QStringList findingKinds(const QList<ReviewFinding> &findings)
{
    QStringList lines;
    for (const ReviewFinding &finding : findings)
        lines.append(rawValue(finding.kind) + u':' + finding.rows.firstID());
    return lines;
}

} // namespace

class SyncServiceReviewTest : public QObject, private FakeStoreServiceFixture {
    Q_OBJECT

private:
    // Read through the lambdas in makeService each time the service asks, so a test can change the
    // account or the own IBANs after building the service.
    LocalVurAccount local;
    QStringList ownIBANs;

    // With synchronousFigures false, the figures are left to a worker, and tests must wait for
    // them.
    std::unique_ptr<VurSyncService> makeService(bool synchronousFigures = true)
    {
        VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
            // The history is stored under the scope of the account id current at this call, which
            // lets a test point `local` at an account with nothing stored.
            fake.byScope.insert(accountScope(local.id), historyWithDuplicates(local));
        });
        d.activeAccount = [this] { return std::optional(local); };
        d.transferAccounts = [this] { return ownIBANs; };
        d.synchronousFigures = synchronousFigures;
        return std::make_unique<VurSyncService>(std::move(d));
    }

    // What the plain function gives for the service's published inputs in `scope`.
    QList<ReviewFinding> made(const VurSyncService &service, const QString &scope) const
    {
        return ReviewFinding::make(service.transactions(), service.categories(),
                                   TransferExclusionSet(ownIBANs, service.account()), scope, clock->now(),
                                   service.subscriptionPriceChanges());
    }

private Q_SLOTS:
    void init()
    {
        resetService();
        local = LocalVurAccount();
        local.accountKey = QStringLiteral("key-A");
        ownIBANs.clear();
    }

    void findingsFollowTheHistoryInTheAccountsScope()
    {
        auto service = makeService();
        // 50 and 51 share their day: their own findings go by finding id.
        QCOMPARE(findingKinds(service->reviewFindings()),
                 (QStringList{"similarPayments:50", "uncategorized:1", "uncategorized:2", "uncategorized:3",
                              "uncategorized:4", "uncategorized:51", "uncategorized:50", "uncategorized:6"}));
        // The scope key-A is the account key set in init.
        QCOMPARE(service->reviewFindings(), made(*service, QStringLiteral("key-A")));
        // Same movements under another scope give other finding ids.
        QVERIFY(service->reviewFindings().first().id != made(*service, QStringLiteral("demo")).first().id);

        QSignalSpy changed(service.get(), &VurSyncService::reviewFindingsChanged);
        service->assignCategory(QStringLiteral("2"), QStringLiteral("expense-software"), true);
        // Filing one uncategorized movement changes the findings exactly once.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!findingKinds(service->reviewFindings()).contains(QStringLiteral("uncategorized:2")));
        QCOMPARE(service->reviewFindings(), made(*service, QStringLiteral("key-A")));

        // A category of the wrong kind for the sign still leaves the movement to check.
        service->assignCategory(QStringLiteral("4"), QStringLiteral("expense-travel"), true);
        QVERIFY(findingKinds(service->reviewFindings()).contains(QStringLiteral("uncategorized:4")));
    }

    // Re-filing a movement that is already filed keeps the set of findings equal but renews it, so
    // the rows it holds reflect the new category.
    void findingsThatStayTheSameReadTheNewestHistory()
    {
        auto service = makeService();
        service->assignCategory(QStringLiteral("2"), QStringLiteral("expense-software"), true);
        const QList<ReviewFinding> before = service->reviewFindings();
        QSignalSpy changed(service.get(), &VurSyncService::reviewFindingsChanged);
        QSignalSpy renewed(service.get(), &VurSyncService::reviewFindingsRenewed);

        // Filed elsewhere, still filed: the same findings, but the history they were made
        // of is not the published one any more.
        service->assignCategory(QStringLiteral("2"), QStringLiteral("expense-travel"), true);
        QCOMPARE(changed.count(), 0);
        // The renewal is announced on its own signal and not as a change.
        QCOMPARE(renewed.count(), 1);
        QCOMPARE(service->reviewFindings(), before);
        QVERIFY(readTheNewestHistory(*service));
    }

    void anOwnAccountTakesItsTransfersOut()
    {
        auto service = makeService();
        QVERIFY(findingKinds(service->reviewFindings()).contains(QStringLiteral("uncategorized:6")));
        QSignalSpy changed(service.get(), &VurSyncService::reviewFindingsChanged);

        ownIBANs = {savingsIBAN};
        // The service re-reads ownIBANs through the transferAccounts lambda only when told.
        service->transferAccountsChanged();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!findingKinds(service->reviewFindings()).contains(QStringLiteral("uncategorized:6")));
        QCOMPARE(service->reviewFindings(), made(*service, QStringLiteral("key-A")));

        // Told again without a change: nothing is announced.
        service->transferAccountsChanged();
        QCOMPARE(changed.count(), 1);
    }

    void anotherAccountShowsItsOwnFindings()
    {
        auto service = makeService();
        QVERIFY(!service->reviewFindings().isEmpty());
        // A fresh account gets a new id, so its scope has nothing in the fake store.
        local = LocalVurAccount(); // no history stored for it
        service->activateAccount();
        QVERIFY(service->transactions().isEmpty());
        QVERIFY(service->reviewFindings().isEmpty());
    }

    // While the next account's findings are made on a worker (held here), none of the left
    // account's are handed out, and listeners hear at once that they went.
    void aSwitchHandsOutNoneOfTheLeftAccountsFindings()
    {
        // false sends the figures to a worker; QTRY_VERIFY then polls until the first account's
        // subscriptions and findings are done.
        auto service = makeService(false);
        QTRY_VERIFY(!service->isComputingSubscriptionValues() && !service->isComputingReviewFindings()
                    && !service->reviewFindings().isEmpty());
        LocalVurAccount other;
        other.accountKey = QStringLiteral("key-B");
        store->byScope.insert(accountScope(other.id), historyWithDuplicates(other));
        QSignalSpy changed(service.get(), &VurSyncService::reviewFindingsChanged);
        {
            // Holds the worker until the end of this block, so the new account's findings cannot
            // finish inside it.
            PoolHold holds;
            local = other;
            service->activateAccount();
            // The movements switch at once, even while the findings are still being made.
            QCOMPARE(service->transactions(), historyWithDuplicates(other).transactions);
            QVERIFY(service->isComputingReviewFindings());
            QVERIFY(service->reviewFindings().isEmpty());
            // The single change tells listeners that the old findings are gone, before the new
            // ones exist.
            QCOMPARE(changed.count(), 1);
        }
        // Once the hold is released, the worker finishes and the findings arrive.
        QTRY_VERIFY(!service->isComputingSubscriptionValues() && !service->isComputingReviewFindings());
        QCOMPARE(service->reviewFindings(), made(*service, QStringLiteral("key-B")));
    }

    void anotherAccountWithTheSameMovementsHasItsOwnIds()
    {
        auto service = makeService();
        const QList<ReviewFinding> before = service->reviewFindings();
        LocalVurAccount other;
        other.accountKey = QStringLiteral("key-B");
        store->byScope.insert(accountScope(other.id), historyWithDuplicates(other));
        local = other;
        service->activateAccount();
        QCOMPARE(service->transactions(), historyWithDuplicates(other).transactions);
        QCOMPARE(service->reviewFindings(), made(*service, QStringLiteral("key-B")));
        // The same movements under key-B give finding ids different from those under key-A.
        QVERIFY(service->reviewFindings().first().id != before.first().id);
    }

    void randomChangesKeepTheFindingsEqualToThePlainFunction()
    {
        auto service = makeService();
        const QStringList ids{"1", "2", "3", "4", "50", "51", "6"};
        const QList<std::optional<QString>> categories{std::nullopt, QStringLiteral("expense-software"),
                                                       QStringLiteral("expense-travel"),
                                                       QStringLiteral("income-client")};
        // The fixed seed makes the 40 steps the same on every run.
        QRandomGenerator random(56);
        for (int step = 0; step < 40; ++step) {
            // About one step in five toggles the own-account list between empty and the savings
            // IBAN; the other steps file a random movement under a random category, or none.
            if (random.bounded(5) == 0) {
                ownIBANs = ownIBANs.isEmpty() ? QStringList{savingsIBAN} : QStringList{};
                service->transferAccountsChanged();
            } else {
                service->assignCategory(ids.at(random.bounded(int(ids.size()))),
                                        categories.at(random.bounded(int(categories.size()))), random.bounded(2) == 0);
            }
            // After every step, the published findings must still equal the plain function and
            // read the current history.
            QCOMPARE(service->reviewFindings(), made(*service, QStringLiteral("key-A")));
            QVERIFY(readTheNewestHistory(*service));
        }
    }
};

// Runs the test class without a GUI application; the moc include is needed because Q_OBJECT sits
// in this .cpp.
QTEST_GUILESS_MAIN(SyncServiceReviewTest)
#include "tst_sync_service_review.moc"
