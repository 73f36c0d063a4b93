// Runs in a time zone far from Prague: only Prague days may decide anything here.
#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/movements/counterparty_identity.h"
#include "core/subscriptions/subscription_alerts.h"
#include "core/subscriptions/subscription_costs.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_payment_group.h"
#include "core/subscriptions/subscription_price_change.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"

#include <QTest>

using namespace zorvik;

namespace {

using Lifecycle = SubscriptionDetails::Lifecycle;
using Cadence = SubscriptionCadence;
using Decision = SubscriptionDecision;

// Exercises three subscription computations on hand-built bank movements: price changes found over
// a service's last three charges, the alert list with its price and renewal alerts and demo state,
// and per-currency cost totals for the current Prague month. The helpers in the anonymous
// namespace build outgoing charges as negative decimal amounts. They derive each service ID from
// the same key the detector uses, and shape a SubscriptionEntry to agree with a service's newest
// charge. Each test then calls a static make function with a fixed "now" and checks its output
// field by field, with every date taken as a Prague day start.
const QString subscriptionValuesScope = QStringLiteral("demo");
const QString subscriptionValuesKavarna = QStringLiteral("Kavárna Štěpán");
// Own account number; giving a movement this counter-account plus the own bank code turns it into
// a transfer to the account itself.
const QString ownAccount = QStringLiteral("2000145399");
const QString subscriptionValuesOwnBank = QStringLiteral("0800");

// Returns the Prague start of the given day; the optional is dereferenced, so callers pass only
// valid dates.
Instant subscriptionValuesDay(int year, int month, int d)
{
    return *PragueCalendar::dayStart(year, month, d);
}

Decimal subscriptionValuesDec(const char *text)
{
    // "NaN" yields a not-a-number Decimal for rows that must be skipped; any other text must
    // parse, since the optional is dereferenced.
    return qstrcmp(text, "NaN") == 0 ? Decimal::nan() : *Decimal::parse(QString::fromLatin1(text));
}

// A negative amount string makes an outgoing charge; the counterpart defaults to the café, so rows
// without a name fall into one service.
VurTransaction subscriptionValuesMovement(const QString &id, Instant date, const char *amount, const QString &counterpart = subscriptionValuesKavarna,
                        const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t;
    t.id = id;
    t.date = date;
    t.amount = subscriptionValuesDec(amount);
    t.currency = currency;
    t.counterpart = counterpart;
    return t;
}

QString serviceOf(const VurTransaction &t)
{
    // Service ID computed as the detector would for this movement in the demo scope, so entries
    // and excluded-service sets match the rows.
    return SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(t), subscriptionValuesScope);
}

// Builds an entry agreeing with the newest charge in service ID, amount, currency and date; an
// Ended lifecycle also records the newest charge date as the end.
SubscriptionEntry entryFor(const VurTransaction &newest, Decision decision = Decision::Confirmed,
                           Cadence cadence = Cadence::Monthly, Lifecycle lifecycle = Lifecycle::Active)
{
    SubscriptionEntry e;
    e.id = serviceOf(newest);
    e.title = newest.counterpart.value_or(QString());
    // The entry stores the amount positive, so a -103 charge gives 103.
    e.lastAmount = newest.amount.abs();
    e.currency = newest.currency;
    e.lastCharge = newest.date;
    e.decision = decision;
    e.cadence = cadence;
    e.details.lifecycle = lifecycle;
    if (lifecycle == Lifecycle::Ended)
        e.details.endedAt = newest.date;
    return e;
}

VurAccount account()
{
    return VurAccount{ownAccount, subscriptionValuesOwnBank, QStringLiteral("CZK"), Decimal(), std::nullopt};
}

TransferExclusionSet noOwnAccounts()
{
    // No listed accounts and no own account, so no movement is treated as a transfer.
    return TransferExclusionSet({}, std::nullopt);
}

} // namespace

// Qt Test class; each `_data` slot fills a table whose rows Qt runs through the matching slot, one
// QFETCH per column.
class TestSubscriptionValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void priceChangeRule_data();
    void priceChangeRule();
    void priceChangeEndsOn_data();
    void priceChangeEndsOn();
    void priceChangesOrderedByNewestThenID();
    void fingerprintText();

    void alertsWithoutData();
    void priceAlerts_data();
    void priceAlerts();
    void renewalWindow_data();
    void renewalWindow();
    void alertsLeaveOutOwnTransfersAndExcludedServices_data();
    void alertsLeaveOutOwnTransfersAndExcludedServices();
    void alertsForeignCounterpartyIsNoPreviousCharge();
    void alertsPreviousChargeOfAnotherBrandIsNone();

    void costsWithoutEntries();
    void costsPerEntryKind_data();
    void costsPerEntryKind();
    void costsPaidInPragueMonth_data();
    void costsPaidInPragueMonth();
    void costRowsInCodeOrder();
};

// Three charges: the newest on 15 June, the others `gap1` and `gap1 + gap2` days before.
void TestSubscriptionValues::priceChangeRule_data()
{
    QTest::addColumn<int>("cadence");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<int>("gap1");
    QTest::addColumn<int>("gap2");
    QTest::addColumn<bool>("expected");

    const int monthly = int(Cadence::Monthly);
    const int yearly = int(Cadence::Yearly);
    // The rows pin the rule: newest at least 3 % above previous (103 on 100 passes, 102.99 fails),
    // both gaps within 25–35 days for monthly or 350–380 for yearly, and previous and earlier
    // within 1 % of each other.
    QTest::newRow("rise of 3 %") << monthly << "103" << "100" << "100" << 30 << 30 << true;
    QTest::newRow("rise just below 3 %") << monthly << "102.99" << "100" << "100" << 30 << 30 << false;
    QTest::newRow("monthly 25 days") << monthly << "103" << "100" << "100" << 25 << 25 << true;
    QTest::newRow("monthly 35 days") << monthly << "103" << "100" << "100" << 35 << 35 << true;
    QTest::newRow("monthly 24 days") << monthly << "103" << "100" << "100" << 24 << 30 << false;
    QTest::newRow("monthly 36 days") << monthly << "103" << "100" << "100" << 30 << 36 << false;
    QTest::newRow("monthly a year apart") << monthly << "103" << "100" << "100" << 365 << 365 << false;
    QTest::newRow("yearly 350 days") << yearly << "103" << "100" << "100" << 350 << 350 << true;
    QTest::newRow("yearly 380 days") << yearly << "103" << "100" << "100" << 380 << 380 << true;
    QTest::newRow("yearly 349 days") << yearly << "103" << "100" << "100" << 349 << 365 << false;
    QTest::newRow("yearly 381 days") << yearly << "103" << "100" << "100" << 365 << 381 << false;
    QTest::newRow("yearly a month apart") << yearly << "103" << "100" << "100" << 30 << 30 << false;
    // Amounts differing by exactly 1 around 100 pass in either order, while 100 against 98.9
    // differs by 1.1 and fails; 110 is over 3 % above 99 as well.
    QTest::newRow("steady at exactly 1 %") << monthly << "110" << "100" << "99" << 30 << 30 << true;
    QTest::newRow("earlier higher by 1 %") << monthly << "110" << "99" << "100" << 30 << 30 << true;
    QTest::newRow("not steady") << monthly << "110" << "100" << "98.9" << 30 << 30 << false;
    QTest::newRow("decrease") << monthly << "90" << "100" << "100" << 30 << 30 << false;
    QTest::newRow("unchanged") << monthly << "100" << "100" << "100" << 30 << 30 << false;
    // A zero gap puts newest and previous on the same day, outside the monthly window.
    QTest::newRow("same day") << monthly << "103" << "100" << "100" << 0 << 30 << false;
    // A zero previous amount gives no change instead of a percentage.
    QTest::newRow("previous zero") << monthly << "103" << "0" << "0" << 30 << 30 << false;
}

void TestSubscriptionValues::priceChangeRule()
{
    QFETCH(int, cadence);
    QFETCH(QString, newest);
    QFETCH(QString, previous);
    QFETCH(QString, earlier);
    QFETCH(int, gap1);
    QFETCH(int, gap2);
    QFETCH(bool, expected);

    const Instant n = subscriptionValuesDay(2026, 6, 15);
    // Gaps count Prague days; gap1 of 30 puts the previous charge on 16 May.
    const Instant p = PragueCalendar::addingDays(n, -gap1);
    const Instant e = PragueCalendar::addingDays(p, -gap2);
    // The minus makes each amount an outgoing charge.
    const QByteArray a = "-" + newest.toLatin1(), b = "-" + previous.toLatin1(), c = "-" + earlier.toLatin1();
    // Newest first; the -5000 row three days before the earlier charge would fail the 1 % check if
    // used, so passing rows show only the three newest count.
    const QList<VurTransaction> rows = {subscriptionValuesMovement("3", n, a.constData()), subscriptionValuesMovement("2", p, b.constData()),
                                        subscriptionValuesMovement("1", e, c.constData()),
                                        // Older payments play no part.
                                        subscriptionValuesMovement("0", PragueCalendar::addingDays(e, -3), "-5000")};
    const SubscriptionEntry entry = entryFor(rows[0], Decision::Confirmed, Cadence(cadence));

    // Now is 1 July, after every charge.
    const auto changes = SubscriptionPriceChange::make({entry}, rows, subscriptionValuesScope, noOwnAccounts(), subscriptionValuesDay(2026, 7, 1));
    QCOMPARE(changes.size(), expected ? 1 : 0);
    if (!expected)
        return;
    const SubscriptionPriceChange &change = changes.front();
    QCOMPARE(change.previous, *Decimal::parse(previous));
    QCOMPARE(change.current, *Decimal::parse(newest));
    QCOMPARE(change.cadence, Cadence(cadence));
    QCOMPARE(change.title, subscriptionValuesKavarna);
    QCOMPARE(change.currency, QStringLiteral("CZK"));
    // The change keeps exactly the three compared charges, newest first.
    QCOMPARE(change.rows, rows.mid(0, 3));
    QCOMPARE(change.id.size(), 64);
}

// A qualifying 100, 100, 103 with one thing changed.
void TestSubscriptionValues::priceChangeEndsOn_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("expected");

    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("split newest") << "split" << false;
    QTest::newRow("other counter-account") << "counterAccount" << false;
    QTest::newRow("movement-only counterparty") << "movementOnly" << false;
    QTest::newRow("last charge differs") << "lastCharge" << false;
    QTest::newRow("automatic") << "automatic" << false;
    QTest::newRow("excluded") << "excluded" << false;
    QTest::newRow("paused") << "paused" << false;
    QTest::newRow("ended") << "ended" << false;
    QTest::newRow("cadence unknown") << "unknown" << false;
    QTest::newRow("future charge ignored") << "future" << true;
    QTest::newRow("own transfer ignored") << "ownTransfer" << true;
    QTest::newRow("incoming ignored") << "incoming" << true;
    QTest::newRow("NaN ignored") << "nan" << true;
}

void TestSubscriptionValues::priceChangeEndsOn()
{
    QFETCH(QString, change);
    QFETCH(bool, expected);

    // Base case: 103 on 15 June after 100 on 16 May and 16 April, both gaps 30 days, so "nothing"
    // qualifies; now is 20 June.
    const Instant n = subscriptionValuesDay(2026, 6, 15);
    const Instant now = subscriptionValuesDay(2026, 6, 20);
    // The movementOnly case puts "Platba kartou" on all three rows, and with that counterparty no
    // change comes out.
    const QString name = change == "movementOnly" ? QStringLiteral("Platba kartou") : subscriptionValuesKavarna;
    QList<VurTransaction> rows = {subscriptionValuesMovement("3", n, "-103", name), subscriptionValuesMovement("2", subscriptionValuesDay(2026, 5, 16), "-100", name),
                                  subscriptionValuesMovement("1", subscriptionValuesDay(2026, 4, 16), "-100", name)};
    SubscriptionEntry entry = entryFor(rows[0]);
    // A split on the newest charge alone stops the change.
    if (change == "split")
        rows[0].split = MovementSplit{};
    // Only the newest charge gets this counter-account; that alone is enough to give no change.
    if (change == "counterAccount") {
        rows[0].contraAccount = QStringLiteral("19-2000145399");
        rows[0].contraBankCode = subscriptionValuesOwnBank;
    }
    // The entry's last charge must equal the newest charge's date; one day earlier gives nothing.
    if (change == "lastCharge")
        entry.lastCharge = subscriptionValuesDay(2026, 6, 14);
    if (change == "automatic")
        entry.decision = Decision::Automatic;
    if (change == "excluded")
        entry.decision = Decision::Excluded;
    if (change == "paused")
        entry.details.lifecycle = Lifecycle::Paused;
    if (change == "ended")
        entry.details = {Lifecycle::Ended, n, {}};
    if (change == "unknown")
        entry.cadence = Cadence::Unknown;
    // A -500 charge of the same service on 18 June would become the newest and break the rise if
    // it counted; the four cases that append it expect a change, so each variant is dropped: 21
    // June is after now, then own transfer, incoming, NaN.
    VurTransaction extra = subscriptionValuesMovement("9", subscriptionValuesDay(2026, 6, 18), "-500");
    if (change == "future")
        extra.date = subscriptionValuesDay(2026, 6, 21);
    if (change == "ownTransfer") {
        extra.contraAccount = ownAccount;
        extra.contraBankCode = subscriptionValuesOwnBank;
    }
    if (change == "incoming")
        extra.amount = subscriptionValuesDec("500");
    if (change == "nan")
        extra.amount = Decimal::nan();
    if (change == "future" || change == "ownTransfer" || change == "incoming" || change == "nan")
        rows.append(extra);

    // This set knows the own account, so the ownTransfer extra counts as a transfer.
    const TransferExclusionSet own({}, account());
    // In the ownTransfer case the extra keeps the entry's service ID, so it is dropped as a
    // transfer, not as another service.
    QVERIFY(serviceOf(extra) == entry.id || change != "ownTransfer");
    const auto changes = SubscriptionPriceChange::make({entry}, rows, subscriptionValuesScope, own, now);
    QCOMPARE(changes.size(), expected ? 1 : 0);
}

void TestSubscriptionValues::priceChangesOrderedByNewestThenID()
{
    QList<VurTransaction> rows;
    QList<SubscriptionEntry> entries;
    // Two services charged on the same newest day, one on an older day.
    const QList<std::pair<QString, Instant>> services = {{QStringLiteral("Older"), subscriptionValuesDay(2026, 6, 10)},
                                                         {QStringLiteral("Alpha"), subscriptionValuesDay(2026, 6, 15)},
                                                         {QStringLiteral("Beta"), subscriptionValuesDay(2026, 6, 15)}};
    // Row IDs run 1 to 9 over the services; each gets 110 after 100 and 100 at 30-day gaps, so all
    // three qualify.
    int id = 0;
    for (const auto &[name, newest] : services) {
        const QList<VurTransaction> charges = {
            subscriptionValuesMovement(QString::number(++id), newest, "-110", name),
            subscriptionValuesMovement(QString::number(++id), PragueCalendar::addingDays(newest, -30), "-100", name),
            subscriptionValuesMovement(QString::number(++id), PragueCalendar::addingDays(newest, -60), "-100", name)};
        rows += charges;
        entries.append(entryFor(charges.front()));
    }
    const auto changes = SubscriptionPriceChange::make(entries, rows, subscriptionValuesScope, noOwnAccounts(), subscriptionValuesDay(2026, 7, 1));
    QCOMPARE(changes.size(), 3);
    // The two 15 June changes come first in ascending ID order and Older, charged 10 June, last;
    // IDs are compared because which title sorts first follows from the IDs.
    QVERIFY(changes[0].id < changes[1].id);
    QCOMPARE(changes[0].rows.front().date, subscriptionValuesDay(2026, 6, 15));
    QCOMPARE(changes[1].rows.front().date, subscriptionValuesDay(2026, 6, 15));
    QCOMPARE(changes[2].title, QStringLiteral("Older"));
}

void TestSubscriptionValues::fingerprintText()
{
    // Raw instants, including a negative and a fractional one, show how each is written.
    QList<VurTransaction> rows = {subscriptionValuesMovement("10", Instant(12.0), "-199.00"), subscriptionValuesMovement("9", Instant(-3.5), "-19.50"),
                                  subscriptionValuesMovement("8", Instant(803167200.1), "-0.10")};
    const QString service = QStringLiteral("0123abcd");
    // One counterparty identity shared by all three rows; each row's fields end with it.
    QCOMPARE(CounterpartyIdentity(rows[0]).id,
             QStringLiteral("d36580841ce8bbceee3e1a789ee1edb7a78e3b91ac9328251f15c7dcb4077fa9"));

    // Each field is its UTF-8 byte length, a colon and the text: scope, service and cadence name,
    // then per row ID, instant, amount, currency and identity in the given order; amounts lose
    // trailing zeros (-199.00 gives -199, -0.10 gives -0.1).
    const QString expected = QStringLiteral(
        "4:demo8:0123abcd7:monthly"
        "2:104:12.04:-1993:CZK64:d36580841ce8bbceee3e1a789ee1edb7a78e3b91ac9328251f15c7dcb4077fa9"
        "1:94:-3.55:-19.53:CZK64:d36580841ce8bbceee3e1a789ee1edb7a78e3b91ac9328251f15c7dcb4077fa9"
        "1:811:803167200.14:-0.13:CZK64:d36580841ce8bbceee3e1a789ee1edb7a78e3b91ac9328251f15c7dcb4077fa9");
    QCOMPARE(SubscriptionPriceChange::fingerprintText(subscriptionValuesScope, service, Cadence::Monthly, rows), expected);
    // The fingerprint of the same inputs is pinned to one fixed 64-character value.
    QCOMPARE(SubscriptionPriceChange::fingerprint(subscriptionValuesScope, service, Cadence::Monthly, rows),
             QStringLiteral("3ea85a1957901258bbf8f04d6448a9737a6d679ee8439fa8b72cf4f5ef0ebb4e"));
    // Byte lengths, not characters, so a Czech scope shifts them.
    QVERIFY(SubscriptionPriceChange::fingerprintText(QStringLiteral("účet"), service, Cadence::Yearly, rows)
                .startsWith(QStringLiteral("6:účet8:0123abcd6:yearly")));
}

void TestSubscriptionValues::alertsWithoutData()
{
    const QList<VurTransaction> charges = {subscriptionValuesMovement("1", subscriptionValuesDay(2026, 4, 10), "-199"),
                                           subscriptionValuesMovement("2", subscriptionValuesDay(2026, 5, 10), "-199"),
                                           subscriptionValuesMovement("3", subscriptionValuesDay(2026, 6, 10), "-199")};
    const Instant now = subscriptionValuesDay(2026, 6, 9);
    // Without an account the result is demo and empty.
    const auto none = SubscriptionAlerts::make(std::nullopt, charges, subscriptionValuesScope, now, noOwnAccounts(), {});
    QVERIFY(none.isDemo);
    QVERIFY(none.alerts.isEmpty());

    // With an account but every amount NaN the result is still demo.
    QList<VurTransaction> nanOnly = charges;
    for (VurTransaction &t : nanOnly)
        t.amount = Decimal::nan();
    const auto nan = SubscriptionAlerts::make(account(), nanOnly, subscriptionValuesScope, now, noOwnAccounts(), {});
    QVERIFY(nan.isDemo);
    QVERIFY(nan.alerts.isEmpty());

    // One valid charge ends the demo state, yet a single charge raises no alert.
    const auto unrelated = SubscriptionAlerts::make(account(), {subscriptionValuesMovement("1", subscriptionValuesDay(2026, 6, 1), "-50")}, subscriptionValuesScope, now,
                                                    noOwnAccounts(), {});
    QVERIFY(!unrelated.isDemo);
    QVERIFY(unrelated.alerts.isEmpty());
}

// Three monthly charges, the last on 10 June; today 1 June (no renewal due).
void TestSubscriptionValues::priceAlerts_data()
{
    QTest::addColumn<QStringList>("amounts"); // oldest first
    QTest::addColumn<QString>("previous");     // empty: no alert
    QTest::addColumn<QString>("counterpart");

    QTest::newRow("rise") << QStringList{"-199", "-199", "-219"} << "199" << subscriptionValuesKavarna;
    QTest::newRow("drop") << QStringList{"-219", "-219", "-199"} << "219" << subscriptionValuesKavarna;
    QTest::newRow("same") << QStringList{"-199", "-199", "-199"} << "" << subscriptionValuesKavarna;
    QTest::newRow("two charges") << QStringList{"-199", "-219"} << "" << subscriptionValuesKavarna;
    // The brand names the service, whatever the counterparty says besides.
    QTest::newRow("known brand") << QStringList{"-199", "-199", "-219"} << "199" << QStringLiteral("NETFLIX.COM");
}

void TestSubscriptionValues::priceAlerts()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, previous);
    QFETCH(QString, counterpart);

    QList<VurTransaction> rows;
    const Instant last = subscriptionValuesDay(2026, 6, 10);
    // The month offset i − size + 1 puts the last row on 10 June; with three rows the offsets are
    // -2, -1 and 0, giving 10 April, 10 May and 10 June.
    for (qsizetype i = 0; i < amounts.size(); ++i)
        rows.append(subscriptionValuesMovement(QString::number(i + 1), PragueCalendar::addingMonths(last, int(i - amounts.size() + 1)),
                             amounts[i].toLatin1().constData(), counterpart));
    // Now is 12 June, so the next estimate, 10 July, is outside the renewal window and only price
    // alerts can appear; a drop alerts like a rise, and two charges are too few.
    const auto result = SubscriptionAlerts::make(account(), rows, subscriptionValuesScope, subscriptionValuesDay(2026, 6, 12), noOwnAccounts(), {});
    QVERIFY(!result.isDemo);
    if (previous.isEmpty()) {
        QVERIFY(result.alerts.isEmpty());
        return;
    }
    QCOMPARE(result.alerts.size(), 1);
    const SubscriptionAlert &alert = result.alerts.front();
    // mid(1) strips the minus, as alerts carry positive amounts.
    const Decimal current = *Decimal::parse(amounts.last().mid(1));
    QCOMPARE(alert.kind, SubscriptionAlert::Kind(SubscriptionAlert::PriceChange{*Decimal::parse(previous), current}));
    // The price alert ID is the service ID followed by "-price".
    QCOMPARE(alert.id(), serviceOf(rows.front()) + QStringLiteral("-price"));
    QCOMPARE(alert.detail(), QStringLiteral("Změna částky · ") + formatMoney(*Decimal::parse(previous), "CZK")
                                 + QStringLiteral(" → ") + formatMoney(current, "CZK"));
    // Czech money formatting writes 199 as "199,00".
    QVERIFY(alert.detail().contains(previous + QStringLiteral(",00")));
}

// The last charge on 5 February, so the estimate is 5 March.
void TestSubscriptionValues::renewalWindow_data()
{
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("expected");

    QTest::newRow("today") << 0 << true;
    QTest::newRow("seven days") << 7 << true;
    QTest::newRow("eight days") << 8 << false;
    QTest::newRow("yesterday") << -1 << false;
}

void TestSubscriptionValues::renewalWindow()
{
    QFETCH(int, daysAhead);
    QFETCH(bool, expected);

    const QList<VurTransaction> rows = {subscriptionValuesMovement("1", subscriptionValuesDay(2025, 12, 5), "-199"),
                                        subscriptionValuesMovement("2", subscriptionValuesDay(2026, 1, 5), "-199"),
                                        subscriptionValuesMovement("3", subscriptionValuesDay(2026, 2, 5), "-199")};
    const Instant estimate = subscriptionValuesDay(2026, 3, 5);
    // Late evening in Prague: only the day counts.
    const Instant now = PragueCalendar::addingDays(estimate, -daysAhead).addingSeconds(23 * 3600);
    const auto result = SubscriptionAlerts::make(account(), rows, subscriptionValuesScope, now, noOwnAccounts(), {});
    QCOMPARE(result.alerts.size(), expected ? 1 : 0);
    if (expected) {
        QCOMPARE(result.alerts.front().kind, SubscriptionAlert::Kind(SubscriptionAlert::Renewal{estimate}));
        // The renewal detail shows the estimated day as "5. 3.".
        QCOMPARE(result.alerts.front().detail(), QStringLiteral("Obnova 5. 3. · odhad"));
    }
}

// A raised third charge whose renewal is tomorrow gives both alerts; one of the three
// payments turned into something that must not count leaves too few charges.
void TestSubscriptionValues::alertsLeaveOutOwnTransfersAndExcludedServices_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("expected");

    QTest::newRow("nothing") << "nothing" << 2;
    QTest::newRow("to the account itself") << "account" << 0;
    QTest::newRow("to a listed own account") << "listed" << 0;
    QTest::newRow("excluded service") << "excluded" << 0;
}

void TestSubscriptionValues::alertsLeaveOutOwnTransfersAndExcludedServices()
{
    QFETCH(QString, change);
    QFETCH(int, expected);

    // The newest charge rises to 219, and now, 9 July, is one day before the 10 July estimate, so
    // the base case gives both alerts.
    QList<VurTransaction> rows = {subscriptionValuesMovement("1", subscriptionValuesDay(2026, 4, 10), "-199"), subscriptionValuesMovement("2", subscriptionValuesDay(2026, 5, 10), "-199"),
                                  subscriptionValuesMovement("3", subscriptionValuesDay(2026, 6, 10), "-219")};
    QStringList listed;
    QSet<QString> excluded;
    // Moving the middle charge to the account itself leaves two countable charges.
    if (change == "account") {
        rows[1].contraAccount = ownAccount;
        rows[1].contraBankCode = subscriptionValuesOwnBank;
    }
    if (change == "listed") {
        // The listed IBAN and the domestic form 19-2000145399 with bank code 0800 are expected to
        // match as one own account.
        listed = {QStringLiteral("CZ65 0800 0000 1920 0014 5399")};
        rows[1].contraAccount = QStringLiteral("19-2000145399");
        rows[1].contraBankCode = subscriptionValuesOwnBank;
    }
    if (change == "excluded")
        excluded = {serviceOf(rows[0])};

    // account() is passed separately from the exclusion set, and the "account" case still drops
    // the charge, so make also treats the statement's own account as a transfer target.
    const auto result = SubscriptionAlerts::make(account(), rows, subscriptionValuesScope, subscriptionValuesDay(2026, 7, 9),
                                                 TransferExclusionSet(listed, std::nullopt), excluded);
    QCOMPARE(result.alerts.size(), expected);
    if (expected == 2) {
        // The price alert comes before the renewal alert.
        QVERIFY(result.alerts[0].isPriceChange());
        QVERIFY(!result.alerts[1].isPriceChange());
        // Chopping "-price" (six characters) and the eight-character renewal suffix leaves the
        // same service ID on both.
        QCOMPARE(result.alerts[0].id().chopped(6), result.alerts[1].id().chopped(8));
    }
}

void TestSubscriptionValues::alertsForeignCounterpartyIsNoPreviousCharge()
{
    const QList<VurTransaction> rows = {
        subscriptionValuesMovement("1", subscriptionValuesDay(2026, 4, 10), "-219"), subscriptionValuesMovement("2", subscriptionValuesDay(2026, 5, 10), "-219"),
        subscriptionValuesMovement("3", subscriptionValuesDay(2026, 6, 10), "-219"),
        // Newer than the real previous charge and of the same generic brand.
        subscriptionValuesMovement("4", subscriptionValuesDay(2026, 5, 11), "-200", QStringLiteral("Jiná kavárna"))};
    // Taking row 4 (11 May, -200, another café) as the previous charge would make 200 to 219 a
    // price alert; none is expected, so another counterparty's charge is not used.
    const auto result = SubscriptionAlerts::make(account(), rows, subscriptionValuesScope, subscriptionValuesDay(2026, 6, 12), noOwnAccounts(), {});
    QVERIFY(std::none_of(result.alerts.cbegin(), result.alerts.cend(),
                         [](const SubscriptionAlert &a) { return a.isPriceChange(); }));
}

// The month before went through Stripe: one service by the counterparty, but no earlier
// charge of the newest one's brand.
void TestSubscriptionValues::alertsPreviousChargeOfAnotherBrandIsNone()
{
    QList<VurTransaction> rows = {
        subscriptionValuesMovement("1", subscriptionValuesDay(2026, 3, 10), "-199"),
        subscriptionValuesMovement("2", subscriptionValuesDay(2026, 4, 10), "-199"),
        subscriptionValuesMovement("3", subscriptionValuesDay(2026, 5, 10), "-199"),
        subscriptionValuesMovement("4", subscriptionValuesDay(2026, 6, 10), "-219")};
    // The message changes the third row's brand to Stripe but not its service key, as the two
    // checks below confirm.
    rows[2].message = QStringLiteral("STRIPE");
    QCOMPARE(SubscriptionPaymentGroup::serviceOf(rows[2]).brand, MerchantBrand::Stripe);
    QCOMPARE(SubscriptionDetector::serviceKey(rows[2]), SubscriptionDetector::serviceKey(rows[3]));
    // The charge before the newest is Stripe while the newest is not, so no price alert comes, and
    // the 10 April 199 of the newest's brand is not used in its place.
    const auto result = SubscriptionAlerts::make(account(), rows, subscriptionValuesScope,
                                                 subscriptionValuesDay(2026, 6, 12), noOwnAccounts(), {});
    QVERIFY(std::none_of(result.alerts.cbegin(), result.alerts.cend(),
                         [](const SubscriptionAlert &a) { return a.isPriceChange(); }));
    // Through Stripe too, it is the previous charge.
    rows[3].message = QStringLiteral("STRIPE");
    // With both Stripe, 199 to 219 is a price change.
    const auto both = SubscriptionAlerts::make(account(), rows, subscriptionValuesScope,
                                               subscriptionValuesDay(2026, 6, 12), noOwnAccounts(), {});
    QVERIFY(std::any_of(both.alerts.cbegin(), both.alerts.cend(),
                        [](const SubscriptionAlert &a) { return a.isPriceChange(); }));
}

void TestSubscriptionValues::costsWithoutEntries()
{
    // At 01:00 on 12 June the cost month still starts on 1 June.
    const Instant now = subscriptionValuesDay(2026, 6, 12).addingSeconds(3600);
    // Without entries there are no totals, even though a charge exists.
    const auto costs = SubscriptionCosts::make({}, {subscriptionValuesMovement("1", subscriptionValuesDay(2026, 6, 1), "-199")}, subscriptionValuesScope, now);
    QVERIFY(costs.totals.isEmpty());
    QCOMPARE(costs.missingCadenceCount, 0);
    QCOMPARE(costs.month.start(), subscriptionValuesDay(2026, 6, 1));
}

void TestSubscriptionValues::costsPerEntryKind_data()
{
    QTest::addColumn<int>("decision");
    QTest::addColumn<int>("cadence");
    QTest::addColumn<int>("lifecycle");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("monthly");
    QTest::addColumn<QString>("yearly");
    QTest::addColumn<int>("estimated");
    QTest::addColumn<int>("missingCadence");

    // Monthly 199 gives 2388 a year (×12), yearly 1200 gives 100 a month; paid counts for every
    // kept kind, estimates only for confirmed active entries of known cadence; unknown cadence
    // counts as missing, excluded gives no row.
    const int confirmed = int(Decision::Confirmed), automatic = int(Decision::Automatic);
    const int active = int(Lifecycle::Active);
    QTest::newRow("confirmed monthly")
        << confirmed << int(Cadence::Monthly) << active << "199" << true << "199" << "199" << "2388" << 1 << 0;
    QTest::newRow("confirmed yearly")
        << confirmed << int(Cadence::Yearly) << active << "1200" << true << "1200" << "100" << "1200" << 1 << 0;
    QTest::newRow("yearly not rounded") << confirmed << int(Cadence::Yearly) << active << "100" << true << "100"
                                        << "0" << "100" << 1 << 0;
    QTest::newRow("automatic") << automatic << int(Cadence::Monthly) << active << "199" << true << "199" << "0"
                               << "0" << 0 << 0;
    QTest::newRow("cadence unknown") << confirmed << int(Cadence::Unknown) << active << "199" << true << "199"
                                     << "0" << "0" << 0 << 1;
    QTest::newRow("paused") << confirmed << int(Cadence::Monthly) << int(Lifecycle::Paused) << "199" << true
                            << "199" << "0" << "0" << 0 << 0;
    QTest::newRow("ended") << confirmed << int(Cadence::Monthly) << int(Lifecycle::Ended) << "199" << true << "199"
                           << "0" << "0" << 0 << 0;
    QTest::newRow("excluded") << int(Decision::Excluded) << int(Cadence::Monthly) << active << "199" << false << ""
                              << "" << "" << 0 << 0;
}

void TestSubscriptionValues::costsPerEntryKind()
{
    QFETCH(int, decision);
    QFETCH(int, cadence);
    QFETCH(int, lifecycle);
    QFETCH(QString, amount);
    QFETCH(bool, hasRow);
    QFETCH(QString, paid);
    QFETCH(QString, monthly);
    QFETCH(QString, yearly);
    QFETCH(int, estimated);
    QFETCH(int, missingCadence);

    const QByteArray charged = "-" + amount.toLatin1();
    const VurTransaction payment = subscriptionValuesMovement("1", subscriptionValuesDay(2026, 6, 3), charged.constData());
    const SubscriptionEntry entry = entryFor(payment, Decision(decision), Cadence(cadence), Lifecycle(lifecycle));
    // The 3 June payment falls in June before now, 12 June, so paid equals the charge.
    const auto costs = SubscriptionCosts::make({entry}, {payment}, subscriptionValuesScope, subscriptionValuesDay(2026, 6, 12));
    QCOMPARE(costs.missingCadenceCount, missingCadence);
    QCOMPARE(costs.totals.size(), hasRow ? 1 : 0);
    if (!hasRow)
        return;
    const SubscriptionCosts::CurrencyTotal &row = costs.totals.front();
    QCOMPARE(row.currency, QStringLiteral("CZK"));
    QCOMPARE(row.paid, *Decimal::parse(paid));
    if (QTest::currentDataTag() == QByteArray("yearly not rounded")) {
        // 100/12 stays unrounded, so it matches the division and not 8.33.
        QCOMPARE(row.monthlyEstimate, subscriptionValuesDec("100") / subscriptionValuesDec("12"));
        QVERIFY(row.monthlyEstimate != subscriptionValuesDec("8.33"));
    } else {
        QCOMPARE(row.monthlyEstimate, *Decimal::parse(monthly));
    }
    QCOMPARE(row.yearlyEstimate, *Decimal::parse(yearly));
    QCOMPARE(row.estimatedCount, estimated);
}

void TestSubscriptionValues::costsPaidInPragueMonth_data()
{
    QTest::addColumn<Instant>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("counterpart");
    QTest::addColumn<QString>("paid");

    // Prague start of 1 June, the first instant of the cost month.
    const Instant first = subscriptionValuesDay(2026, 6, 1);
    QTest::newRow("first day") << first << "-50" << subscriptionValuesKavarna << "50";
    // 31 May 23:59 in Prague, still the previous month.
    QTest::newRow("last minute before") << first.addingSeconds(-60) << "-50" << subscriptionValuesKavarna << "0";
    QTest::newRow("next month") << subscriptionValuesDay(2026, 7, 1) << "-50" << subscriptionValuesKavarna << "0";
    QTest::newRow("after now") << subscriptionValuesDay(2026, 6, 13) << "-50" << subscriptionValuesKavarna << "0";
    QTest::newRow("incoming") << first << "50" << subscriptionValuesKavarna << "0";
    QTest::newRow("NaN") << first << "NaN" << subscriptionValuesKavarna << "0";
    // A payment to a counterparty without an entry is not counted.
    QTest::newRow("no entry") << first << "-50" << QStringLiteral("Pekárna") << "0";
}

void TestSubscriptionValues::costsPaidInPragueMonth()
{
    QFETCH(Instant, date);
    QFETCH(QString, amount);
    QFETCH(QString, counterpart);
    QFETCH(QString, paid);

    const VurTransaction listed = subscriptionValuesMovement("1", subscriptionValuesDay(2026, 5, 20), "-199");
    // The entry comes from a 20 May charge, outside June, so only the tested payment can add to
    // paid; the currency row is still expected when nothing counts.
    const SubscriptionEntry entry = entryFor(listed, Decision::Automatic);
    const VurTransaction payment = subscriptionValuesMovement("2", date, amount.toLatin1().constData(), counterpart);
    const auto costs = SubscriptionCosts::make({entry}, {listed, payment}, subscriptionValuesScope, subscriptionValuesDay(2026, 6, 12));
    QCOMPARE(costs.totals.size(), 1);
    QCOMPARE(costs.totals.front().paid, *Decimal::parse(paid));
}

void TestSubscriptionValues::costRowsInCodeOrder()
{
    const VurTransaction usd = subscriptionValuesMovement("1", subscriptionValuesDay(2026, 6, 2), "-20", QStringLiteral("Hosting"), "USD");
    const VurTransaction czk = subscriptionValuesMovement("2", subscriptionValuesDay(2026, 6, 2), "-199", subscriptionValuesKavarna, "CZK");
    const VurTransaction eur = subscriptionValuesMovement("3", subscriptionValuesDay(2026, 6, 2), "-12", QStringLiteral("Noviny"), "EUR");
    // Entries arrive as USD, CZK, EUR, yet totals are sorted by currency code.
    const auto costs = SubscriptionCosts::make({entryFor(usd), entryFor(czk), entryFor(eur)}, {usd, czk, eur}, subscriptionValuesScope,
                                               subscriptionValuesDay(2026, 6, 12));
    QCOMPARE(costs.totals.size(), 3);
    QCOMPARE(costs.totals[0].currency, QStringLiteral("CZK"));
    QCOMPARE(costs.totals[1].currency, QStringLiteral("EUR"));
    QCOMPARE(costs.totals[2].currency, QStringLiteral("USD"));
    // EUR entry is monthly, so its monthly estimate equals the 12 charged.
    QCOMPARE(costs.totals[1].monthlyEstimate, subscriptionValuesDec("12"));
    QCOMPARE(costs.totals[2].paid, subscriptionValuesDec("20"));
}

// Runs the slots without a GUI application; the moc include is needed because Q_OBJECT sits in
// this .cpp.
QTEST_GUILESS_MAIN(TestSubscriptionValues)
#include "tst_subscription_values.moc"
