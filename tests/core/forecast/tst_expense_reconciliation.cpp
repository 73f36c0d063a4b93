/*
 * Tests expense reconciliation. For a reserve month it builds occurrences from subscriptions and
 * manual recurring expenses, then pairs each occurrence with bank movements through confirmed
 * links, ranked suggestions and searchable candidates. It also checks the month's coverage
 * interval, per-currency totals and raw status values. Fixtures come from helpers in
 * reconciliation_test_data.h, and each data-driven slot reads the columns filled by its matching
 * _data slot. A seeded random test checks that the prebuilt ExpenseReconciliationIndex gives the
 * same occurrences, items and candidates as the plain history-based calls, month after month,
 * while links build up from earlier suggestions.
 */
#include <QRandomGenerator>
#include <QTest>

#include "core/movements/counterparty_identity.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "core/tax/reserve_month.h"
#include "reconciliation_test_data.h"

using namespace zorvik;
using namespace zorvik::reconciliationtest;



// QTest runs every private slot as a test function, and a slot named x_data supplies the table
// rows that slot x fetches with QFETCH.
class ExpenseReconciliationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs subscriptions and manual expenses with the Prague day keys expected in March;
    // the history they are checked against is fixed inside the test slot. Only the first two rows
    // and the enabled manual expenses should produce days; the other decisions, lifecycles,
    // cadences and amounts should yield nothing.
    void occurrencesOfAMonth_data()
    {
        QTest::addColumn<QList<SubscriptionEntry>>("subscriptions");
        QTest::addColumn<QList<RecurringExpense>>("manual");
        QTest::addColumn<QStringList>("days");

        // vf is the service key shared by the fixed history's Vodafone payments, so subscriptions
        // built with it find that history and step from its earliest payment.
        const QString vf = serviceOf(vodafone(QStringLiteral("x"), QStringLiteral("2025-01-01")));
        const QString rent = QStringLiteral("Nájem byt");
        using D = SubscriptionDecision;
        using L = SubscriptionDetails::Lifecycle;
        using C = SubscriptionCadence;
        // The history pays the service on the 5th since November; the last charge says the 20th.
        QTest::newRow("stepped from the earliest payment")
            << QList{subscription(vf, QStringLiteral("2025-02-20 09:00"))} << QList<RecurringExpense>()
            << QStringList{QStringLiteral("2025-03-05")};
        // A service made of 64 'c' characters matches no payment in the history, so the March day
        // falls back to the last charge's day, the 20th.
        QTest::newRow("no payment of the service: the last charge")
            << QList{subscription(QString(64, u'c'), QStringLiteral("2025-02-20 09:00"))} << QList<RecurringExpense>()
            << QStringList{QStringLiteral("2025-03-20")};
        // Stepping a year from the earliest payment, the 5th of November, lands in November again,
        // so March gets no occurrence.
        QTest::newRow("yearly from the earliest payment") << QList{subscription(vf, QStringLiteral("2025-02-20 09:00"), C::Yearly)}
                                                         << QList<RecurringExpense>() << QStringList();
        // These rows differ from the first ones only in the decision: Automatic and Excluded
        // subscriptions are expected to give no occurrence.
        QTest::newRow("automatic") << QList{subscription(vf, QStringLiteral("2025-02-20"), C::Monthly, "899", D::Automatic)}
                                   << QList<RecurringExpense>() << QStringList();
        QTest::newRow("excluded") << QList{subscription(vf, QStringLiteral("2025-02-20"), C::Monthly, "899", D::Excluded)}
                                  << QList<RecurringExpense>() << QStringList();
        // Even a Confirmed subscription yields nothing once its lifecycle is Paused or Ended.
        QTest::newRow("paused")
            << QList{subscription(vf, QStringLiteral("2025-02-20"), C::Monthly, "899", D::Confirmed, L::Paused)}
            << QList<RecurringExpense>() << QStringList();
        QTest::newRow("ended")
            << QList{subscription(vf, QStringLiteral("2025-02-20"), C::Monthly, "899", D::Confirmed, L::Ended)}
            << QList<RecurringExpense>() << QStringList();
        // With an unknown cadence there is no step to take, so no day is produced.
        QTest::newRow("unknown cadence") << QList{subscription(vf, QStringLiteral("2025-02-20"), C::Unknown)}
                                         << QList<RecurringExpense>() << QStringList();
        // A zero last amount is expected to give no occurrence, just like the NaN case below.
        QTest::newRow("last amount 0") << QList{subscription(vf, QStringLiteral("2025-02-20"), C::Monthly, "0")}
                                       << QList<RecurringExpense>() << QStringList();
        SubscriptionEntry noAmount = subscription(vf, QStringLiteral("2025-02-20"));
        // Decimal::nan() leaves the subscription without a usable amount.
        noAmount.lastAmount = Decimal::nan();
        QTest::newRow("last amount NaN") << QList{noAmount} << QList<RecurringExpense>() << QStringList();
        // Worked example: from the 24th of February, steps of 7 days give March 3, 10, 17, 24 and
        // 31. The start day itself lies before the month and is not listed.
        QTest::newRow("weekly expense from its first due day")
            << QList<SubscriptionEntry>()
            << QList{expense(rentID, rent, QStringLiteral("2025-02-24"), "100", ExpenseFrequency::weekly)}
            << QStringList{QStringLiteral("2025-03-03"), QStringLiteral("2025-03-10"), QStringLiteral("2025-03-17"),
                           QStringLiteral("2025-03-24"), QStringLiteral("2025-03-31")};
        // When the first due day falls inside the month, even on its last day, it counts as an
        // occurrence.
        QTest::newRow("first due day in the month counts")
            << QList<SubscriptionEntry>() << QList{expense(rentID, rent, QStringLiteral("2025-03-31"))}
            << QStringList{QStringLiteral("2025-03-31")};
        // A first due day after the month's end yields nothing in March.
        QTest::newRow("first due day after the month") << QList<SubscriptionEntry>()
                                                       << QList{expense(rentID, rent, QStringLiteral("2025-04-01"))}
                                                       << QStringList();
        // The trailing false makes this expense disabled, so it yields nothing even though a
        // monthly step from the 10th would reach March 10.
        QTest::newRow("disabled expense")
            << QList<SubscriptionEntry>()
            << QList{expense(rentID, rent, QStringLiteral("2025-01-10"), "1250", ExpenseFrequency::monthly, false)}
            << QStringList();
        // A zero amount makes the manual expense invalid, so it gets no occurrence.
        QTest::newRow("invalid expense") << QList<SubscriptionEntry>()
                                         << QList{expense(rentID, rent, QStringLiteral("2025-01-10"), "0")}
                                         << QStringList();
    }

    // Builds March's occurrences against one fixed history and compares their Prague day keys with
    // the row's list, in order.
    void occurrencesOfAMonth()
    {
        QFETCH(QList<SubscriptionEntry>, subscriptions);
        QFETCH(QList<RecurringExpense>, manual);
        QFETCH(QStringList, days);
        // Only payments 1 to 3 are outgoing CZK payments of the service, and the earliest of them
        // is on November 5th, which is why the first row expects the 5th. Had incoming payment 4
        // or EUR payment 5 anchored the stepping, March would have got the 2nd or the 3rd instead.
        const QList<VurTransaction> history{
            vodafone(QStringLiteral("1"), QStringLiteral("2024-11-05 08:00")),
            vodafone(QStringLiteral("2"), QStringLiteral("2024-12-05 08:00")),
            vodafone(QStringLiteral("3"), QStringLiteral("2025-02-20 08:00")),
            // Not payments of the service: incoming, another currency.
            vodafone(QStringLiteral("4"), QStringLiteral("2024-10-02 08:00"), "899"),
            with(vodafone(QStringLiteral("5"), QStringLiteral("2024-10-03 08:00")),
                 [](VurTransaction &t) { t.currency = QStringLiteral("EUR"); }),
        };
        // The reserve month is built from the first Prague day of March.
        const QList<Occurrence> result =
            occurrencesBoth(ReserveMonth(pragueDay(QStringLiteral("2025-03-01"))), subscriptions, manual, history);
        QStringList got;
        for (const Occurrence &o : result)
            got.append(PragueCalendar::dayKey(o.date));
        QCOMPARE(got, days);
        // Each occurrence id ends with '|' and its own day key, so two occurrences of one source
        // on different days never share an id.
        for (const Occurrence &o : result)
            QVERIFY(o.id.endsWith(u'|' + PragueCalendar::dayKey(o.date)));
    }

    // The own transfer on September 2nd is earlier than every real payment. If it anchored the
    // service, monthly stepping would put March's occurrence on the 2nd; the test expects only the
    // 5th.
    void anOwnTransferNeverAnchorsAService()
    {
        // The same texts as the service's payments, but to the user's own account.
        VurTransaction own = vodafone(QStringLiteral("9"), QStringLiteral("2024-09-02 08:00"));
        // This contra account and bank code mark the movement as a transfer to the user's own
        // account.
        own.contraAccount = QStringLiteral("19-123456");
        own.contraBankCode = QStringLiteral("0800");
        const VurTransaction paid = vodafone(QStringLiteral("1"), QStringLiteral("2024-11-05 08:00"));
        // Precondition: both movements map to the same service, so only the own-transfer rule can
        // keep the earlier one from anchoring it.
        QVERIFY(serviceOf(own) == serviceOf(paid));
        const QList<Occurrence> result =
            occurrencesBoth(ReserveMonth(pragueDay(QStringLiteral("2025-03-01"))),
                            {subscription(serviceOf(paid), QStringLiteral("2025-02-20"))}, {}, {own, paid});
        // One occurrence is expected, the service's on the 5th, stepped from payment 1.
        QCOMPARE(idsOf(result), QStringList{service(serviceOf(paid), QStringLiteral("2025-03-05")).id});
    }

    // Three manual expenses and one subscription all fall on March 5th. The expected order puts
    // every manual occurrence before the service's. The otherID expense is given first in the
    // input but is expected after both rentID ones.
    void onOneDayManualComesBeforeService()
    {
        const VurTransaction paid = vodafone(QStringLiteral("1"), QStringLiteral("2025-01-05 08:00"));
        const QList<Occurrence> result = occurrencesBoth(
            ReserveMonth(pragueDay(QStringLiteral("2025-03-01"))),
            {subscription(serviceOf(paid), QStringLiteral("2025-02-05"))},
            {expense(otherID, QStringLiteral("B"), QStringLiteral("2025-01-05")),
             expense(rentID, QStringLiteral("A"), QStringLiteral("2025-03-05")),
             expense(rentID, QStringLiteral("A again"), QStringLiteral("2025-03-05"))},
            {paid});
        // Nothing is de-duplicated.
        QCOMPARE(idsOf(result), (QStringList{planned(QStringLiteral("2025-03-05")).id,
                                             planned(QStringLiteral("2025-03-05")).id,
                                             planned(QStringLiteral("2025-03-05"), {}, "1", otherID).id,
                                             service(serviceOf(paid), QStringLiteral("2025-03-05")).id}));
    }

    // Each row states a stored link and checks which status the current plan and history give it.
    // Any change since the link was confirmed (title, amount, counterparty, a missing movement, an
    // own transfer, a date out of range or after now) should turn it stale. A payment that is only
    // larger than planned gives differentAmount instead.
    void statusOfALink_data()
    {
        QTest::addColumn<Occurrence>("plan");       // as it is now
        QTest::addColumn<VurTransaction>("linked"); // as it was confirmed
        QTest::addColumn<VurTransaction>("current"); // as the history holds it now
        QTest::addColumn<bool>("present");
        QTest::addColumn<Status>("status");

        const Occurrence due = planned(QStringLiteral("2025-03-05"));
        // Every payment here has id 55 and is made on the 6th at 08:00 unless another time is
        // given. Because the "equal" row matches with -1250, the plan's default amount is 1250.
        const auto paid = [](const char *amount, const char *at = "2025-03-06 08:00") {
            return pay(QStringLiteral("55"), amount, QString::fromLatin1(at));
        };
        // An outgoing payment is negative, so -1250 matches a planned 1250.
        QTest::newRow("equal") << due << paid("-1250") << paid("-1250") << true << Status::matched;
        // Amounts compare by value, so -1250.00 still matches 1250.
        QTest::newRow("equal by value") << due << paid("-1250.00") << paid("-1250.00") << true << Status::matched;
        // Paying more than planned is differentAmount, not stale: the link still holds.
        QTest::newRow("more paid") << due << paid("-1300") << paid("-1300") << true << Status::differentAmount;
        // An incoming payment of the planned amount cannot back an expense, so the link goes
        // stale.
        QTest::newRow("incoming") << due << paid("1250") << paid("1250") << true << Status::stale;
        // A due day on the 5th accepts payments until the end of the 12th, the seventh day after
        // it; the next row shows that midnight of the 13th is already out.
        QTest::newRow("7 days after") << due << paid("-1250", "2025-03-12 23:59") << paid("-1250", "2025-03-12 23:59")
                                      << true << Status::matched;
        QTest::newRow("8 days after") << due << paid("-1250", "2025-03-13 00:00") << paid("-1250", "2025-03-13 00:00")
                                      << true << Status::stale;
        // The window reaches back to the start of the seventh day before the due day, here the
        // 26th of February at 00:00.
        QTest::newRow("7 days before") << due << paid("-1250", "2025-02-26 00:00") << paid("-1250", "2025-02-26 00:00")
                                       << true << Status::matched;
        // A payment dated after the fixture's now cannot confirm a plan, even one still inside the
        // 7-day window.
        QTest::newRow("after now") << planned(QStringLiteral("2025-03-18")) << paid("-1250", "2025-03-20 12:01")
                                   << paid("-1250", "2025-03-20 12:01") << true << Status::stale;
        // The link is kept but the movement is missing from the history, so it is stale and
        // carries no payment.
        QTest::newRow("movement gone") << due << paid("-1250") << paid("-1250") << false << Status::stale;
        // The stored link was made against the plan's default title, so a plan renamed since then
        // no longer agrees with it.
        QTest::newRow("plan retitled") << planned(QStringLiteral("2025-03-05"), QStringLiteral("Nájem")) << paid("-1250")
                                       << paid("-1250") << true << Status::stale;
        // Likewise, a plan whose amount changed from 1250 to 1300 after confirmation makes the
        // link stale.
        QTest::newRow("plan repriced") << planned(QStringLiteral("2025-03-05"), QStringLiteral("Nájem byt"), "1300")
                                       << paid("-1250") << paid("-1250") << true << Status::stale;
        // The linked copy and the history's current movement differ in counterparty, so the link
        // no longer describes that movement.
        QTest::newRow("counterpart changed")
            << due << paid("-1250")
            << with(paid("-1250"), [](VurTransaction &t) { t.counterpart = QStringLiteral("Jiný"); })
            << true << Status::stale;
        // A payment that is now seen as an own transfer can no longer back the plan.
        VurTransaction own = ownTransfer(QStringLiteral("55"), "-1250", QStringLiteral("2025-03-06 08:00"));
        QTest::newRow("now an own transfer") << due << own << own << true << Status::stale;
    }

    // Builds a single item from the row's plan, a history that may be empty and one stored link,
    // then checks its status, link, payment and suggestions.
    void statusOfALink()
    {
        QFETCH(Occurrence, plan);
        QFETCH(VurTransaction, linked);
        QFETCH(VurTransaction, current);
        QFETCH(bool, present);
        QFETCH(Status, status);
        // Confirmed against the plan as it was first entered.
        const ExpensePaymentMatch stored = link(planned(PragueCalendar::dayKey(plan.date)), linked);
        // When present is false the history is empty, which is how a movement that disappeared is
        // modelled.
        const QList<VurTransaction> history = present ? QList{current} : QList<VurTransaction>();
        const QList<Item> items = makeBoth({plan}, history, matchesOf({stored}));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].status, status);
        // The stored link is reported as confirmed even when the status is stale, so the user can
        // still see what was linked.
        QCOMPARE(items[0].confirmed, std::optional(stored));
        // The item carries a payment exactly when the linked movement is still in the history.
        QCOMPARE(items[0].payment.has_value(), present);
        // A linked payment is used: never its own suggestion.
        QVERIFY(items[0].suggestions.isEmpty());
    }

    // The link was made under the occurrence id of the 5th, but the expense now starts on January
    // 6th, so March's occurrence has the 6th's id. The link is not applied: the item is expected
    // and unconfirmed. Payment 55 matches on title, amount and date, yet it is not suggested.
    void aLinkUnderAnIdTheMonthNoLongerHasIsNotShown()
    {
        // The first due day moved from the 5th to the 6th.
        const VurTransaction paid = pay(QStringLiteral("55"), "-1250", QStringLiteral("2025-03-06 08:00"),
                                        QStringLiteral("Nájem byt"));
        // matchesOf keys the link under the id of the 5th, which March no longer produces.
        const Matches matches = matchesOf({link(planned(QStringLiteral("2025-03-05")), paid)});
        const QList<Occurrence> month = occurrencesBoth(ReserveMonth(pragueDay(QStringLiteral("2025-03-01"))), {},
                                                        {expense(rentID, QStringLiteral("Nájem byt"),
                                                                 QStringLiteral("2025-01-06"))},
                                                        {paid});
        const QList<Item> items = makeBoth(month, {paid}, matches);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].occurrence.id, planned(QStringLiteral("2025-03-06")).id);
        QCOMPARE(items[0].status, Status::expected);
        QVERIFY(!items[0].confirmed);
        // Its payment stays used.
        QVERIFY(items[0].suggestions.isEmpty());
    }

    // Each row gives one occurrence, a history, stored links and aliases, and lists the expected
    // suggestion ids in order.
    void suggestions_data()
    {
        QTest::addColumn<Occurrence>("occurrence");
        QTest::addColumn<QList<VurTransaction>>("history");
        QTest::addColumn<Matches>("matches");
        QTest::addColumn<Aliases>("aliases");
        QTest::addColumn<QStringList>("expected");

        const QString rent = QStringLiteral("Nájem byt");
        const Occurrence due = planned(QStringLiteral("2025-03-05"));
        // Builds an outgoing payment that carries the rent title, so the plan's words find it.
        const auto rentLike = [&](const char *id, const char *amount, const char *at) {
            return pay(QString::fromLatin1(id), amount, QString::fromLatin1(at), rent);
        };
        // An exact amount outranks closeness: id 2 pays 1250 six days late and still comes before
        // id 1, which pays 1300 on the due day itself.
        QTest::newRow("exact amount 6 days off before another amount on the day")
            << due << QList{rentLike("1", "-1300", "2025-03-05 10:00"), rentLike("2", "-1250", "2025-03-11 10:00")}
            << Matches() << Aliases() << QStringList{QStringLiteral("2"), QStringLiteral("1")};
        // With equal, non-matching amounts the closer payment ranks first: id 2 is one day early
        // and id 1 is two days late.
        QTest::newRow("closer in seconds first")
            << due << QList{rentLike("1", "-1300", "2025-03-07 10:00"), rentLike("2", "-1300", "2025-03-04 10:00")}
            << Matches() << Aliases() << QStringList{QStringLiteral("2"), QStringLiteral("1")};
        // For these two equal-amount payments the row expects 100 first, which is the order that
        // comparing ids as text gives, since "100" sorts before "99".
        QTest::newRow("id as text: 100 before 99")
            << due << QList{rentLike("99", "-1250", "2025-03-06 08:00"), rentLike("100", "-1250", "2025-03-04 16:00")}
            << Matches() << Aliases() << QStringList{QStringLiteral("100"), QStringLiteral("99")};
        // No amount matches, so closeness decides, and the list is cut to three: ids 4, 3 and 2
        // stay and id 1, the furthest, is dropped.
        QTest::newRow("three at most")
            << due
            << QList{rentLike("1", "-1", "2025-03-01 08:00"), rentLike("2", "-2", "2025-03-02 08:00"),
                     rentLike("3", "-3", "2025-03-03 08:00"), rentLike("4", "-4", "2025-03-04 08:00")}
            << Matches() << Aliases() << QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")};
        // The window runs from the 26th of February at 00:00 to the 12th of March at 23:59. One
        // minute outside either end (ids 1 and 4) drops the payment.
        QTest::newRow("7 and 8 days")
            << due << QList{rentLike("1", "-1250", "2025-02-25 23:59"), rentLike("2", "-1250", "2025-02-26 00:00"),
                            rentLike("3", "-1250", "2025-03-12 23:59"), rentLike("4", "-1250", "2025-03-13 00:00")}
            << Matches() << Aliases() << QStringList{QStringLiteral("2"), QStringLiteral("3")};
        // The window is counted in Prague calendar days, so across the late-October clock change
        // it still ends with the 30th. A payment at 00:30 on the 30th is in; one at 00:30 on the
        // 31st is out.
        QTest::newRow("7 days across the October change")
            << planned(QStringLiteral("2024-10-23"))
            << QList{rentLike("1", "-1250", "2024-10-30 00:30"), rentLike("2", "-1250", "2024-10-31 00:30")} << Matches()
            << Aliases() << QStringList{QStringLiteral("1")};
        // Payment 1 lies one minute after payment 2, and the rows imply only payment 2 is at or
        // before the fixture's now, so only it is suggested.
        QTest::newRow("after now") << planned(QStringLiteral("2025-03-18"))
                                   << QList{rentLike("1", "-1250", "2025-03-20 12:01"),
                                            rentLike("2", "-1250", "2025-03-20 12:00")}
                                   << Matches() << Aliases() << QStringList{QStringLiteral("2")};
        // Incoming, zero, EUR and own-transfer payments are never suggested, even when their text
        // and date would match.
        QTest::newRow("not outgoing, other currency, own transfer")
            << due
            << QList{rentLike("1", "1250", "2025-03-05 08:00"), rentLike("2", "0", "2025-03-05 08:00"),
                     with(rentLike("3", "-1250", "2025-03-05 08:00"),
                          [](VurTransaction &t) { t.currency = QStringLiteral("EUR"); }),
                     with(ownTransfer(QStringLiteral("4"), "-1250", QStringLiteral("2025-03-05 08:00")),
                          [](VurTransaction &t) { t.counterpart = QStringLiteral("Nájem byt"); })}
            << Matches() << Aliases() << QStringList();
        // Payment 2 backs January's occurrence through a link that no longer holds.
        QTest::newRow("used by a stale link of another month")
            << due << QList{rentLike("1", "-1250", "2025-03-05 08:00"), rentLike("2", "-1250", "2025-03-05 08:00")}
            << matchesOf({link(planned(QStringLiteral("2025-01-05"), QStringLiteral("Starý název")),
                               rentLike("2", "-1250", "2025-03-05 08:00"))})
            << Aliases() << QStringList{QStringLiteral("1")};
        // rentPayment builds a standing order for the flat, and the rent title's words are
        // expected to find it.
        QTest::newRow("Nájem byt finds the flat's standing order")
            << due << QList{rentPayment(QStringLiteral("1"), QStringLiteral("2025-03-01 00:00"))} << Matches()
            << Aliases() << QStringList{QStringLiteral("1")};
        // The garage's title does not find the flat's standing order, so this row expects nothing.
        QTest::newRow("Nájem garáž does not")
            << planned(QStringLiteral("2025-03-05"), QStringLiteral("Nájem garáž"))
            << QList{rentPayment(QStringLiteral("1"), QStringLiteral("2025-03-01 00:00"))} << Matches() << Aliases()
            << QStringList();
        // Paid to a person, so nothing in the bank text matches the garage title on its own.
        const VurTransaction garage = pay(QStringLiteral("1"), "-900", QStringLiteral("2025-03-04 08:00"),
                                          QStringLiteral("Jan Novák"));
        // An alias keyed by the payment's CounterpartyIdentity adds the text "Garáž – nájem",
        // which matches the title "Nájem garáž" even though the words come in another order.
        QTest::newRow("found by the alias")
            << planned(QStringLiteral("2025-03-05"), QStringLiteral("Nájem garáž")) << QList{garage} << Matches()
            << Aliases{{CounterpartyIdentity(garage).id, QStringLiteral("Garáž – nájem")}}
            << QStringList{QStringLiteral("1")};
        // A title made only of whitespace has no words, so nothing is found, not even the garage
        // payment inside the window.
        QTest::newRow("a title without words finds nothing")
            << planned(QStringLiteral("2025-03-05"), QStringLiteral(" \n ")) << QList{garage} << Matches() << Aliases()
            << QStringList();
        const VurTransaction vf = vodafone(QStringLiteral("1"), QStringLiteral("2025-03-05 08:00"));
        // Same amount, same day and a counterparty named Vodafone, but not the subscription's
        // service key, so it is not suggested.
        const VurTransaction other = pay(QStringLiteral("2"), "-899", QStringLiteral("2025-03-05 08:00"),
                                         QStringLiteral("Vodafone"));
        // A service occurrence suggests only payments of its own service: id 1 stays, and the
        // lookalike id 2 is left out although it comes first in the history.
        QTest::newRow("a subscription's own service only")
            << service(serviceOf(vf), QStringLiteral("2025-03-05")) << QList{other, vf} << Matches() << Aliases()
            << QStringList{QStringLiteral("1")};
    }

    // Builds one item from the row's inputs and compares the ids of its suggestions, in order,
    // with the expected list.
    void suggestions()
    {
        QFETCH(Occurrence, occurrence);
        QFETCH(QList<VurTransaction>, history);
        QFETCH(Matches, matches);
        QFETCH(Aliases, aliases);
        QFETCH(QStringList, expected);
        const QList<Item> items = makeBoth({occurrence}, history, matches, aliases);
        QCOMPARE(items.size(), 1);
        QCOMPARE(idsOf(items[0].suggestions), expected);
    }

    // Coverage for a past month is the whole month, half-open up to the next month's first day.
    // For the current month it ends at the start of the day after today. For a future month the
    // interval is empty, its start equal to its end.
    void coverage_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("past") << "2025-02-01" << "2025-02-01" << "2025-03-01";
        QTest::newRow("current, up to the end of today") << "2025-03-01" << "2025-03-01" << "2025-03-21";
        QTest::newRow("future: empty") << "2025-04-01" << "2025-04-01" << "2025-04-01";
    }

    void coverage()
    {
        QFETCH(QString, month);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // now is the shared fixture instant, so the current month here is March.
        const DateInterval interval = ExpenseReconciliation::coverage(ReserveMonth(pragueDay(month)), now);
        QCOMPARE(interval, (DateInterval{pragueDay(start), pragueDay(end)}));
    }

    void totals()
    {
        // Builds an item for a service made of 64 'a' characters in the given currency. A null
        // paid leaves the item without a payment.
        const auto item = [](const char *currency, const char *planned, Status status, const char *paid) {
            Item i;
            i.occurrence = service(QString(64, u'a'), QStringLiteral("2025-03-05"), planned);
            i.occurrence.currency = QString::fromLatin1(currency);
            i.status = status;
            if (paid)
                i.payment = pay(QStringLiteral("1"), paid, QStringLiteral("2025-03-05"));
            return i;
        };
        const QList<Item> items{
            item("EUR", "10", Status::matched, "-10"),
            item("CZK", "100", Status::differentAmount, "-120"),
            item("CZK", "100", Status::differentAmount, "-80"),
            item("CZK", "250", Status::stale, "-250"),
            item("CZK", "50", Status::expected, nullptr),
            item("CZK", "30", Status::stale, nullptr),
        };
        // Worked numbers for CZK: the planned sum 100+100+250+50+30 gives 530, and the paid sum
        // 120+80 gives 200. The stale item's payment of 250 is left out of that sum. The counts
        // are 2 items with a counted payment out of 5. Results come sorted by currency, CZK before
        // EUR.
        const QList<ExpenseReconciliation::Total> totals = ExpenseReconciliation::totals(items);
        QCOMPARE(totals.size(), 2);
        QCOMPARE(totals[0], (ExpenseReconciliation::Total{QStringLiteral("CZK"), dec("530"), dec("200"), 2, 5}));
        QCOMPARE(totals[1], (ExpenseReconciliation::Total{QStringLiteral("EUR"), dec("10"), dec("10"), 1, 1}));
        // difference is the amount paid minus the amount planned: paying 120 against 100 gives 20,
        // and paying 80 gives -20.
        QCOMPARE(ExpenseReconciliation::difference(*items[1].payment, items[1].occurrence), dec("20"));
        QCOMPARE(ExpenseReconciliation::difference(*items[2].payment, items[2].occurrence), dec("-20"));
        // An empty item list gives no totals at all, not a zero row.
        QVERIFY(ExpenseReconciliation::totals({}).isEmpty());
    }

    // currentOccurrence gives back the opened occurrence only while the month still holds one with
    // the same id and the same title and amount. A renamed or repriced plan gives nullopt, and so
    // does an empty month.
    void currentOccurrence()
    {
        const Occurrence opened = planned(QStringLiteral("2025-03-05"));
        // Builds March from a single monthly rent expense that starts January 5th, so the month's
        // occurrence lands on the 5th like opened.
        const auto month = [](const QString &title, const char *amount) {
            return ExpenseReconciliation::occurrences(ReserveMonth(pragueDay(QStringLiteral("2025-03-01"))), {},
                                                      {expense(rentID, title, QStringLiteral("2025-01-05"), amount)},
                                                      {}, scope, exclusions());
        };
        QCOMPARE(ExpenseReconciliation::currentOccurrence(opened, month(QStringLiteral("Nájem byt"), "1250")),
                 std::optional(opened));
        QCOMPARE(ExpenseReconciliation::currentOccurrence(opened, month(QStringLiteral("Nájem"), "1250")),
                 std::nullopt);
        QCOMPARE(ExpenseReconciliation::currentOccurrence(opened, month(QStringLiteral("Nájem byt"), "1300")),
                 std::nullopt);
        QCOMPARE(ExpenseReconciliation::currentOccurrence(opened, {}), std::nullopt);
    }

    // Rows give a search text and optionally the id of an adopted occurrence, and list the
    // expected candidate ids in order.
    void candidates_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("adopted");
        QTest::addColumn<QStringList>("expected");
        // 120 and 95 are both paid on the 6th at 08:00, so their tie falls to text order of ids
        // ("120" before "95"); 7, paid on the 2nd, comes last.
        QTest::newRow("all, latest first, then id as text")
            << "" << "" << QStringList{QStringLiteral("120"), QStringLiteral("95"), QStringLiteral("7")};
        // Whitespace alone applies no filter.
        QTest::newRow("white space only") << "   " << ""
                                          << QStringList{QStringLiteral("120"), QStringLiteral("95"), QStringLiteral("7")};
        // Only the alias holds "Garáž", and the search matches it regardless of case.
        QTest::newRow("by the alias") << "garáž" << "" << QStringList{QStringLiteral("95")};
        // Every term must match, but a term may come from the bank text ("Novák") or from the
        // alias ("Garáž").
        QTest::newRow("two terms over bank text and alias") << "novák garáž" << "" << QStringList{QStringLiteral("95")};
        // What only a note of the payment says is not looked at here.
        QTest::newRow("a note-only term") << "dovolená" << "" << QStringList();
        // Payment 8 is linked to the service's occurrence on the 7th. When that occurrence's id is
        // given as adopted, payment 8 stays a candidate and, as the latest, comes first.
        QTest::newRow("an adopted link's payment stays")
            << "" << service(QString(64, u'a'), QStringLiteral("2025-03-07")).id
            << QStringList{QStringLiteral("8"), QStringLiteral("120"), QStringLiteral("95"), QStringLiteral("7")};
    }

    void candidates()
    {
        QFETCH(QString, search);
        QFETCH(QString, adopted);
        QFETCH(QStringList, expected);
        // The occurrence is due on the 5th, so payment 1 on the 13th is eight days off and never a
        // candidate.
        const Occurrence due = service(QString(64, u'a'), QStringLiteral("2025-03-05"));
        const VurTransaction novak = pay(QStringLiteral("95"), "-900", QStringLiteral("2025-03-06 08:00"),
                                         QStringLiteral("Jan Novák"));
        const QList<VurTransaction> history{
            pay(QStringLiteral("7"), "-10", QStringLiteral("2025-03-02 08:00")),
            pay(QStringLiteral("8"), "-899", QStringLiteral("2025-03-07 08:00")),
            pay(QStringLiteral("9"), "-899", QStringLiteral("2025-02-07 08:00")),
            novak,
            pay(QStringLiteral("120"), "-5", QStringLiteral("2025-03-06 08:00")),
            pay(QStringLiteral("1"), "-5", QStringLiteral("2025-03-13 08:00")), // 8 days
        };
        // Payment 8 is linked to another occurrence, so it is hidden unless that occurrence is
        // adopted. Payment 9 is linked too and is a month out of the window anyway.
        const Matches matches = matchesOf({
            // This occurrence's own link: its payment stays a candidate.
            link(due, history[0]),
            link(service(QString(64, u'a'), QStringLiteral("2025-03-07")), history[1]),
            link(service(QString(64, u'a'), QStringLiteral("2025-02-07")), history[2]),
        });
        // The alias gives novak's counterparty the extra searchable text "Garáž".
        const Aliases aliases{{CounterpartyIdentity(novak).id, QStringLiteral("Garáž")}};
        QCOMPARE(idsOf(candidatesBoth(due, history, matches, aliases, search, adopted)), expected);
    }

    // Runs four rounds over random histories. Each round compares the index-based calls with the
    // plain history-based calls for occurrences, items and candidates across ten months.
    void indexedAgreesWithPlainOnRandomHistories()
    {
        // A fixed seed makes every run draw the same histories, so a failure can be reproduced.
        QRandomGenerator random(20250315);
        const QStringList names{QStringLiteral("Vodafone Czech Republic a.s."), QStringLiteral("Netflix"),
                                QStringLiteral("Bytové družstvo Vltava"), QStringLiteral("Albert"),
                                QStringLiteral("Jan Novák")};
        const QStringList messages{QString(), QStringLiteral("Nájem a služby"), QStringLiteral("Garáž")};
        for (int round = 0; round < 4; ++round) {
            QList<VurTransaction> history;
            const Instant from = pragueDay(QStringLiteral("2024-06-01"));
            // Each round builds 600 movements; with ids drawn from 1 to 1999, ids repeat within a
            // round.
            for (int i = 0; i < 600; ++i) {
                VurTransaction t;
                // Mostly bank digits, repeated now and then; some other texts.
                const QString number = QString::number(random.bounded(1, 2000));
                const int form = random.bounded(20);
                // One in 20 ids gets a leading zero and one in 20 an x prefix, so ids that look
                // alike as numbers differ as text.
                t.id = form == 0 ? u'0' + number : form == 1 ? QStringLiteral("x") + number : number;
                // Times are spread over 300 days from the 1st of June, at second resolution.
                const double seconds = random.bounded(300 * 86400);
                t.date = from.addingSeconds(seconds);
                // Amounts run from -1500 to 299, so incoming and zero amounts also occur. One draw
                // in six is forced to -1250 so some movements match the rent plan's amount.
                const int amount = random.bounded(-1500, 300);
                t.amount = random.bounded(6) == 0 ? Decimal::fromInt(-1250) : Decimal::fromInt(amount);
                // One movement in eight is in EUR, and those must never match CZK plans.
                t.currency = random.bounded(8) == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
                t.counterpart = names[random.bounded(names.size())];
                if (const QString message = messages[random.bounded(messages.size())]; !message.isEmpty())
                    t.message = message;
                // One movement in ten goes to the own account and must not be used.
                if (random.bounded(10) == 0) {
                    t.contraAccount = QStringLiteral("19-123456");
                    t.contraBankCode = QStringLiteral("0800");
                }
                history.append(t);
            }
            QList<SubscriptionEntry> subscriptions;
            for (const QString &name : names) {
                // Each name gets one subscription, whose service comes from a movement built with
                // just that counterparty; one in three is yearly.
                SubscriptionEntry entry = subscription(serviceOf(TransactionBuilder().counterpart(name)),
                                                       QStringLiteral("2025-01-17"));
                entry.title = name;
                entry.cadence = random.bounded(3) == 0 ? SubscriptionCadence::Yearly : SubscriptionCadence::Monthly;
                subscriptions.append(entry);
            }
            // One monthly and one weekly manual expense, starting before or near the history's
            // first month.
            const QList<RecurringExpense> manual{
                expense(rentID, QStringLiteral("Nájem byt"), QStringLiteral("2024-06-03")),
                expense(otherID, QStringLiteral("Garáž"), QStringLiteral("2024-07-01"), "300", ExpenseFrequency::weekly)};
            Aliases aliases;
            // An alias on the first movement's counterparty lets alias matching differ from
            // matching on bank text.
            aliases.insert(CounterpartyIdentity(history[0]).id, QStringLiteral("Nájem garáž"));
            // The index is built once per round from the same history, scope, exclusions and
            // aliases that the plain calls receive.
            const ExpenseReconciliationIndex index(history, scope, exclusions(), aliases);
            // Links confirmed from the suggestions of earlier months, some of them stale by now.
            Matches matches;
            // Ten consecutive reserve months from the history's first month; matches keeps
            // growing, so later months meet links made in earlier ones.
            for (int m = 0; m < 10; ++m) {
                const ReserveMonth month(PragueCalendar::addingMonths(from, m));
                const QList<Occurrence> plain =
                    ExpenseReconciliation::occurrences(month, subscriptions, manual, history, scope, exclusions());
                QCOMPARE(ExpenseReconciliation::occurrences(month, subscriptions, manual, index), plain);
                const QList<Item> items =
                    ExpenseReconciliation::make(plain, history, scope, matches, aliases, exclusions(), now);
                // The index-based make must agree with the plain one while stored links are
                // present too.
                QCOMPARE(ExpenseReconciliation::make(plain, index, matches, now), items);
                for (const Item &item : items) {
                    // Candidates are compared without a search and with two searches, one of them
                    // with two terms.
                    for (const QString &search : {QString(), QStringLiteral("najem"), QStringLiteral("vod garaz")})
                        QCOMPARE(ExpenseReconciliation::candidates(item.occurrence, index, matches, search, now),
                                 ExpenseReconciliation::candidates(item.occurrence, history, matches, aliases,
                                                                   exclusions(), search, now));
                    // For about half the items, the first suggestion is linked. One time in three
                    // its message is changed, so the stored copy differs from the movement in the
                    // history.
                    if (!item.suggestions.isEmpty() && random.bounded(2) == 0) {
                        VurTransaction seen = item.suggestions.front();
                        if (random.bounded(3) == 0)
                            seen.message = QStringLiteral("changed");
                        matches.insert(item.occurrence.id, link(item.occurrence, seen));
                    }
                }
            }
            // Guards against a round in which no link was ever made, which would leave the
            // stored-link paths unexercised.
            QVERIFY(!matches.isEmpty());
        }
    }

    // The index takes the service ids the subscription values already hold.
    void serviceIDsOfTheSubscriptionValuesServeTheIndex()
    {
        // Three Vodafone payments, an own transfer of the service's amount (id 4) and a rent
        // standing order (id 5).
        const QList<VurTransaction> history{
            vodafone(QStringLiteral("1"), QStringLiteral("2025-01-05 08:00")),
            vodafone(QStringLiteral("2"), QStringLiteral("2025-02-05 08:00")),
            vodafone(QStringLiteral("3"), QStringLiteral("2025-03-04 08:00")),
            ownTransfer(QStringLiteral("4"), "-899", QStringLiteral("2025-03-05 08:00")),
            rentPayment(QStringLiteral("5"), QStringLiteral("2025-03-01 00:00")),
        };
        // The snapshot is given the own account, so it can tell that movement 4 is an own
        // transfer.
        SubscriptionSnapshot::Inputs inputs;
        inputs.transactions = history;
        inputs.ownAccounts = {ownIBAN};
        inputs.scope = scope;
        const SubscriptionSnapshot snapshot = SubscriptionSnapshot::make(inputs, now);
        // The own transfer gets no service id in the snapshot.
        QVERIFY(!snapshot.serviceIDs.toHash().contains(QStringLiteral("4")));
        // The index takes the snapshot's service ids for this history instead of working them out
        // again; results must still equal the plain calls.
        const ExpenseReconciliationIndex index(history, scope, exclusions(), {}, snapshot.serviceIDs.of(history));
        const QList<SubscriptionEntry> entries{subscription(serviceOf(history[0]), QStringLiteral("2025-02-20"))};
        const QList<RecurringExpense> manual{expense(rentID, QStringLiteral("Nájem byt"), QStringLiteral("2025-01-02"))};
        const ReserveMonth march(pragueDay(QStringLiteral("2025-03-01")));
        const QList<Occurrence> plain =
            ExpenseReconciliation::occurrences(march, entries, manual, history, scope, exclusions());
        QCOMPARE(ExpenseReconciliation::occurrences(march, entries, manual, index), plain);
        const QList<Item> items = ExpenseReconciliation::make(plain, index, {}, now);
        QCOMPARE(items, ExpenseReconciliation::make(plain, history, scope, {}, {}, exclusions(), now));
        // Two items are expected: the rent occurrence due the 2nd and the service occurrence due
        // the 5th. The rent item suggests standing order 5; the service item suggests payment 3
        // from the 4th but not own transfer 4.
        QCOMPARE(items.size(), 2);
        QCOMPARE(idsOf(items[0].suggestions), QStringList{QStringLiteral("5")});
        QCOMPARE(idsOf(items[1].suggestions), QStringList{QStringLiteral("3")});
    }

    // Every status must round-trip through its raw text.
    void statusRawValues()
    {
        for (const Status s : {Status::expected, Status::matched, Status::differentAmount, Status::stale})
            QCOMPARE(expenseReconciliationStatusFromRaw(rawValue(s)), std::optional(s));
        // The raw text is exactly the enumerator's name.
        QCOMPARE(rawValue(Status::differentAmount), QStringLiteral("differentAmount"));
        // Parsing is case-sensitive: "Matched" is not recognised.
        QCOMPARE(expenseReconciliationStatusFromRaw(u"Matched"), std::nullopt);
    }
};

// Generates a main() that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(ExpenseReconciliationTest)
#include "tst_expense_reconciliation.moc"
