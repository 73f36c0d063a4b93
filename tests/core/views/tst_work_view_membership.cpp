/*
 * Tests how MovementViewSnapshot::applyMembership narrows a MovementFilter to subscription
 * movements, and the SubscriptionDetector service keys and scoped ids that drive the matching.
 * Entries are built from a movement's service key and a scope, so an entry covers every movement
 * whose key gives the same id under the same scope. With subscriptions membership, transactionIDs
 * becomes the movements of active, non-excluded entries, intersected with any ids already set; all
 * leaves the filter unchanged.
 */
#include <QTest>

#include "core/bank/vur_transaction.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/views/movement_view_snapshot.h"
#include "support/transaction_builder.h"

using namespace zorvik;

namespace {

using Membership = MovementViewSnapshot::Membership;
using Lifecycle = SubscriptionDetails::Lifecycle;

// This scope text enters every service id, so entries made under another scope match nothing here.
const QString scope = QStringLiteral("2100123456/2010");

// Two payments to a streaming service, one to a café, one income.
const QList<VurTransaction> movements{
    TransactionBuilder("1").amount("-199").counterpart(QStringLiteral("NETFLIX.COM")),
    TransactionBuilder("2").amount("-199").counterpart(QStringLiteral("NETFLIX.COM")),
    TransactionBuilder("3").amount("-85").counterpart(QStringLiteral("Kavárna Štěpán")),
    TransactionBuilder("4").amount("30000").counterpart(QStringLiteral("Zaměstnavatel")),
};

// The defaults, automatic and active under the test scope, describe an entry that counts as a
// member.
SubscriptionEntry entry(const VurTransaction &movement, SubscriptionDecision decision = SubscriptionDecision::Automatic,
                        Lifecycle lifecycle = Lifecycle::Active, const QString &entryScope = scope)
{
    SubscriptionEntry e;
    // The id ties the entry to every movement sharing this service key under entryScope.
    e.id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movement), entryScope);
    e.decision = decision;
    e.details.lifecycle = lifecycle;
    return e;
}

// Splits a space-separated list into a set; ids("1 2") gives {"1", "2"}.
QSet<QString> ids(const char *list)
{
    QSet<QString> set;
    for (const QString &id : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(id);
    return set;
}

} // namespace

Q_DECLARE_METATYPE(QList<zorvik::SubscriptionEntry>)
Q_DECLARE_METATYPE(std::optional<QSet<QString>>)

class WorkViewMembershipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serviceKeysAndIDs()
    {
        const VurTransaction cafe = TransactionBuilder("1").amount("-85").counterpart(QStringLiteral("  Kavárna   Štěpán "));
        // The name key trims, collapses inner spaces, lowercases and strips diacritics, then
        // appends the currency after a bar.
        QCOMPARE(SubscriptionDetector::serviceKey(cafe), QStringLiteral("name:kavarna stepan|CZK"));
        // A fixed expected value catches any change in how ids are derived from key and scope.
        QCOMPARE(SubscriptionDetector::serviceID(QStringLiteral("name:kavarna stepan|CZK"), QStringLiteral("demo")),
                 QStringLiteral("cb4e55650ea936dfa24a2de35825807dafadffe9d743359987716bb574ef7408"));
        // The same key under different scopes gives different ids.
        QVERIFY(SubscriptionDetector::serviceID(QStringLiteral("k"), QStringLiteral("demo"))
                != SubscriptionDetector::serviceID(QStringLiteral("k"), scope));

        VurTransaction byMessage = TransactionBuilder("2").amount("-199").counterpart(QStringLiteral("Platba kartou"));
        byMessage.message = QStringLiteral("NETFLIX.COM 866-579-7172");
        byMessage.currency = QStringLiteral("EUR");
        // When the message names the service, the key takes the brand: form, still ending in the
        // movement's currency.
        QVERIFY(SubscriptionDetector::serviceKey(byMessage).startsWith(QStringLiteral("brand:")));
        QVERIFY(SubscriptionDetector::serviceKey(byMessage).endsWith(QStringLiteral("|EUR")));

        const VurTransaction nobody = TransactionBuilder("3").amount("-1");
        // A movement without a counterpart gets an empty name part.
        QCOMPARE(SubscriptionDetector::serviceKey(nobody), QStringLiteral("name:|CZK"));
    }

    void membership_data()
    {
        QTest::addColumn<QList<SubscriptionEntry>>("subscriptions");
        QTest::addColumn<std::optional<QSet<QString>>>("named");
        QTest::addColumn<QSet<QString>>("listed");

        const std::optional<QSet<QString>> none;
        QTest::newRow("no service") << QList<SubscriptionEntry>() << none << QSet<QString>();
        // Movements 1 and 2 share the same counterpart and currency, so one entry lists both.
        QTest::newRow("active service") << QList{entry(movements[0])} << none << ids("1 2");
        // A confirmed entry for the café adds movement 3; the income 4 is never listed.
        QTest::newRow("two services") << QList{entry(movements[0]), entry(movements[2], SubscriptionDecision::Confirmed)}
                                      << none << ids("1 2 3");
        // Ids already on the filter, {2, 3}, are intersected with the members {1, 2}, leaving {2}.
        QTest::newRow("intersection") << QList{entry(movements[0])} << std::optional(ids("2 3")) << ids("2");
        // An excluded decision, a paused or ended lifecycle, and ids made under another scope all
        // give an empty set, not an absent one.
        QTest::newRow("excluded") << QList{entry(movements[0], SubscriptionDecision::Excluded)} << none << QSet<QString>();
        QTest::newRow("paused") << QList{entry(movements[0], SubscriptionDecision::Confirmed, Lifecycle::Paused)} << none
                                << QSet<QString>();
        QTest::newRow("ended") << QList{entry(movements[0], SubscriptionDecision::Automatic, Lifecycle::Ended)} << none
                               << QSet<QString>();
        QTest::newRow("ids of another scope")
            << QList{entry(movements[0], SubscriptionDecision::Automatic, Lifecycle::Active, QStringLiteral("demo"))}
            << none << QSet<QString>();
    }

    void membership()
    {
        QFETCH(QList<SubscriptionEntry>, subscriptions);
        QFETCH(std::optional<QSet<QString>>, named);
        QFETCH(QSet<QString>, listed);
        MovementFilter filter(Instant(0));
        filter.transactionIDs = named;
        // Only transactionIDs may change: putting the original ids back must give the input
        // filter.
        const MovementFilter limited =
            MovementViewSnapshot::applyMembership(Membership::subscriptions, filter, movements, subscriptions, scope);
        QCOMPARE(limited.transactionIDs, std::optional(listed));
        MovementFilter rest = limited;
        rest.transactionIDs = named;
        QCOMPARE(rest, filter);
    }

    void knownServiceIDsOnly()
    {
        // Own transfers carry no service id: they stay out even when their service is listed.
        std::vector<QString> known;
        for (const VurTransaction &movement : movements)
            known.push_back(SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movement), scope));
        // The service ids run parallel to the movements by index, and row 0 is null, so movement 1
        // stays out although it shares movement 2's key.
        std::vector<const QString *> serviceIDs{nullptr};
        for (size_t row = 1; row < known.size(); ++row)
            serviceIDs.push_back(&known[row]);
        const MovementFilter limited = MovementViewSnapshot::applyMembership(
            Membership::subscriptions, MovementFilter(Instant(0)), movements, {entry(movements[0])}, serviceIDs);
        QCOMPARE(limited.transactionIDs, std::optional(ids("2")));
    }

    void allKeepsTheFilter()
    {
        MovementFilter filter(Instant(0));
        filter.searchText = QStringLiteral("káva");
        // With all membership the filter comes back unchanged, even with a matching entry.
        QCOMPARE(MovementViewSnapshot::applyMembership(Membership::all, filter, movements, {entry(movements[0])}, scope),
                 filter);
    }
};

QTEST_GUILESS_MAIN(WorkViewMembershipTest)
#include "tst_work_view_membership.moc"
