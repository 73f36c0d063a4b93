/*
 * Drives AnnualReportScreenModel through a fixture that feeds it report inputs and a manual clock
 * fixed at 10:00 on 14 June 2026 in Prague, then checks what the screen reads back. The model is
 * switched to synchronous mode, so figures, month cards, summaries and service lists can be read
 * as soon as setInputs returns. The cases cover the year and currency choices, the per-month
 * states and badges, the top-category ranking, the movement filter opened from a category row, and
 * the paging of the services list. One case compares the model's cached figures with the static
 * make function on the same inputs, so the screen's numbers equal that plain function's result.
 */
#include "core/reports/annual_report_screen_model.h"
#include "platform/clock.h"
#include "report_test_data.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

// Fixed now, shared by the manual clock and by the end of the coverage range in inputs().
const Instant june14 = pragueAt(QStringLiteral("2026-06-14 10:00"));

// Builds a movement as movement() does and sets a category id, so the row lands under a named
// category instead of the uncategorised bucket.
VurTransaction categorised(const QString &id, const char *amount, const QString &day, const QString &category,
                           const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t = movement(id, amount, day, currency);
    t.categoryID = category;
    return t;
}

// Builds the inputs every case starts from: the given movements, the standard category list, and
// coverage from 1 March 2026 up to the fixed instant. An account in accountCurrency is added
// unless account is false; in that case in.account stays empty, so the no-account rows can check
// the fallback.
MonthlyReportScreenModel::Inputs inputs(QList<VurTransaction> movements, const QString &accountCurrency = "CZK",
                                        bool account = true)
{
    MonthlyReportScreenModel::Inputs in;
    in.transactions = std::move(movements);
    in.categories = categories();
    if (account) {
        in.account = VurAccount();
        in.account->currency = accountCurrency;
    }
    in.coverage = VurDateRange(pragueDay("2026-03-01"), june14);
    in.scope = scope;
    return in;
}

// Owns the manual clock and the model under test. clock is declared before model, so it is
// constructed first and the pointer handed to the model refers to a live object; swapping the two
// declarations would give the model an unconstructed clock.
struct Fixture {
    explicit Fixture(MonthlyReportScreenModel::Inputs in, int year = 2026)
        : model(&clock, year)
    {
        // Synchronous mode lets the checks read finished figures right after setInputs, without
        // waiting for background work.
        model.setSynchronous(true);
        model.setInputs(std::move(in));
    }
    ManualClock clock{june14};
    AnnualReportScreenModel model;
};

// Makes a CZK category total whose display name equals its key. The optional from Decimal::parse
// is dereferenced directly, so amount must be a valid decimal literal.
MonthlyReport::CategoryTotal total(const QString &key, const char *amount)
{
    MonthlyReport::CategoryTotal row;
    row.key = key;
    row.name = key;
    row.currency = QStringLiteral("CZK");
    row.amount = *Decimal::parse(QString::fromLatin1(amount));
    return row;
}

} // namespace

class AnnualReportScreenModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFiguresAreThePlainFunctions()
    {
        // With movements in 2026 and 2019, the expected year list runs from 2026 down to 2022 and
        // then jumps to 2019; 2020 and 2021, which have no movements, are absent.
        Fixture f(inputs({movement("1", "-100", "2026-05-02"), movement("2", "-5", "2019-01-02")}));
        // The model's cached figures must equal the static make called with the same inputs, the
        // chosen year and the clock's instant.
        QCOMPARE(f.model.figures(), AnnualReportScreenModel::make(f.model.inputs(), 2026, june14));
        QCOMPARE(f.model.figures().years, (QList<int>{2026, 2025, 2024, 2023, 2022, 2019}));
        QVERIFY(f.model.figures().report);
        // A year the calendar cannot start gives no report.
        f.model.chooseYear(1850);
        QVERIFY(!f.model.figures().report);
        // Without a report there is nothing to split into months, so the card list is empty rather
        // than twelve blank cards.
        QVERIFY(f.model.monthCards().isEmpty());
    }

    // Each row gives the account currency, the currencies of the year's movements and the stored
    // choice, then the expected offered list and shown currency. Offered holds the movement
    // currencies plus the account currency; with no account, CZK is offered as well. The stored
    // choice is shown only when it is offered; otherwise the account currency is shown, as in the
    // row where CZK is stored but EUR is shown.
    void offeredAndShownCurrency_data()
    {
        QTest::addColumn<QString>("account"); // empty: no account
        QTest::addColumn<QStringList>("currencies"); // of the year's movements
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CZK only") << "CZK" << QStringList{"CZK"} << "CZK" << QStringList{"CZK"} << "CZK";
        QTest::newRow("EUR account, CZK movements") << "EUR" << QStringList{"CZK", "EUR"} << "CZK"
                                                     << QStringList{"CZK", "EUR"} << "CZK";
        QTest::newRow("EUR picked") << "EUR" << QStringList{"CZK", "EUR"} << "EUR" << QStringList{"CZK", "EUR"}
                                    << "EUR";
        QTest::newRow("stored CZK, year without CZK") << "EUR" << QStringList{"EUR"} << "CZK" << QStringList{"EUR"}
                                                      << "EUR";
        QTest::newRow("account currency without totals") << "USD" << QStringList{"EUR"} << "CZK"
                                                          << QStringList{"EUR", "USD"} << "USD";
        QTest::newRow("no account") << "" << QStringList{"EUR", "USD"} << "CZK" << QStringList{"CZK", "EUR", "USD"}
                                    << "CZK";
    }
    // Each movement uses its currency code as its id, which keeps the ids unique. currency() keeps
    // the stored choice even when another currency is shown, while the year summary follows the
    // shown one.
    void offeredAndShownCurrency()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, currencies);
        QFETCH(QString, stored);
        QFETCH(QStringList, offered);
        QFETCH(QString, shown);
        QList<VurTransaction> movements;
        for (const QString &code : currencies)
            movements.append(movement(code, "-10", "2026-04-02", code));
        Fixture f(inputs(movements, account, !account.isEmpty()));
        f.model.chooseCurrency(stored);
        QCOMPARE(f.model.figures().offered, offered);
        QCOMPARE(f.model.shownCurrency(), shown);
        QCOMPARE(f.model.currency(), stored);
        QCOMPARE(f.model.yearSummary().currency, shown);
    }

    // The USD account has no USD movements, yet USD is the shown currency; the year summary and
    // each covered month then carry zero amounts rather than missing values.
    void aCurrencyWithoutTotalsGivesZeros()
    {
        Fixture f(inputs({movement("1", "-100", "2026-05-02", "EUR")}, "USD"));
        QCOMPARE(f.model.shownCurrency(), QStringLiteral("USD"));
        const MovementResultsSummary year = f.model.yearSummary();
        QCOMPARE(year.income, Decimal());
        QCOMPARE(year.expenses, Decimal());
        const auto cards = f.model.monthCards();
        // The card list spans the whole year with January at index 0, so index 4 is May.
        QCOMPARE(cards.size(), 12);
        // May is covered: zeros, not blanks.
        QCOMPARE(cards.at(4).state, AnnualReportScreenModel::MonthState::loaded);
        QVERIFY(!cards.at(4).blank);
        QCOMPARE(cards.at(4).summary.expenses, Decimal());
    }

    // Coverage starts on 1 March and today is 14 June. So July lies ahead (notStarted, blank),
    // June is running (partial), April is fully covered (loaded), and January and February predate
    // coverage (noCoverage). February has CZK totals and is not blank. January has only EUR, which
    // the CZK view does not show, so it is blank.
    void monthStates_data()
    {
        QTest::addColumn<int>("month"); // 0 January
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QString>("badge");
        using S = AnnualReportScreenModel::MonthState;
        QTest::newRow("after today") << 6 << int(S::notStarted) << true << "Ještě nezačalo";
        QTest::newRow("running") << 5 << int(S::partial) << false << "Probíhá · do dneška";
        QTest::newRow("covered past") << 3 << int(S::loaded) << false << "Načtený rozsah měsíce";
        QTest::newRow("uncovered with totals") << 1 << int(S::noCoverage) << false << "Neúplná historie";
        QTest::newRow("uncovered without totals") << 0 << int(S::noCoverage) << true << "Neúplná historie";
    }
    void monthStates()
    {
        QFETCH(int, month);
        QFETCH(int, state);
        QFETCH(bool, blank);
        QFETCH(QString, badge);
        // Coverage from March; February has CZK movements, January only EUR.
        Fixture f(inputs({movement("1", "-100", "2026-02-02"), movement("2", "-5", "2026-01-02", "EUR"),
                          movement("3", "-7", "2026-04-05"), movement("4", "-9", "2026-06-03")}));
        const AnnualReportScreenModel::MonthCard card = f.model.monthCards().at(month);
        QCOMPARE(int(card.state), state);
        QCOMPARE(card.blank, blank);
        QCOMPARE(AnnualReportScreenModel::badgeText(card.state), badge);
        // Card keys are the year and a zero-padded month; index 0 gives 2026-01.
        QCOMPARE(card.key, QStringLiteral("2026-%1").arg(month + 1, 2, 10, QLatin1Char('0')));
    }

    // Six totals: f 60, d 40, c 30, e 30, b 20, a 10. The expected list keeps five of them,
    // largest first, and breaks the 30/30 tie by key, so c precedes e and a drops out. A currency
    // or a kind with no rows gives an empty list.
    void topCategoriesByAmountThenId()
    {
        const QList<MonthlyReport::CategoryTotal> rows{total("category:a", "10"), total("category:f", "60"),
                                                       total("category:c", "30"), total("category:e", "30"),
                                                       total("category:d", "40"), total("category:b", "20")};
        QStringList keys;
        for (const auto &row : AnnualReportScreenModel::topCategories(rows, QStringLiteral("CZK"), CategoryKind::expense))
            keys.append(row.key);
        QCOMPARE(keys, (QStringList{"category:f", "category:d", "category:c", "category:e", "category:b"}));
        QVERIFY(AnnualReportScreenModel::topCategories(rows, QStringLiteral("EUR"), CategoryKind::expense).isEmpty());
        QVERIFY(AnnualReportScreenModel::topCategories(rows, QStringLiteral("CZK"), CategoryKind::income).isEmpty());
    }

    // The uncategorised expense row has no categoryID. Its filter opens uncategorised CZK expenses
    // from 1 January through one second before the start of 15 June, which covers the whole of
    // today.
    void uncategorisedOpensTheYearSoFar()
    {
        Fixture f(inputs({movement("1", "-100", "2026-05-02"), categorised("2", "-50", "2026-05-03", "food")}));
        const auto expenses = f.model.topCategories(CategoryKind::expense);
        QCOMPARE(expenses.size(), 2);
        const auto uncategorised = std::find_if(expenses.cbegin(), expenses.cend(), [](const auto &r) { return !r.categoryID; });
        QVERIFY(uncategorised != expenses.cend());
        const MovementFilter filter = f.model.movementFilter(*uncategorised);
        QCOMPARE(filter.category, MovementFilter::Category::uncategorized());
        QCOMPARE(filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(filter.currency, std::optional<QString>(QStringLiteral("CZK")));
        QCOMPARE(filter.from, pragueDay("2026-01-01"));
        QCOMPARE(filter.through, pragueDay("2026-06-15").addingSeconds(-1));
    }

    // 45 confirmed services, each with one payment of 99 on 10 April, are listed twenty at a time:
    // 20, then 40, then all 45.
    void servicesTwentyAtATimeAndAgainForAnotherYear()
    {
        QList<VurTransaction> movements;
        QList<SubscriptionEntry> entries;
        for (int i = 0; i < 45; ++i) {
            const VurTransaction payment = movement(QString::number(100 + i), "-99", "2026-04-10");
            VurTransaction named = payment;
            named.counterpart = QStringLiteral("Služba %1").arg(i);
            movements.append(named);
            entries.append(serviceOf(named, SubscriptionDecision::Confirmed, named.counterpart.value()));
        }
        MonthlyReportScreenModel::Inputs in = inputs(movements);
        in.subscriptions = entries;
        Fixture f(in);
        QCOMPARE(f.model.services().size(), 45);
        QCOMPARE(f.model.listedServices().size(), 20);
        QVERIFY(f.model.hasMoreServices());
        f.model.showMoreServices();
        QCOMPARE(f.model.listedServices().size(), 40);
        f.model.showMoreServices();
        QCOMPARE(f.model.listedServices().size(), 45);
        QVERIFY(!f.model.hasMoreServices());
        // Each service here has a single payment, so its line opens with a count of 1.
        QVERIFY(AnnualReportScreenModel::serviceLine(f.model.services().first()).startsWith(QStringLiteral("1 plateb · ")));
        // Redrawn for another reason: the limit stays.
        f.model.refresh();
        // A refresh or a currency change keeps the grown limit of 60, three pages of twenty.
        // Choosing another year sets it back to one page.
        f.model.chooseCurrency(QStringLiteral("EUR"));
        QCOMPARE(f.model.serviceLimit(), 60);
        f.model.chooseYear(2025);
        QCOMPARE(f.model.serviceLimit(), 20);
    }

    // The year must appear as 2025, with no digit-group separator.
    void textsWithoutGrouping()
    {
        QCOMPARE(AnnualReportScreenModel::totalsTitle(2025, QStringLiteral("EUR")), QStringLiteral("Souhrn roku 2025 · EUR"));
    }
};

QTEST_MAIN(AnnualReportScreenModelTest)
#include "tst_annual_report_screen_model.moc"
