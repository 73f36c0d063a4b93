// The subscription snapshot made at once and the one updated from the last snapshot
// with what changed must both equal the plain functions of the area.
#include "core/bank/vur_account.h"
#include "core/history/history_change.h"
#include "core/kit/derived_run.h"
#include "core/subscriptions/subscription_alerts.h"
#include "core/subscriptions/subscription_catalog.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/prague_calendar.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>

using namespace zorvik;

namespace {

// Checks that a subscription snapshot equals what the plain catalog, cost, price-change and
// detector functions give for the same inputs, whether it is built at once with
// SubscriptionSnapshot::make or by SubscriptionSnapshot::update from an earlier snapshot and a
// HistoryChange. HistoryMaker produces seeded random movements and two fixed monthly services.
// randomInputs wraps them into Inputs sorted newest first. compareSnapshots and compareAlerts are
// the shared equality checks the slots run after each build or update. Other tests bound what a
// snapshot keeps: no share of the movement list, a naming basis that does not grow with syncs, and
// how many movements alerts read. ownNumber and ownBank form the synced account, and movement()
// reuses them as a transfer target.
const QString ownNumber = QStringLiteral("2000145399");
const QString ownBank = QStringLiteral("0800");
// Another own account, known only from the list: 19-2000145399/0800.
const QString otherOwnIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");

// Tests set this as in.account together with otherOwnIBAN in the own-account list. With both set,
// madeLikeThePlainFunctions expects financialRows to drop some movements.
VurAccount syncedAccount()
{
    return VurAccount{ownNumber, ownBank, QStringLiteral("CZK"), Decimal(), std::nullopt};
}

// A few services (monthly ones, known brands, Stripe by counterparty), shops paid now
// and then, incomes and transfers to both own accounts.
class HistoryMaker {
public:
    // The same seed gives the same sequence of picks, so every test's history can be reproduced.
    // Ids start at 1000 and only grow, so no two movements from one maker share an id.
    explicit HistoryMaker(unsigned seed) : m_random(seed) {}

    // Fixed reference clock for all generated dates. Tests pass it as the snapshot's now unless
    // they move it on.
    Instant now = *PragueCalendar::dayStart(2026, 3, 15);

    VurTransaction movement()
    {
        // Pairs of counterparty and message. Some counterparties repeat with different messages,
        // one pair leaves both empty, and one carries a masked card number as its counterparty.
        static const QList<std::pair<QString, QString>> texts{
            {"NETFLIX.COM", "Netflix"},   {"Spotify AB", ""},          {"STRIPE", "Cursor Pro"},
            {"Stripe *Posilovna", ""},    {"Kavárna Štěpán", ""},     {"Kavárna Štěpán", "Snídaně"},
            {"Albert", "Nákup"},          {"Karta 4111********1111", "GITHUB.COM"},
            {"", ""},                     {"Zaměstnavatel s.r.o.", "Mzda"},
        };
        // Three of the four entries are CZK, so about a quarter of movements are in EUR.
        static const QStringList currencies{"CZK", "CZK", "CZK", "EUR"};
        // The repeated -199 weighs picks toward the common monthly price. The list also holds a
        // fractional charge, a large charge, a large income and a zero amount as edge cases.
        static const QStringList amounts{"-199", "-199", "-205", "-259", "-10.5", "-1200", "45000", "0"};
        VurTransaction t;
        // Each id is taken from the maker's counter, so ids stay unique even across several calls
        // to randomInputs.
        t.id = QString::number(m_nextID++);
        // Up to a year back, and now and then a few days ahead of `now`.
        t.date = PragueCalendar::addingDays(now, pick(-360, 5));
        // Structured binding into the static list, so counterpart and message refer to entries
        // that live for the whole program.
        const auto &[counterpart, message] = texts.at(pick(0, int(texts.size()) - 1));
        // An empty counterparty is stored only half of the time. Some movements therefore leave
        // counterpart unset while others carry an empty string.
        if (!counterpart.isEmpty() || pick(0, 1) == 0)
            t.counterpart = counterpart;
        // An empty message is never stored, so such movements keep message unset.
        if (!message.isEmpty())
            t.message = message;
        t.currency = currencies.at(pick(0, int(currencies.size()) - 1));
        t.amount = *Decimal::parse(amounts.at(pick(0, int(amounts.size()) - 1)));
        // One movement in four gets a category, split evenly between the two ids that categories()
        // defines.
        if (pick(0, 3) == 0)
            t.categoryID = pick(0, 1) == 0 ? QStringLiteral("sub") : QStringLiteral("food");
        // Thirteen equally likely outcomes. Case 0 sends the movement to the synced account
        // itself, and case 1 to the other own account from the list, so about two in thirteen
        // movements become own transfers.
        switch (pick(0, 12)) {
        case 0:
            t.contraAccount = ownNumber;
            t.contraBankCode = ownBank;
            break;
        case 1:
            t.contraAccount = QStringLiteral("19-2000145399");
            t.contraBankCode = ownBank;
            break;
        default:
            break;
        }
        return t;
    }

    // A monthly service whose price rose with the newest charge.
    QList<VurTransaction> risingService()
    {
        // Charges 70, 40 and 10 days before now, 30 days apart. The newest costs 229 against 199
        // before, the rise that madeLikeThePlainFunctions expects as its only price change once
        // the service is confirmed.
        QList<VurTransaction> rows;
        for (const auto &[daysAgo, amount] : {std::pair{10, "-229"}, std::pair{40, "-199"}, std::pair{70, "-199"}}) {
            VurTransaction t;
            t.id = QString::number(m_nextID++);
            t.date = PragueCalendar::addingDays(now, -daysAgo);
            t.counterpart = QStringLiteral("Hudba Plus s.r.o.");
            t.currency = QStringLiteral("CZK");
            t.amount = *Decimal::parse(QString::fromLatin1(amount));
            rows.append(t);
        }
        return rows;
    }

    // A monthly service a little dearer with its newest charge, due again within the week:
    // both alerts.
    QList<VurTransaction> steadyService()
    {
        // Four charges 30 days apart, the newest 25 days ago at 209 after three at 199. At that
        // spacing the next charge would fall about five days after now, inside the seven-day
        // window compareAlerts uses.
        QList<VurTransaction> rows;
        for (const auto &[daysAgo, amount] :
             {std::pair{25, "-209"}, std::pair{55, "-199"}, std::pair{85, "-199"}, std::pair{115, "-199"}}) {
            VurTransaction t;
            t.id = QString::number(m_nextID++);
            t.date = PragueCalendar::addingDays(now, -daysAgo);
            t.counterpart = QStringLiteral("Cloud Disk s.r.o.");
            t.currency = QStringLiteral("CZK");
            t.amount = *Decimal::parse(QString::fromLatin1(amount));
            rows.append(t);
        }
        return rows;
    }

    // Derives the rising service's id the same way the tests derive ids from real rows, through
    // serviceKey then serviceID, from a bare movement with that service's counterparty and
    // currency. Decisions keyed by it are expected to reach the service's charges.
    static QString risingServiceID(const QString &scope)
    {
        VurTransaction t;
        t.counterpart = QStringLiteral("Hudba Plus s.r.o.");
        t.currency = QStringLiteral("CZK");
        return SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(t), scope);
    }

    // Both bounds are inclusive, so pick(0, 1) returns 0 or 1. Each call draws from the shared
    // m_random, so the order of calls fixes the whole history.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random;
    int m_nextID = 1000;
};

// Newest first, as the store hands them out.
void sortNewestFirst(QList<VurTransaction> &rows)
{
    // The sort is stable, so movements on the same date keep their insertion order. Repeated
    // builds from the same seed therefore give the same list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
}

QList<CategoryValue> categories()
{
    // Both are expense categories whose ids match the categoryID values that movement() assigns.
    return {{"sub", "Předplatné", CategoryKind::expense}, {"food", "Jídlo", CategoryKind::expense}};
}

// `count` random movements and the rising service, newest first, in scope "scope-A".
SubscriptionSnapshot::Inputs randomInputs(HistoryMaker &maker, int count)
{
    // Every call also appends the rising service, so the catalog always has at least one chain to
    // find.
    SubscriptionSnapshot::Inputs in;
    for (int i = 0; i < count; ++i)
        in.transactions.append(maker.movement());
    in.transactions += maker.risingService();
    sortNewestFirst(in.transactions);
    in.categories = categories();
    in.scope = QStringLiteral("scope-A");
    return in;
}

// Both made of `movements`.
void compareSnapshots(const SubscriptionSnapshot &actual, const SubscriptionSnapshot &expected,
                      const QList<VurTransaction> &movements)
{
    // Fields are compared one at a time before whole equality, so a failure names the part that
    // differs. transactions() is read against the list both snapshots were made of.
    QCOMPARE(actual.entries, expected.entries);
    QCOMPARE(actual.costs, expected.costs);
    QCOMPARE(actual.priceChanges, expected.priceChanges);
    QCOMPARE(actual.transactions(movements), expected.transactions(movements));
    QCOMPARE(actual, expected);
    QCOMPARE(actual.serviceIDs, expected.serviceIDs);
}

// The alerts read from how the snapshot named the movements equal those made by naming
// them again, and their renewals are the detector's chains due within the week.
// Returns how many alerts there were.
int compareAlerts(const SubscriptionSnapshot &snapshot, const SubscriptionSnapshot::Inputs &in, Instant now)
{
    // Exclusions and excluded ids are rebuilt from the same inputs the snapshot was made with, so
    // both alert paths see identical choices.
    const TransferExclusionSet exclusions(in.ownAccounts, in.account);
    const QSet<QString> excluded = SubscriptionSnapshot::excludedIDs(in.decisions, in.details);
    // The inputs are the very list the snapshot was made of, so its naming must be readable here.
    // A null result fails the test.
    if (!snapshot.naming(in.transactions, exclusions, in.scope)) {
        QTest::qFail("The snapshot's naming is not read", __FILE__, __LINE__);
        return 0;
    }
    // The first build reads through the snapshot, the second names every movement itself. The two
    // must agree.
    const SubscriptionAlerts read =
        SubscriptionAlerts::make(in.account, in.transactions, in.scope, now, exclusions, excluded, &snapshot);
    const SubscriptionAlerts named = SubscriptionAlerts::make(in.account, in.transactions, in.scope, now, exclusions, excluded);
    if (!(read == named)) {
        QTest::qFail("The alerts read differ from the alerts named", __FILE__, __LINE__);
        return 0;
    }
    // A chain counts as due when it has at least three charges and its next estimate lies from the
    // start of today through seven days later, both ends inclusive. For example, the steady
    // service, with an estimate about five days ahead, is due.
    const Instant today = PragueCalendar::startOfDay(now);
    QSet<QString> due;
    for (const SubscriptionCandidate &candidate : SubscriptionDetector::candidates(snapshot.transactions(in.transactions), in.scope, now))
        if (candidate.chargeCount >= 3 && today <= candidate.nextEstimate
            && candidate.nextEstimate <= PragueCalendar::addingDays(today, 7))
            due.insert(candidate.id);
    QSet<QString> renewals;
    // Every alert that is not a price change counts as a renewal, and the set of renewals must
    // equal the due set exactly.
    for (const SubscriptionAlert &alert : read.alerts)
        if (!alert.isPriceChange())
            renewals.insert(alert.candidate.id);
    if (renewals != due)
        QTest::qFail("The renewals are not the chains due within the week", __FILE__, __LINE__);
    // The caller only checks whether this count is above zero, to tally the steps that had alerts.
    return int(read.alerts.size());
}

} // namespace

// Each slot that has a _data twin runs once per row that twin adds, and reads its columns with
// QFETCH.
class TestSubscriptionSnapshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void madeLikeThePlainFunctions_data();
    void madeLikeThePlainFunctions();
    void updatesEqualAFreshSnapshot();
    void namingIsReadOnlyForTheMovementsItWasMadeOf_data();
    void namingIsReadOnlyForTheMovementsItWasMadeOf();
    void aSupersededRunGivesUp_data();
    void aSupersededRunGivesUp();
    void syncsNamingNewTextsKeepNoRoom_data();
    void syncsNamingNewTextsKeepNoRoom();
    void holdsNoneOfTheMovements_data();
    void holdsNoneOfTheMovements();
    void serviceIDsByRowFollowAnyList_data();
    void serviceIDsByRowFollowAnyList();
    void messagesThatAllDifferKeepNoNamesOfTheirOwn_data();
    void messagesThatAllDifferKeepNoNamesOfTheirOwn();
    void alertsReadOnlyThePaymentsBeforeEachChain_data();
    void alertsReadOnlyThePaymentsBeforeEachChain();
};

void TestSubscriptionSnapshot::madeLikeThePlainFunctions_data()
{
    QTest::addColumn<bool>("withOwnAccounts");
    QTest::addColumn<bool>("withChoices");
    // The four rows cover every combination of own-account transfers and user choices about
    // services.
    QTest::newRow("nothing own, nothing decided") << false << false;
    QTest::newRow("own transfers") << true << false;
    QTest::newRow("decided, paused and ended services") << false << true;
    QTest::newRow("both") << true << true;
}

void TestSubscriptionSnapshot::madeLikeThePlainFunctions()
{
    QFETCH(bool, withOwnAccounts);
    QFETCH(bool, withChoices);
    HistoryMaker maker(7);
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 600);
    if (withOwnAccounts) {
        in.ownAccounts = {otherOwnIBAN};
        in.account = syncedAccount();
    }
    const TransferExclusionSet exclusions(in.ownAccounts, in.account);
    // The movements left once own transfers are removed. Costs and the catalog are built from
    // these, while price changes take the full list together with the exclusions.
    const QList<VurTransaction> rows = exclusions.financialRows(in.transactions);
    if (withChoices) {
        // Built without any choices, only to pick three detected services to exclude, pause and
        // end. At least four entries are required so that indices 1 to 3 exist.
        const QList<SubscriptionEntry> automatic =
            SubscriptionCatalog::entries(rows, in.categories, in.scope, {}, {}, {}, maker.now);
        QVERIFY(automatic.size() >= 4);
        // Confirming the rising service as monthly is the choice that makes exactly one price
        // change appear in the check at the end.
        in.decisions.insert(HistoryMaker::risingServiceID(in.scope), SubscriptionDecision::Confirmed);
        in.cadences.insert(HistoryMaker::risingServiceID(in.scope), SubscriptionCadence::Monthly);
        in.decisions.insert(automatic.at(1).id, SubscriptionDecision::Excluded);
        // A paused service has no end date, while an ended one ends at now.
        in.details.insert(automatic.at(2).id, {SubscriptionDetails::Lifecycle::Paused, std::nullopt, {}});
        in.details.insert(automatic.at(3).id, {SubscriptionDetails::Lifecycle::Ended, maker.now, {}});
    }

    const SubscriptionSnapshot made = SubscriptionSnapshot::make(in, maker.now);

    const QList<SubscriptionEntry> entries = SubscriptionCatalog::entries(rows, in.categories, in.scope, in.decisions,
                                                                         in.cadences, in.details, maker.now);
    QVERIFY(!entries.isEmpty());
    QCOMPARE(made.entries, entries);
    QCOMPARE(made.costs, SubscriptionCosts::make(entries, rows, in.scope, maker.now));
    // Price changes, unlike costs, are given the unfiltered movements plus the exclusion set.
    QCOMPARE(made.priceChanges,
             SubscriptionPriceChange::make(entries, in.transactions, in.scope, exclusions, maker.now));
    // Rebuilds the expected kept list and id table by hand. Every financial row gets a table
    // entry, but only rows whose service is not excluded stay in kept.
    const QSet<QString> excluded = SubscriptionSnapshot::excludedIDs(in.decisions, in.details);
    QList<VurTransaction> kept;
    QHash<QString, QString> serviceIDs;
    for (const VurTransaction &row : rows) {
        const QString id = SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(row), in.scope);
        serviceIDs.insert(row.id, id);
        if (!excluded.contains(id))
            kept.append(row);
    }
    QCOMPARE(made.transactions(in.transactions), kept);
    QCOMPARE(made.serviceIDs.toHash(), serviceIDs);
    // Own accounts must remove some movements, and with none listed no movement may be removed.
    QCOMPARE(rows.size() < in.transactions.size(), withOwnAccounts);
    // The choices must exclude at least one row, and without choices every row is kept.
    QCOMPARE(kept.size() < rows.size(), withChoices);
    // Without choices no price change may appear, even though the rising service is in the
    // history.
    QCOMPARE(made.priceChanges.size(), withChoices ? 1 : 0);
}

// Made inside a derived-value run, the snapshot gives up once the run is superseded, both
// afresh and as an update; a current run makes what a plain call makes.
void TestSubscriptionSnapshot::aSupersededRunGivesUp_data()
{
    QTest::addColumn<bool>("superseded");
    QTest::addColumn<bool>("update");
    QTest::newRow("current, afresh") << false << false;
    QTest::newRow("current, an update") << false << true;
    QTest::newRow("superseded, afresh") << true << false;
    QTest::newRow("superseded, an update") << true << true;
}

void TestSubscriptionSnapshot::aSupersededRunGivesUp()
{
    QFETCH(bool, superseded);
    QFETCH(bool, update);
    // The previous snapshot is made before row 7 changes. Both branches then start from the same
    // earlier state and the same single change.
    HistoryMaker maker(11);
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 300);
    const SubscriptionSnapshot previous = SubscriptionSnapshot::make(in, maker.now);
    HistoryChange change;
    // The id is recorded before the amount changes, as a store would report an edited movement.
    change.changed.insert(in.transactions.at(7).id);
    in.transactions[7].amount = Decimal::fromInt(-77);
    // Built before the run scope exists, so it is the reference a current run must match.
    const SubscriptionSnapshot plain = SubscriptionSnapshot::make(in, maker.now);
    const std::atomic<bool> flag(superseded);
    // The scope stays alive to the end of the function, so the build below runs inside it. A set
    // flag must surface as DerivedRun::Superseded, and a clear one must let the build finish.
    const DerivedRun::Scope run(&flag);
    try {
        const SubscriptionSnapshot made = update ? SubscriptionSnapshot::update(previous, change, in, maker.now)
                                                 : SubscriptionSnapshot::make(in, maker.now);
        // Reaching this point with the flag set means the build did not give up, which fails the
        // row.
        QVERIFY(!superseded);
        QVERIFY(made == plain);
    } catch (const DerivedRun::Superseded &) {
        QVERIFY(superseded);
    }
}

// Published values outlive the movements they were made of (a change replaces those
// first): made afresh or updated, they hold none of them, only what the next update reads.
void TestSubscriptionSnapshot::holdsNoneOfTheMovements_data()
{
    QTest::addColumn<int>("made");
    QTest::newRow("made afresh") << 0;
    QTest::newRow("updated after a category") << 1;
    QTest::newRow("updated after new movements in front") << 2;
    QTest::newRow("updated with nothing changed") << 3;
}

void TestSubscriptionSnapshot::holdsNoneOfTheMovements()
{
    QFETCH(int, made);
    HistoryMaker maker(5);
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 300);
    // The steady service is added so the snapshot also holds alerts and price changes worth
    // checking.
    in.transactions += maker.steadyService();
    sortNewestFirst(in.transactions);
    in.account = syncedAccount();
    in.ownAccounts = {otherOwnIBAN};
    const SubscriptionSnapshot previous = SubscriptionSnapshot::make(in, maker.now);
    HistoryChange change;
    // Built from iterators, so this list gets storage of its own rather than sharing
    // in.transactions' data.
    QList<VurTransaction> movements(in.transactions.cbegin(), in.transactions.cend());
    if (made == 1) {
        // Recategorising row 9 yields a change with one changed id.
        movements[9].categoryID = QStringLiteral("food");
        change.changed.insert(movements[9].id);
    } else if (made == 2) {
        // Three movements dated one minute after the current newest are prepended, so the list
        // stays newest first.
        for (int i = 0; i < 3; ++i) {
            VurTransaction fresh = maker.movement();
            fresh.date = movements.constFirst().date.addingSeconds(60);
            movements.prepend(fresh);
            change.added.insert(fresh.id);
        }
    }
    // alone, in.transactions and movements now share one buffer. Once movements and
    // in.transactions are cleared, alone is the only owner unless the snapshot kept a share.
    const QList<VurTransaction> alone = movements;
    in.transactions = movements;
    movements = QList<VurTransaction>();
    const SubscriptionSnapshot snapshot =
        made == 0 ? SubscriptionSnapshot::make(in, maker.now) : SubscriptionSnapshot::update(previous, change, in, maker.now);
    // With this reset, isDetached on alone fails only if the built snapshot still refers to the
    // buffer.
    in.transactions = QList<VurTransaction>();
    QVERIFY2(alone.isDetached(), "the values hold the movements they were made of");
    in.transactions = alone;
    compareSnapshots(snapshot, SubscriptionSnapshot::make(in, maker.now), alone);
    // The snapshot still records how many movements it was made of, though it holds none of them.
    QCOMPARE(snapshot.movementCount(), alone.size());
}

void TestSubscriptionSnapshot::serviceIDsByRowFollowAnyList_data()
{
    QTest::addColumn<int>("asked");
    QTest::newRow("the movements they were made of") << 0;
    QTest::newRow("an equal list read afresh") << 1;
    QTest::newRow("a change they have not caught up with") << 2;
    QTest::newRow("other movements") << 3;
}

// The service ids by row equal the table of movement id -> service id, for the list the
// values were made of and for any other one.
void TestSubscriptionSnapshot::serviceIDsByRowFollowAnyList()
{
    QFETCH(int, asked);
    HistoryMaker maker(17);
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 200);
    // Listing the own accounts turns some movements into transfers that the table must leave out.
    in.account = syncedAccount();
    in.ownAccounts = {otherOwnIBAN};
    const SubscriptionSnapshot snapshot = SubscriptionSnapshot::make(in, maker.now);
    QList<VurTransaction> movements = in.transactions;
    if (asked == 1) {
        // Each id is rebuilt from its characters into new storage. Lookup must then work by value
        // and not by the identity of the strings.
        for (VurTransaction &movement : movements)
            movement.id = QString(movement.id.constData(), movement.id.size());
    } else if (asked == 2) {
        // Twenty random removals, five new movements and a swap make a list the snapshot was not
        // made of, though most of its ids are still known.
        std::mt19937 random(3);
        for (int i = 0; i < 20; ++i)
            movements.removeAt(qsizetype(random() % quint32(movements.size())));
        for (int i = 0; i < 5; ++i)
            movements.prepend(maker.movement());
        std::swap(movements[30], movements[90]);
    } else if (asked == 3) {
        // A new batch takes fresh ids from the maker's counter, so none of them is in the table.
        movements = randomInputs(maker, 50).transactions;
    }
    const QHash<QString, QString> table = snapshot.serviceIDs.toHash();
    // One pointer per asked row, null where the table has no entry for that movement's id.
    const std::vector<const QString *> byRow = snapshot.serviceIDs.of(movements);
    QCOMPARE(qsizetype(byRow.size()), movements.size());
    int known = 0;
    for (qsizetype row = 0; row < movements.size(); ++row) {
        const auto found = table.constFind(movements.at(row).id);
        // A pointer must be present exactly when the table knows the id, and must point at the
        // same service id.
        QCOMPARE(bool(byRow[size_t(row)]), found != table.cend());
        if (!byRow[size_t(row)])
            continue;
        ++known;
        QCOMPARE(*byRow[size_t(row)], found.value());
    }
    // Only the unrelated batch may come back with no known row.
    QCOMPARE(known > 0, asked != 3);
    // The table itself: every movement but the own transfers, with the service it pays.
    const TransferExclusionSet exclusions(in.ownAccounts, in.account);
    QHash<QString, QString> expected;
    for (const VurTransaction &movement : std::as_const(in.transactions))
        if (!exclusions.isTransfer(movement))
            expected.insert(movement.id,
                            SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movement), in.scope));
    // At least one movement must be an own transfer, so the table is shown to leave some out.
    QVERIFY(expected.size() < in.transactions.size());
    QCOMPARE(table, expected);
}

// Random inputs changing one at a time (fixed seed); after each, the snapshot updated
// from the last one, and one updated from an older one with the changes merged (a run
// that was superseded), equal a fresh one.
void TestSubscriptionSnapshot::updatesEqualAFreshSnapshot()
{
    // The fixed seed makes the sequence of 120 operations, and any step that fails, repeatable.
    HistoryMaker maker(20260315);
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 300);
    in.transactions += maker.steadyService();
    sortNewestFirst(in.transactions);
    in.account = syncedAccount();
    in.decisions.insert(HistoryMaker::risingServiceID(in.scope), SubscriptionDecision::Confirmed);
    in.cadences.insert(HistoryMaker::risingServiceID(in.scope), SubscriptionCadence::Monthly);
    int withPriceChanges = 0;
    int withAlerts = 0;
    // Local clock that operation 8 moves forward. Every build in the loop uses it.
    Instant now = maker.now;

    SubscriptionSnapshot last = SubscriptionSnapshot::make(in, now);
    // older is an earlier snapshot, and sinceOlder merges every change made after it. Updating
    // older with the merged change stands for a run that was superseded and retried.
    SubscriptionSnapshot older = last;
    HistoryChange sinceOlder;
    const auto anyRow = [&] { return maker.pick(0, int(in.transactions.size()) - 1); };
    // With no entries the choice goes to the id "none", which matches no service and must change
    // nothing.
    const auto anyEntry = [&]() -> QString {
        return last.entries.isEmpty() ? QStringLiteral("none") : last.entries.at(maker.pick(0, int(last.entries.size()) - 1)).id;
    };

    for (int step = 0; step < 120; ++step) {
        HistoryChange change;
        // Twelve operations. Only those that touch movements fill change, while the others alter
        // the inputs alone, so update must notice them from the inputs themselves.
        const int operation = maker.pick(0, 11);
        switch (operation) {
        case 0: { // a synchronisation: new movements, mostly at the front
            QList<VurTransaction> rows = in.transactions;
            for (int i = maker.pick(1, 12); i > 0; --i) {
                VurTransaction t = maker.movement();
                // Two in three new movements are dated within three days before now, the rest keep
                // a random date anywhere in the history.
                if (maker.pick(0, 2) > 0)
                    t.date = PragueCalendar::addingDays(now, -maker.pick(0, 3));
                if (maker.pick(0, 2) == 0) // a text no snapshot named before
                    t.message = QStringLiteral("Platba %1").arg(t.id);
                change.added.insert(t.id);
                // Appended and then sorted, so new rows land where their dates place them, mostly
                // at the front.
                rows.append(t);
            }
            sortNewestFirst(rows);
            in.transactions = rows;
            break;
        }
        case 1: { // another category, counterparty, amount or counter-account
            const int at = anyRow();
            VurTransaction t = maker.movement();
            // The copied fields come from a fresh random movement, so they may become unset, take
            // another value or stay the same.
            VurTransaction &row = in.transactions[at];
            switch (maker.pick(0, 3)) {
            case 0: row.categoryID = t.categoryID; break;
            case 1: row.counterpart = t.counterpart; row.message = t.message; break;
            case 2: row.amount = t.amount; break;
            default: row.contraAccount = t.contraAccount; row.contraBankCode = t.contraBankCode; break;
            }
            change.changed.insert(row.id);
            break;
        }
        case 2: { // removed
            // At least 50 movements are kept, so the history never runs dry.
            if (in.transactions.size() < 50)
                break;
            change.removed.insert(in.transactions.takeAt(anyRow()).id);
            break;
        }
        case 3:
            // The int from 0 to 2 is cast straight to the enum, covering its first three values.
            in.decisions.insert(anyEntry(), SubscriptionDecision(maker.pick(0, 2)));
            break;
        case 4:
            in.cadences.insert(anyEntry(), maker.pick(0, 1) ? SubscriptionCadence::Monthly : SubscriptionCadence::Yearly);
            break;
        case 5:
            // The lifecycle is cast from 0 to 2 the same way, with now as the end date.
            in.details.insert(anyEntry(), {SubscriptionDetails::Lifecycle(maker.pick(0, 2)), now, {}});
            break;
        case 6: // the own-account list
            in.ownAccounts = in.ownAccounts.isEmpty() ? QStringList{otherOwnIBAN} : QStringList{};
            break;
        case 7: // another account's scope
            in.scope = in.scope == u"scope-A" ? QStringLiteral("scope-B") : QStringLiteral("scope-A");
            break;
        case 8: // the clock moves on: movements dated ahead become payments
            now = PragueCalendar::addingDays(now, maker.pick(0, 3));
            break;
        case 9: // read whole again (restore, recovery)
            // HistoryChange::everything() marks the whole list as changed. The list is also copied
            // into new storage.
            change = HistoryChange::everything();
            in.transactions = QList<VurTransaction>(in.transactions.cbegin(), in.transactions.cend());
            break;
        case 10: // the same movements read in another order: nothing is named
            // The two indices may be equal. The change stays empty because reordering alters no
            // movement.
            in.transactions.swapItemsAt(anyRow(), anyRow());
            break;
        default:
            // Drops the first category when both are present and restores both otherwise.
            in.categories = in.categories.size() == 2 ? in.categories.mid(1) : categories();
            break;
        }
        // Merged before the checks, so the older snapshot is always updated by everything since it
        // was taken.
        sinceOlder.merge(change);
        const SubscriptionSnapshot fresh = SubscriptionSnapshot::make(in, now);
        const SubscriptionSnapshot updated = SubscriptionSnapshot::update(last, change, in, now);
        compareSnapshots(updated, fresh, in.transactions);
        compareSnapshots(SubscriptionSnapshot::update(older, sinceOlder, in, now), fresh, in.transactions);
        // Only counts the steps with alerts. compareAlerts itself fails the test on any mismatch.
        withAlerts += compareAlerts(updated, in, now) > 0 ? 1 : 0;
        // Stops at the first failure and logs the step and operation, so the seeded run can be
        // replayed to that point.
        if (QTest::currentTestFailed()) {
            qWarning("after step %d (operation %d)", step, operation);
            return;
        }
        last = updated;
        withPriceChanges += fresh.priceChanges.isEmpty() ? 0 : 1;
        // Step 0 counts as well, so older is reset on every seventh step and sinceOlder holds at
        // most seven merged changes.
        if (step % 7 == 0) {
            older = updated;
            sinceOlder = {};
        }
    }
    // These lower bounds show that the run did produce entries, price changes and alerts, so the
    // equalities above compared something.
    QVERIFY(!last.entries.isEmpty());
    QVERIFY(withPriceChanges > 10);
    QVERIFY(withAlerts > 10);
}

// Another number of movements, other own accounts or another scope name movements
// otherwise, or may: the alerts then name them again, with the same result. An equal copy
// of the movements is named alike (that they are the same movements is the caller's to
// vouch for: the values keep none of them). What the snapshot read leaves out follows the
// choices asked with, not those it was made with.
void TestSubscriptionSnapshot::namingIsReadOnlyForTheMovementsItWasMadeOf_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("alerts");
    QTest::newRow("the very list") << "same" << true << 2;
    QTest::newRow("the service excluded since") << "excluded" << true << 0;
    QTest::newRow("its charges own transfers") << "transfers" << false << 0;
    QTest::newRow("an equal copy") << "copy" << true << 2;
    QTest::newRow("one movement more") << "more" << false << 2;
    QTest::newRow("another own account") << "own" << false << 2;
    QTest::newRow("another scope") << "scope" << false << 2;
}

void TestSubscriptionSnapshot::namingIsReadOnlyForTheMovementsItWasMadeOf()
{
    QFETCH(QString, asked);
    QFETCH(bool, read);
    QFETCH(int, alerts);
    HistoryMaker maker(11);
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 400);
    // The steady service gives two alerts on the unchanged list, as the rows expecting 2 require.
    const QList<VurTransaction> steady = maker.steadyService();
    in.transactions += steady;
    sortNewestFirst(in.transactions);
    in.account = syncedAccount();
    // Made once from the unchanged inputs. Every row then asks it about a different list or set of
    // choices.
    const SubscriptionSnapshot snapshot = SubscriptionSnapshot::make(in, maker.now);
    QSet<QString> excluded;
    if (asked == u"excluded") {
        // Exclusion is passed only to the alerts. Naming still reads, yet no alert may remain.
        excluded.insert(SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(steady.first()), in.scope));
    } else if (asked == u"transfers") {
        // The service's payments went to an own account listed since.
        in.transactions = QList<VurTransaction>(in.transactions.cbegin(), in.transactions.cend());
        for (VurTransaction &t : in.transactions)
            if (t.counterpart == steady.first().counterpart) {
                t.contraAccount = QStringLiteral("19-2000145399");
                t.contraBankCode = ownBank;
            }
        in.ownAccounts = {otherOwnIBAN};
    } else if (asked == u"copy") {
        // Equal content in new storage, which must still read as the same movements.
        in.transactions = QList<VurTransaction>(in.transactions.cbegin(), in.transactions.cend());
    } else if (asked == u"more") {
        in.transactions.prepend(maker.movement());
    } else if (asked == u"own") {
        in.ownAccounts = {otherOwnIBAN};
    } else if (asked == u"scope") {
        in.scope = QStringLiteral("scope-B");
    }
    const TransferExclusionSet exclusions(in.ownAccounts, in.account);
    // Naming is expected only when count, own accounts and scope all match what the snapshot was
    // made with. The alerts must equal a full naming either way.
    QCOMPARE(bool(snapshot.naming(in.transactions, exclusions, in.scope)), read);
    const SubscriptionAlerts made =
        SubscriptionAlerts::make(in.account, in.transactions, in.scope, maker.now, exclusions, excluded, &snapshot);
    QCOMPARE(made.alerts.size(), alerts);
    QCOMPARE(made, SubscriptionAlerts::make(in.account, in.transactions, in.scope, maker.now, exclusions, excluded));
}

// Syncs bringing movements with texts not named before: the snapshot updated through them
// holds no more for naming than one made afresh over the same movements.
void TestSubscriptionSnapshot::syncsNamingNewTextsKeepNoRoom_data()
{
    QTest::addColumn<int>("syncs");
    QTest::addColumn<int>("added");
    QTest::newRow("one sync of a few") << 1 << 24;
    QTest::newRow("ten syncs of a hundred") << 10 << 100;
}

void TestSubscriptionSnapshot::syncsNamingNewTextsKeepNoRoom()
{
    QFETCH(int, syncs);
    QFETCH(int, added);
    HistoryMaker maker(77);
    int next = 0;
    // Each paid to a shop of its own: one more text to name.
    const auto shopPayment = [&] {
        VurTransaction t = maker.movement();
        t.counterpart = QStringLiteral("Obchod %1").arg(++next);
        t.message.reset();
        t.contraAccount.reset();
        return t;
    };
    SubscriptionSnapshot::Inputs in;
    in.scope = QStringLiteral("scope-A");
    in.categories = categories();
    for (int i = 0; i < 1000; ++i)
        in.transactions.append(shopPayment());
    SubscriptionSnapshot snapshot = SubscriptionSnapshot::make(in, maker.now);
    for (int round = 0; round < syncs; ++round) {
        HistoryChange change;
        for (int i = 0; i < added; ++i) {
            // Prepended and recorded as added, as a sync would report them.
            in.transactions.prepend(shopPayment());
            change.added.insert(in.transactions.first().id);
        }
        snapshot = SubscriptionSnapshot::update(snapshot, change, in, maker.now);
    }
    const SubscriptionSnapshot fresh = SubscriptionSnapshot::make(in, maker.now);
    compareSnapshots(snapshot, fresh, in.transactions);
    // The updated basis may exceed the fresh one by at most an eighth, so 8000 bytes fresh allow
    // up to 9000.
    QVERIFY2(snapshot.basisBytes() <= fresh.basisBytes() + fresh.basisBytes() / 8,
             QByteArray::number(snapshot.basisBytes()) + " over " + QByteArray::number(fresh.basisBytes()));
}

// A message of its own on every movement (a reference number each) tells the brand of its
// payment, yet names no service: made afresh or updated from another account's values, the
// values hold for naming about what they hold when every movement has the same message,
// and equal a fresh snapshot.
void TestSubscriptionSnapshot::messagesThatAllDifferKeepNoNamesOfTheirOwn_data()
{
    QTest::addColumn<bool>("updated");
    QTest::newRow("made afresh") << false;
    QTest::newRow("updated from another account's values") << true;
}

void TestSubscriptionSnapshot::messagesThatAllDifferKeepNoNamesOfTheirOwn()
{
    QFETCH(bool, updated);
    // Each call seeds its own maker with 9, so both message modes share every field except the
    // messages.
    const auto inputs = [](bool ownMessages, const QString &scope) {
        HistoryMaker maker(9);
        SubscriptionSnapshot::Inputs in = randomInputs(maker, 20000);
        // Either every movement gets a message with its own number, or all share one text.
        for (qsizetype i = 0; i < in.transactions.size(); ++i)
            in.transactions[i].message =
                ownMessages ? QStringLiteral("Platba číslo %1").arg(i) : QStringLiteral("Platba kartou");
        // One of them names a brand of its own.
        in.transactions[7].message = QStringLiteral("NETFLIX.COM %1").arg(ownMessages ? 7 : 0);
        in.scope = scope;
        return in;
    };
    const Instant now = HistoryMaker(9).now;
    const auto made = [&](bool ownMessages) {
        const SubscriptionSnapshot::Inputs in = inputs(ownMessages, QStringLiteral("scope-A"));
        if (!updated)
            return SubscriptionSnapshot::make(in, now);
        // The other scope and only its first 100 rows. Updating with everything must still give
        // what a fresh make gives.
        SubscriptionSnapshot::Inputs other = inputs(ownMessages, QStringLiteral("scope-B"));
        other.transactions = other.transactions.mid(0, 100);
        return SubscriptionSnapshot::update(SubscriptionSnapshot::make(other, now), HistoryChange::everything(), in, now);
    };
    const SubscriptionSnapshot own = made(true);
    const SubscriptionSnapshot same = made(false);
    // Twenty thousand distinct messages may cost less than twice the basis of a single shared
    // message.
    QVERIFY2(own.basisBytes() < same.basisBytes() * 2,
             QByteArray::number(own.basisBytes()) + " against " + QByteArray::number(same.basisBytes()));
    const SubscriptionSnapshot::Inputs in = inputs(true, QStringLiteral("scope-A"));
    compareSnapshots(own, SubscriptionSnapshot::make(in, now), in.transactions);
    // The brand must still be found through row 7's message, even though no message repeats.
    QVERIFY(std::any_of(own.entries.cbegin(), own.entries.cend(),
                        [](const SubscriptionEntry &entry) { return entry.brand == MerchantBrand::Netflix; }));
}

// Alerts over the movements the values were made of read only the charges before each
// chain's last one, and equal the alerts made by naming every movement. Once the payments
// due differ from those the values grouped (a payment dated after them came due, or the
// clock reads earlier than a payment they counted), they read every movement again.
void TestSubscriptionSnapshot::alertsReadOnlyThePaymentsBeforeEachChain_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("hoursLater");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("readsFew");
    // Each seed runs six variants: reading time, an excluded service, and an update after a sync.
    for (const unsigned seed : {3u, 42u, 2026u}) {
        const QByteArray name = "seed " + QByteArray::number(seed);
        QTest::newRow(name + ", as made") << seed << 0 << "same" << true;
        QTest::newRow(name + ", an hour later") << seed << 1 << "same" << true;
        QTest::newRow(name + ", two days later") << seed << 48 << "same" << false;
        QTest::newRow(name + ", a day earlier") << seed << -24 << "same" << false;
        QTest::newRow(name + ", a service excluded since") << seed << 0 << "excluded" << true;
        QTest::newRow(name + ", updated after a sync") << seed << 0 << "synced" << true;
    }
    // Its date is no number: never due, and the payments that are still count.
    QTest::newRow("a payment without a date, as made") << 3u << 0 << "undated" << true;
    QTest::newRow("a payment without a date, two days later") << 3u << 48 << "undated" << false;
}

void TestSubscriptionSnapshot::alertsReadOnlyThePaymentsBeforeEachChain()
{
    QFETCH(unsigned, seed);
    QFETCH(int, hoursLater);
    QFETCH(QString, asked);
    QFETCH(bool, readsFew);
    HistoryMaker maker(seed);
    // 2000 random movements plus the rising and steady services and the two payments below make
    // 2009 rows.
    SubscriptionSnapshot::Inputs in = randomInputs(maker, 2000);
    const QList<VurTransaction> steady = maker.steadyService();
    in.transactions += steady;
    // A payment dated tomorrow, and one of today.
    for (const int days : {1, 0}) {
        VurTransaction t = maker.movement();
        t.date = PragueCalendar::addingDays(maker.now, days);
        t.amount = Decimal::fromInt(-99);
        t.contraAccount.reset();
        in.transactions.append(t);
    }
    sortNewestFirst(in.transactions);
    if (asked == u"undated") {
        // A copy of the newest row under its own id, with a NaN date that no comparison treats as
        // due.
        VurTransaction t = in.transactions.constFirst();
        t.id = QStringLiteral("undated");
        t.date = Instant(std::nan(""));
        t.amount = Decimal::fromInt(-99);
        t.contraAccount.reset();
        in.transactions.prepend(t);
    }
    in.account = syncedAccount();
    in.ownAccounts = {otherOwnIBAN};
    SubscriptionSnapshot snapshot = SubscriptionSnapshot::make(in, maker.now);
    QSet<QString> excluded;
    if (asked == u"excluded") {
        excluded.insert(SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(steady.first()), in.scope));
    } else if (asked == u"synced") {
        HistoryChange change;
        // Five movements dated yesterday and one changed amount, applied by update. Reading must
        // still stay cheap afterwards.
        for (int i = 0; i < 5; ++i) {
            VurTransaction fresh = maker.movement();
            fresh.date = PragueCalendar::addingDays(maker.now, -1);
            in.transactions.prepend(fresh);
            change.added.insert(fresh.id);
        }
        in.transactions[20].amount = Decimal::fromInt(-1234);
        change.changed.insert(in.transactions[20].id);
        sortNewestFirst(in.transactions);
        snapshot = SubscriptionSnapshot::update(snapshot, change, in, maker.now);
    }
    // The clock the alerts are asked about, shifted by the row's hours. A negative shift moves it
    // before payments the snapshot counted.
    const Instant now = maker.now.addingSeconds(3600.0 * hoursLater);
    const TransferExclusionSet exclusions(in.ownAccounts, in.account);

    // movementsRead is a running total, so the cost of this single make is taken as the
    // difference.
    const qint64 before = SubscriptionAlerts::movementsRead();
    const SubscriptionAlerts read =
        SubscriptionAlerts::make(in.account, in.transactions, in.scope, now, exclusions, excluded, &snapshot);
    const qint64 movementsRead = SubscriptionAlerts::movementsRead() - before;
    QCOMPARE(read, SubscriptionAlerts::make(in.account, in.transactions, in.scope, now, exclusions, excluded));
    QVERIFY(!read.isDemo);
    // The snapshot's payments must be readable exactly when the alerts read few movements, and
    // readsEveryMovement must say the opposite.
    QCOMPARE(bool(snapshot.payments(in.transactions, exclusions, in.scope, now)), readsFew);
    QCOMPARE(SubscriptionAlerts::readsEveryMovement(in.account, in.transactions, in.scope, now, exclusions, &snapshot),
             !readsFew);
    // For example, with 2009 rows, reading few means fewer than 200 movements, while reading every
    // movement means exactly the list's size.
    if (readsFew)
        QVERIFY2(movementsRead < in.transactions.size() / 10, QByteArray::number(movementsRead));
    else
        QCOMPARE(movementsRead, in.transactions.size());
    // Unchanged and asked at now, the steady service must still raise at least one alert.
    if (hoursLater == 0 && asked == u"same")
        QVERIFY(!read.alerts.isEmpty());
}

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestSubscriptionSnapshot)
#include "tst_subscription_snapshot.moc"
