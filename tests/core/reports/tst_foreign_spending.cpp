/*
 * Tests ForeignCurrencySpending, which for one month collects outgoing payments in foreign
 * currencies, totals them per currency, and estimates monthly costs of confirmed foreign
 * subscriptions converted to CZK with a CNB daily rate set. It also tests the card view and the
 * two table models that present those results. Every case takes 10:00 on 14 June 2026 in Prague as
 * now, so June is the running month and its counted span ends at the start of 15 June. Payments
 * come from payment(), rate sets from ticket() and subscriptions from entry(). The last case
 * checks that the card's combined inputs produce the same figures as calling the factory directly.
 */
#include "core/bank/vur_account.h"
#include "core/reports/foreign_currency_spending.h"
#include "core/reports/foreign_spending_card_view.h"
#include "core/reports/foreign_spending_estimates_model.h"
#include "core/reports/foreign_spending_totals_model.h"
#include "core/reports/monthly_report.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "support/decimal_text.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zorvik;

namespace {

using Spending = ForeignCurrencySpending;

// Sunday 14 June 2026, 10:00 in Prague.
const Instant foreignSpendingNow = pragueAt(QStringLiteral("2026-06-14 10:00"));
// June 2026 contains now, so it is the running month for most cases.
const ReserveMonth june(pragueDay(QStringLiteral("2026-06-01")));
// Put into a TransferExclusionSet as an own account; payments to it are left out of spending.
const QString foreignOwnIBAN = QStringLiteral("CZ6508000000192000145399");

// Builds a movement dated at the start of the given Prague day, with 'Obchod ' plus the id as
// counterpart. A negative amount is spending.
VurTransaction payment(const QString &id, const char *amount, const QString &currency, const QString &day)
{
    return TransactionBuilder(id).amount(amount).currency(currency).date(pragueDay(day)).counterpart(
        QStringLiteral("Obchod ") + id);
}

// A CNB rate set for the given day: EUR at 24.5, USD at 22.75 and JPY at 15, the JPY rate being
// for 100 units. fetchedAt is 14:40 that day.
CNBDailyRates ticket(const QString &day = QStringLiteral("2026-06-12"))
{
    CNBDailyRates rates;
    rates.requestedDate = day;
    rates.rateDate = day;
    rates.rates = {{QStringLiteral("EUR"), 1, *Decimal::parse(u"24.5")},
                   {QStringLiteral("USD"), 1, *Decimal::parse(u"22.75")},
                   {QStringLiteral("JPY"), 100, *Decimal::parse(u"15")}};
    rates.fetchedAt = pragueAt(day + QStringLiteral(" 14:40"));
    return rates;
}

// A subscription titled 'Služba ' plus the id, with its last amount, currency, cadence and
// decision. The decision defaults to Confirmed, which is the only decision the cases below expect
// to produce an estimate row.
SubscriptionEntry entry(const QString &id, const char *amount, const QString &currency, SubscriptionCadence cadence,
                        SubscriptionDecision decision = SubscriptionDecision::Confirmed)
{
    SubscriptionEntry e;
    e.id = id;
    e.title = QStringLiteral("Služba ") + id;
    e.lastAmount = *Decimal::parse(QString::fromLatin1(amount));
    e.currency = currency;
    e.decision = decision;
    e.cadence = cadence;
    return e;
}

// Calls the factory with no subscriptions and no rate set, so only the payments, totals and
// interval matter.
Spending make(const QList<VurTransaction> &movements, const ReserveMonth &month = june,
              const TransferExclusionSet &exclusions = {})
{
    return Spending::make(month, movements, {}, exclusions, std::nullopt, foreignSpendingNow);
}

// Returns the ids in list order, so comparing them also checks the ordering.
QStringList foreignIds(const QList<VurTransaction> &movements)
{
    QStringList out;
    for (const VurTransaction &t : movements)
        out.append(t.id);
    return out;
}

using zorvik::testdata::dec;

} // namespace

class ForeignSpendingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A past month whole, the running month up to the end of today, a future month empty.
    void intervalEndsAtTomorrowOrTheNextMonth_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("past") << "2026-05-01" << "2026-05-01" << "2026-06-01";
        QTest::newRow("running") << "2026-06-01" << "2026-06-01" << "2026-06-15";
        QTest::newRow("future") << "2026-07-01" << "2026-07-01" << "2026-07-01";
        QTest::newRow("far future") << "2027-01-01" << "2027-01-01" << "2027-01-01";
    }
    // The interval is half-open. Past May ends on 1 June, and running June ends on 15 June, the
    // day after today. A future month has its start equal to its end, so its own payment falls
    // outside and payments and totals stay empty.
    void intervalEndsAtTomorrowOrTheNextMonth()
    {
        QFETCH(QString, month);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const Spending spending = make({payment("1", "-10", "EUR", month)}, ReserveMonth(pragueDay(month)));
        QCOMPARE(spending.interval.start, pragueDay(start));
        QCOMPARE(spending.interval.end, pragueDay(end));
        if (start == end) {
            QVERIFY(spending.payments.isEmpty());
            QVERIFY(spending.totals.isEmpty());
        }
    }

    // Only outgoing payments in a well-formed foreign code, dated inside the counted span.
    void countsOnlyForeignOutgoingPaymentsOfTheSpan()
    {
        VurTransaction nan = payment("8", "-1", "EUR", "2026-06-03");
        nan.amount = Decimal::nan();
        // Only ids 1 and 11 pass. 2 is incoming, 3 is zero, 4 is CZK, 5 is lowercase, 6 has a
        // trailing space, 7 has two letters, 8 is NaN, 9 falls in May and 10 tomorrow. 1 precedes
        // 11 because 100 outweighs 3.
        const Spending spending = make({
            payment("1", "-100", "EUR", "2026-06-03"),
            payment("2", "50", "EUR", "2026-06-03"),
            payment("3", "0", "USD", "2026-06-03"),
            payment("4", "-20", "CZK", "2026-06-03"),
            payment("5", "-5", "czk", "2026-06-03"),
            payment("6", "-5", "EUR ", "2026-06-03"),
            payment("7", "-5", "EU", "2026-06-03"),
            nan,
            payment("9", "-100", "EUR", "2026-05-31"),
            payment("10", "-7", "EUR", "2026-06-15"), // tomorrow
            payment("11", "-3", "USD", "2026-06-14"), // today counts
        });
        QCOMPARE(foreignIds(spending.payments), (QStringList{"1", "11"}));
    }

    // A movement dated later today (the bank's own instant) is not yet spent.
    void aPaymentAfterNowIsNotCounted()
    {
        VurTransaction later = payment("1", "-10", "EUR", "2026-06-14");
        // The date is moved to one minute past now on the same day. The span already includes
        // today, so only the comparison with the instant itself can leave it out.
        later.date = foreignSpendingNow.addingSeconds(60);
        QVERIFY(make({later}).payments.isEmpty());
    }

    void ownAccountTransfersStayOut()
    {
        // Three copies of one payment: to the own IBAN (left out), with no contra account (kept),
        // and to another account number with a bank code (kept).
        VurTransaction toOwn = payment("1", "-200", "EUR", "2026-06-05");
        toOwn.contraAccount = foreignOwnIBAN;
        VurTransaction withoutAccount = toOwn;
        withoutAccount.id = QStringLiteral("2");
        withoutAccount.contraAccount.reset();
        VurTransaction toOther = toOwn;
        toOther.id = QStringLiteral("3");
        toOther.contraAccount = QStringLiteral("19-2000145399");
        toOther.contraBankCode = QStringLiteral("0100");
        const TransferExclusionSet own({foreignOwnIBAN}, std::nullopt);
        const Spending spending = make({toOwn, withoutAccount, toOther}, june, own);
        QCOMPARE(foreignIds(spending.payments), (QStringList{"2", "3"}));
    }

    // Larger magnitude first; equal magnitudes by id as text, so "10" before "9".
    void paymentsByMagnitudeThenIdText()
    {
        // Ids 9 and 10 both spend 30, since -30.00 and -30 are the same amount, so text order puts
        // '10' before '9'. 45.5 leads and 5 comes last.
        const Spending spending = make({payment("9", "-30.00", "USD", "2026-06-02"),
                                        payment("10", "-30", "USD", "2026-06-03"),
                                        payment("2", "-5", "EUR", "2026-06-04"),
                                        payment("3", "-45.5", "EUR", "2026-06-01")});
        QCOMPARE(foreignIds(spending.payments), (QStringList{"3", "10", "9", "2"}));
    }

    void totalsPerCurrencyByCode()
    {
        const Spending spending = make({payment("1", "-10", "USD", "2026-06-02"),
                                        payment("2", "-2.5", "EUR", "2026-06-02"),
                                        payment("3", "-7", "CHF", "2026-06-02"),
                                        payment("4", "-1.25", "EUR", "2026-06-03")});
        // Totals are sorted by currency code, each with the positive sum and the payment count;
        // EUR sums 2.5 + 1.25 = 3.75 from 2 payments.
        const QList<Spending::Total> expected{{QStringLiteral("CHF"), dec("7"), 1},
                                              {QStringLiteral("EUR"), dec("3.75"), 2},
                                              {QStringLiteral("USD"), dec("10"), 1}};
        QCOMPARE(spending.totals, expected);
    }

    // Columns: whether the entry gets an estimate row, then its monthly amount and its CZK value,
    // empty meaning none. Yearly 120 EUR gives 10 a month and 10 × 24.5 = 245 CZK. Monthly 15.49
    // USD gives 15.49 × 22.75 = 352.3975. Without rates, or for SEK, which the rate set lacks, the
    // CZK value is missing; an unknown cadence lacks both values. Automatic, excluded, CZK and
    // paused entries get no row.
    void estimatesOfConfirmedActiveForeignServices_data()
    {
        QTest::addColumn<SubscriptionEntry>("subscription");
        QTest::addColumn<bool>("withTicket");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("monthly");  // empty: none
        QTest::addColumn<QString>("czk");      // empty: none
        QTest::newRow("yearly") << entry("a", "120", "EUR", SubscriptionCadence::Yearly) << true << true << "10"
                                << "245";
        QTest::newRow("monthly") << entry("a", "15.49", "USD", SubscriptionCadence::Monthly) << true << true
                                 << "15.49" << "352.3975";
        QTest::newRow("no ticket") << entry("a", "120", "EUR", SubscriptionCadence::Yearly) << false << true << "10"
                                   << "";
        QTest::newRow("unknown cadence") << entry("a", "9", "EUR", SubscriptionCadence::Unknown) << true << true << ""
                                         << "";
        QTest::newRow("not in the ticket") << entry("a", "9", "SEK", SubscriptionCadence::Monthly) << true << true
                                           << "9" << "";
        QTest::newRow("automatic") << entry("a", "9", "EUR", SubscriptionCadence::Monthly,
                                            SubscriptionDecision::Automatic)
                                   << true << false << "" << "";
        QTest::newRow("excluded") << entry("a", "9", "EUR", SubscriptionCadence::Monthly,
                                           SubscriptionDecision::Excluded)
                                  << true << false << "" << "";
        QTest::newRow("czk") << entry("a", "199", "CZK", SubscriptionCadence::Monthly) << true << false << "" << "";
        SubscriptionEntry paused = entry("a", "9", "EUR", SubscriptionCadence::Monthly);
        paused.details.lifecycle = SubscriptionDetails::Lifecycle::Paused;
        QTest::newRow("paused") << paused << true << false << "" << "";
    }
    void estimatesOfConfirmedActiveForeignServices()
    {
        QFETCH(SubscriptionEntry, subscription);
        QFETCH(bool, withTicket);
        QFETCH(bool, listed);
        QFETCH(QString, monthly);
        QFETCH(QString, czk);
        // packet stays empty for the case without a rate set.
        const auto packet = withTicket ? std::optional(ticket()) : std::nullopt;
        // The month plays no part: a future month gives the same estimates.
        const Spending spending = Spending::make(ReserveMonth(pragueDay("2026-09-01")), {}, {subscription}, {}, packet, foreignSpendingNow);
        QCOMPARE(spending.estimates.size(), listed ? 1 : 0);
        if (!listed) {
            QCOMPARE(spending.missingEstimateCount(), 0);
            return;
        }
        const Spending::Estimate &estimate = spending.estimates.first();
        QCOMPARE(estimate.title, subscription.title);
        QCOMPARE(estimate.monthly.has_value(), !monthly.isEmpty());
        if (estimate.monthly)
            QCOMPARE(*estimate.monthly, *Decimal::parse(monthly));
        QCOMPARE(estimate.amountCZK.has_value(), !czk.isEmpty());
        if (estimate.amountCZK)
            QCOMPARE(*estimate.amountCZK, *Decimal::parse(czk));
        // Rows without a CZK value are counted as missing, and estimatedCZK sums only the values
        // present, giving zero when there are none.
        QCOMPARE(spending.missingEstimateCount(), czk.isEmpty() ? 1 : 0);
        QCOMPARE(spending.estimatedCZK(), czk.isEmpty() ? Decimal() : *Decimal::parse(czk));
    }

    // A yearly price that twelve does not divide keeps every digit of the quotient.
    void yearlyPriceIsDividedExactly()
    {
        const Spending spending = Spending::make(june, {}, {entry("a", "100", "USD", SubscriptionCadence::Yearly)}, {},
                                                 ticket(), foreignSpendingNow);
        // 100 / 12 = 8.333…; the estimate must keep at least eleven threes after the point, not a
        // value rounded to cents.
        QCOMPARE(*spending.estimates.first().monthly, dec("100") / Decimal::fromInt(12));
        QVERIFY(spending.estimates.first().monthly->toString().startsWith(QStringLiteral("8.33333333333")));
    }

    void estimatesByIdAndSummedInCZK()
    {
        // Estimates sort by id as text, so 'b10' precedes 'b2'. The sum is 10 × 24.5 = 245 for b2
        // plus 2 × 22.75 = 45.5 for a1. b10 has an unknown cadence, adds nothing and counts as one
        // missing.
        const Spending spending = Spending::make(
            june, {},
            {entry("b2", "10", "EUR", SubscriptionCadence::Monthly), entry("a1", "2", "USD", SubscriptionCadence::Monthly),
             entry("b10", "1", "EUR", SubscriptionCadence::Unknown)},
            {}, ticket(), foreignSpendingNow);
        QStringList order;
        for (const auto &e : spending.estimates)
            order.append(e.id);
        QCOMPARE(order, (QStringList{"a1", "b10", "b2"}));
        QCOMPARE(spending.estimatedCZK(), dec("245") + dec("45.5"));
        QCOMPARE(spending.missingEstimateCount(), 1);
    }

    // Payments 1 and 2 are EUR and 3 is USD; 4 goes to the own account and 5 is CZK, so 1, 2 and 3
    // are the only counted payments. Naming a payment narrows the set to it only if it was counted
    // in the chosen currency, so id 3 under EUR gives an empty set, as does an unknown currency.
    void filterOpensExactlyTheCountedPayments_data()
    {
        QTest::addColumn<QString>("currency"); // empty: any
        QTest::addColumn<QString>("paymentID");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "" << "" << QStringList{"1", "2", "3"};
        QTest::newRow("EUR") << "EUR" << "" << QStringList{"1", "2"};
        QTest::newRow("one EUR") << "EUR" << "2" << QStringList{"2"};
        QTest::newRow("USD id as EUR") << "EUR" << "3" << QStringList{};
        QTest::newRow("unknown currency") << "GBP" << "" << QStringList{};
    }
    void filterOpensExactlyTheCountedPayments()
    {
        QFETCH(QString, currency);
        QFETCH(QString, paymentID);
        QFETCH(QStringList, expected);
        VurTransaction transfer = payment("4", "-9", "EUR", "2026-06-02");
        transfer.contraAccount = foreignOwnIBAN;
        const Spending spending = make({payment("1", "-9", "EUR", "2026-06-02"), payment("2", "-8", "EUR", "2026-06-03"),
                                        payment("3", "-7", "USD", "2026-06-04"), transfer,
                                        payment("5", "-1", "CZK", "2026-06-04")},
                                       june, TransferExclusionSet({foreignOwnIBAN}, std::nullopt));
        // Maps an empty column value to nullopt, the 'any' choice.
        const auto optional = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        const MovementFilter filter = spending.filter(optional(currency), optional(paymentID));
        QCOMPARE(filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(filter.currency, optional(currency));
        QVERIFY(filter.usesDates);
        QCOMPARE(filter.from, pragueDay("2026-06-01"));
        QCOMPARE(filter.through, pragueDay("2026-06-15").addingSeconds(-1));
        QVERIFY(filter.transactionIDs.has_value());
        // The filter carries an explicit id set besides dates and currency, and the set holds
        // exactly the expected ids; the own-account transfer and the CZK payment in the same span
        // are not in it.
        QCOMPARE(*filter.transactionIDs, QSet<QString>(expected.begin(), expected.end()));
    }

    void filterOfAFutureMonthMatchesNothing()
    {
        // July's interval is empty, so from equals through and the id set is present but empty.
        const ReserveMonth july(pragueDay("2026-07-01"));
        const MovementFilter filter = make({payment("1", "-9", "EUR", "2026-07-02")}, july).filter(std::nullopt, std::nullopt);
        QCOMPARE(filter.from, pragueDay("2026-07-01"));
        QCOMPARE(filter.through, pragueDay("2026-07-01"));
        QVERIFY(filter.transactionIDs.has_value());
        QVERIFY(filter.transactionIDs->isEmpty());
    }

    // Coverage from 20 May to 14 June spans the whole of 1 to 15 June. Coverage from 2 June misses
    // 1 June and gives the gap sentence. A last successful load appends its time, 9:05 on 14 June,
    // in Czech date style.
    void coverageSentence_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("withLastSuccess");
        QTest::addColumn<QString>("expected");
        const QString covered = QStringLiteral("Načtený rozsah zahrnuje vybrané dny. Úplnost výpisu ověř ve Vur.");
        const QString gap = QStringLiteral(
            "Neúplná nebo nedoložená historie pro vybrané dny. Součty mohou být nižší než skutečnost.");
        QTest::newRow("covered") << "2026-05-20" << false << covered;
        QTest::newRow("covered, synced") << "2026-05-20" << true << covered + " Poslední načtení: 14. 6. 2026 9:05.";
        QTest::newRow("a day short") << "2026-06-02" << false << gap;
        QTest::newRow("a day short, synced") << "2026-06-02" << true << gap + " Poslední načtení: 14. 6. 2026 9:05.";
    }
    void coverageSentence()
    {
        QFETCH(QString, first);
        QFETCH(bool, withLastSuccess);
        QFETCH(QString, expected);
        const DateInterval interval{pragueDay("2026-06-01"), pragueDay("2026-06-15")};
        const VurDateRange coverage(pragueDay(first), pragueDay("2026-06-14"));
        const auto last = withLastSuccess ? std::optional(pragueAt("2026-06-14 09:05")) : std::nullopt;
        QCOMPARE(MonthlyReport::coverageText(interval, coverage, last), expected);
        // With no coverage and no last load, the text is the gap sentence.
        QCOMPARE(MonthlyReport::coverageText(interval, std::nullopt, std::nullopt).startsWith(QStringLiteral("Neúplná")), true);
    }

    // The picker never offers a month after the current one, even for a movement dated there.
    void monthChoicesStopAtTheCurrentMonth()
    {
        // The August 2026 movement lies after the current month, yet the expected list still
        // begins at June 2026. It holds 25 months and ends with February 2023, the month of the
        // older movement.
        const QList<VurTransaction> movements{payment("1", "-1", "EUR", "2026-08-03"),
                                              payment("2", "-1", "EUR", "2023-02-03")};
        const QList<ReserveMonth> months = ForeignSpendingCardView::monthChoices(movements, june, foreignSpendingNow);
        QCOMPARE(months.first(), june);
        QCOMPARE(months.size(), 24 + 1);
        QCOMPARE(months.last(), ReserveMonth(pragueDay("2023-02-01")));
        // Month titles are the lowercase Czech month name followed by the year.
        QCOMPARE(ForeignSpendingCardView::monthTitle(june), QStringLiteral("červen 2026"));
    }

    // An ISO rate date is shown as day.month.year. A date that does not parse as ISO, such as
    // '2026-3-13', is shown as given. No rate set gives no line.
    void rateLineNamesTheTicketDay_data()
    {
        QTest::addColumn<QString>("rateDate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("day") << "2026-03-13" << "Kurz z 13.03.2026";
        QTest::newRow("unreadable") << "2026-3-13" << "Kurz z 2026-3-13";
    }
    void rateLineNamesTheTicketDay()
    {
        QFETCH(QString, rateDate);
        QFETCH(QString, expected);
        CNBDailyRates packet = ticket();
        packet.rateDate = rateDate;
        QCOMPARE(ForeignSpendingCardView::rateLine(packet), std::optional(expected));
        QCOMPARE(ForeignSpendingCardView::rateLine(std::nullopt), std::nullopt);
    }

    // cells lists the monthly and CZK cells of each row in turn. An unknown cadence puts a
    // placeholder in both cells, and a missing rate set puts one in the CZK cell. When something
    // is missing the total line names only the known part; without rates there is no total line at
    // all.
    void estimateTexts_data()
    {
        QTest::addColumn<QList<SubscriptionEntry>>("entries");
        QTest::addColumn<bool>("withTicket");
        QTest::addColumn<QStringList>("cells"); // monthly and CZK of every row
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("missing");
        const QString nbsp = QString(QChar(0x00a0));
        QTest::newRow("all converted")
            << QList<SubscriptionEntry>{entry("a", "10", "EUR", SubscriptionCadence::Monthly)} << true
            << QStringList{"10,00" + nbsp + "€", "245,00" + nbsp + "Kč"} << "Měsíční odhad: 245,00" + nbsp + "Kč" << "";
        QTest::newRow("one unknown cadence")
            << QList<SubscriptionEntry>{entry("a", "10", "EUR", SubscriptionCadence::Monthly),
                                        entry("b", "5", "USD", SubscriptionCadence::Unknown)}
            << true << QStringList{"10,00" + nbsp + "€", "245,00" + nbsp + "Kč", "Chybí interval", "Chybí interval"}
            << "Známá část měsíčního odhadu: 245,00" + nbsp + "Kč"
            << "Bez přepočtu: 1 služeb. Doplň interval v Předplatném nebo načti chybějící kurz.";
        QTest::newRow("no ticket")
            << QList<SubscriptionEntry>{entry("a", "10", "EUR", SubscriptionCadence::Monthly)} << false
            << QStringList{"10,00" + nbsp + "€", "Chybí kurz"} << ""
            << "Bez přepočtu: 1 služeb. Doplň interval v Předplatném nebo načti chybějící kurz.";
    }
    void estimateTexts()
    {
        QFETCH(QList<SubscriptionEntry>, entries);
        QFETCH(bool, withTicket);
        QFETCH(QStringList, cells);
        QFETCH(QString, total);
        QFETCH(QString, missing);
        const Spending spending =
            Spending::make(june, {}, entries, {}, withTicket ? std::optional(ticket()) : std::nullopt, foreignSpendingNow);
        ForeignSpendingEstimatesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEstimates(spending.estimates);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            shown.append(model.index(row, ForeignSpendingEstimatesModel::monthlyColumn).data().toString());
            shown.append(model.index(row, ForeignSpendingEstimatesModel::czkColumn).data().toString());
        }
        QCOMPARE(shown, cells);
        QCOMPARE(ForeignSpendingCardView::totalLine(spending).value_or(QString()), total);
        QCOMPARE(ForeignSpendingCardView::missingLine(spending).value_or(QString()), missing);
    }

    void largestThreePaymentsPerCurrency()
    {
        // EUR magnitudes are 1, 5, 4, 3 and 2, so the three largest are ids 2, 3 and 4; USD has
        // one payment. namesTotal holds only for a currency that has a total, not for GBP or for
        // no currency.
        const Spending spending = make({payment("1", "-1", "EUR", "2026-06-02"), payment("2", "-5", "EUR", "2026-06-02"),
                                        payment("3", "-4", "EUR", "2026-06-02"), payment("4", "-3", "EUR", "2026-06-02"),
                                        payment("5", "-2", "EUR", "2026-06-02"), payment("6", "-9", "USD", "2026-06-02")});
        QCOMPARE(foreignIds(ForeignSpendingCardView::largestPayments(spending, "EUR")), (QStringList{"2", "3", "4"}));
        QCOMPARE(foreignIds(ForeignSpendingCardView::largestPayments(spending, "USD")), (QStringList{"6"}));
        QVERIFY(ForeignSpendingCardView::namesTotal(spending, QStringLiteral("USD")));
        QVERIFY(!ForeignSpendingCardView::namesTotal(spending, QStringLiteral("GBP")));
        QVERIFY(!ForeignSpendingCardView::namesTotal(spending, std::nullopt));

        ForeignSpendingTotalsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Totals rows follow code order, so EUR, with five payments, is row 0 and USD is row 1.
        model.setTotals(spending.totals);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, ForeignSpendingTotalsModel::countColumn).data().toString(), QStringLiteral("5"));
        QCOMPARE(model.index(1, ForeignSpendingTotalsModel::currencyColumn).data().toString(), QStringLiteral("USD"));
        // Two rows give 120 and six give 260, 35 more per added row.
        QCOMPARE(ForeignSpendingCardView::tableHeight(2, 1), 120.0);
        QCOMPARE(ForeignSpendingCardView::tableHeight(6, 1), 260.0);
    }

    // What the card runs off the main thread is the plain function of its inputs.
    void figuresAreThePlainFunctions()
    {
        ForeignSpendingCardView::Inputs inputs;
        VurTransaction toOwn = payment("2", "-50", "EUR", "2026-06-05");
        toOwn.contraAccount = foreignOwnIBAN;
        inputs.transactions = {payment("1", "-9", "EUR", "2026-06-02"), toOwn};
        inputs.entries = {entry("a", "10", "EUR", SubscriptionCadence::Monthly)};
        inputs.ownAccounts = {foreignOwnIBAN};
        inputs.packet = ticket();
        inputs.month = june;
        inputs.now = foreignSpendingNow;
        // The card's figures must equal the factory run on the same transactions, entries,
        // own-account set, rates and instant. The transfer to the own IBAN drops out, leaving
        // payment 1.
        const auto figures = ForeignSpendingCardView::make(inputs);
        QCOMPARE(figures.spending, Spending::make(june, inputs.transactions, inputs.entries,
                                                  TransferExclusionSet({foreignOwnIBAN}, std::nullopt), ticket(), foreignSpendingNow));
        QCOMPARE(foreignIds(figures.spending.payments), QStringList{"1"});
        QCOMPARE(figures.months, ForeignSpendingCardView::monthChoices(inputs.transactions, june, foreignSpendingNow));
    }
};

QTEST_GUILESS_MAIN(ForeignSpendingTest)
#include "tst_foreign_spending.moc"
