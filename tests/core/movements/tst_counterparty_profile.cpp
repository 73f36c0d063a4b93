/*
 * Checks the profile built for one movement's counterparty. It covers which movements of the
 * chosen period are listed, their totals per currency, and a month-by-month history in the profile
 * currency. Every profile is made at a fixed moment, 15 March 2025 at 14:00 Prague time, with the
 * subject movement first and then the candidate list. Own-account transfers, movements with no
 * shared counterparty, period codes and titles are covered as well.
 */
#include <QTest>

#include "core/movements/counterparty_profile.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Period = CounterpartyProfile::Period;

const Instant now = pragueTime(2025, 3, 15, 14);

// A payment to the shop's account 123456789/0100, under whatever name the bank gives.
VurTransaction shop(const QString &id, const char *amount, Instant date,
                    const std::function<void(VurTransaction &)> &change = {})
{
    // Every shop payment shares one counter-account, so all of them share an identity whatever
    // name the bank gives. The callback runs after these fields, so it can change any of them.
    return movement(id, amount, [&](VurTransaction &m) {
        m.date = date;
        m.contraAccount = QStringLiteral("123456789");
        m.contraBankCode = QStringLiteral("0100");
        m.counterpart = QStringLiteral("Shop ") + id;
        if (change)
            change(m);
    });
}

QList<Instant> monthStarts(const CounterpartyProfile &profile)
{
    QList<Instant> starts;
    for (const auto &month : profile.history)
        starts.append(month.start);
    return starts;
}

} // namespace

class CounterpartyProfileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void interval_data()
    {
        // Period codes count months: 1, 3 or 12.
        QTest::addColumn<int>("period");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<QList<Instant>>("months");
        QTest::newRow("month") << 1 << pragueTime(2025, 3, 1) << QList<Instant>{pragueTime(2025, 3, 1)};
        QTest::newRow("quarter") << 3 << pragueTime(2025, 1, 1)
                                 << QList<Instant>{pragueTime(2025, 1, 1), pragueTime(2025, 2, 1), pragueTime(2025, 3, 1)};
        QList<Instant> year;
        // Builds twelve month starts from April 2024. For k = 8 the month is 11 % 12 + 1 = 12 of
        // 2024; for k = 9 the year steps to 2025 and the month to 1.
        for (int k = 0; k < 12; ++k)
            year.append(*PragueCalendar::dayStart(2024 + (3 + k) / 12, (3 + k) % 12 + 1, 1));
        QTest::newRow("year") << 12 << pragueTime(2024, 4, 1) << year;
    }

    void interval()
    {
        QFETCH(int, period);
        QFETCH(Instant, start);
        QFETCH(QList<Instant>, months);
        // With no movements and no exclusions, only the interval and months come from the period.
        // The interval ends at the start of the day after now, 16 March.
        const auto profile = CounterpartyProfile::make(shop("1", "-1", now), {}, Period(period), "CZK", {}, now);
        QCOMPARE(profile.interval, (DateInterval{start, pragueTime(2025, 3, 16)}));
        QCOMPARE(monthStarts(profile), months);
        // Every month of the period is present even without data, with zero income and expenses.
        for (const auto &month : profile.history)
            QVERIFY(month.income.isZero() && month.expenses.isZero());
    }

    void rowsTotalsAndHistory()
    {
        const QList<VurTransaction> movements{
            shop("7", "1000", pragueTime(2025, 3, 2)),
            shop("5", "-250", pragueTime(2025, 3, 15)), // today, earlier than now
            shop("6", "-50", pragueTime(2025, 3, 15)),
            shop("8", "-999", pragueTime(2025, 3, 15, 18)), // later today: future-dated
            shop("9", "-999", pragueTime(2025, 3, 20)),
            shop("10", "-5000", pragueTime(2025, 2, 10), toOwnAccount), // another counterparty
            shop("11", "-40", pragueTime(2025, 2, 11), [](auto &m) { m.currency = "EUR"; }),
            shop("12", "-1", pragueTime(2025, 2, 12), [](auto &m) { m.amount = Decimal::nan(); }),
            shop("13", "-70", pragueTime(2024, 12, 31, 23, 59)), // the day before the start
            movement("14", "-60", [](auto &m) { m.date = pragueTime(2025, 3, 3); }), // someone else
        };
        const auto profile =
            CounterpartyProfile::make(movements[0], movements, Period::quarter, "CZK", ownAccounts(), now);
        // Listed are 5 and 6 from earlier today, 7, and the EUR movement 11. Dropped are 8 and 9,
        // dated after now; 10, paid to another account; 12, with no valid amount; 13, before 1
        // January; and 14, with no shared account. Rows run newest first.
        QCOMPARE(ids(profile.rows), (QStringList{"5", "6", "7", "11"}));
        QCOMPARE(profile.totals.size(), 2);
        // CZK totals are income 1000 from movement 7 and expenses 250 + 50 = 300.
        QCOMPARE(profile.totals[0], (MovementResultsSummary{"CZK", money("1000"), money("300"), Decimal()}));
        QCOMPARE(profile.totals[1], (MovementResultsSummary{"EUR", Decimal(), money("40"), Decimal()}));
        QCOMPARE(profile.history.size(), 3);
        // February holds only the EUR movement, so in the CZK history it shows nothing.
        QCOMPARE(profile.history[1], (CounterpartyProfile::Month{pragueTime(2025, 2, 1), Decimal(), Decimal()}));
        QCOMPARE(profile.history[2], (CounterpartyProfile::Month{pragueTime(2025, 3, 1), money("1000"), money("300")}));
    }

    void ownTransfersListedButNotInHistory()
    {
        const auto own = [](const QString &id, const char *amount, Instant date) {
            return movement(id, amount, [&](VurTransaction &m) {
                m.date = date;
                toOwnAccount(m);
            });
        };
        const QList<VurTransaction> movements{own("2", "-5000", pragueTime(2025, 3, 5)),
                                              own("1", "300", pragueTime(2025, 3, 5))};
        const auto profile = CounterpartyProfile::make(movements[0], movements, Period::month, "CZK", ownAccounts(), now);
        QCOMPARE(ids(profile.rows), (QStringList{"1", "2"})); // same date: by id
        // Transfers add both directions as magnitudes, 5000 + 300 = 5300, and neither counts as
        // income or expense in the history.
        QCOMPARE(profile.totals[0].transfers, money("5300"));
        QCOMPARE(profile.history[0], (CounterpartyProfile::Month{pragueTime(2025, 3, 1), Decimal(), Decimal()}));
    }

    void movementIdentityHoldsOnlyItself()
    {
        const auto lone = [](const QString &id) {
            return movement(id, "-1", [](VurTransaction &m) {
                m.counterpart.reset();
                m.date = pragueTime(2025, 3, 5);
            });
        };
        const QList<VurTransaction> movements{lone("1"), lone("2")};
        const auto profile = CounterpartyProfile::make(movements[1], movements, Period::month, "CZK", {}, now);
        // With no counterpart and no account, each movement is its own identity, so subject 2
        // lists only itself.
        QCOMPARE(ids(profile.rows), QStringList{"2"});
    }

    void periods()
    {
        QCOMPARE(CounterpartyProfile::periodFromRaw(3), std::optional(Period::quarter));
        // Only the defined codes map to a period; 2 gives none.
        QCOMPARE(CounterpartyProfile::periodFromRaw(2), std::nullopt);
        QCOMPARE(CounterpartyProfile::title(Period::month), QStringLiteral("Tento měsíc"));
        QCOMPARE(CounterpartyProfile::title(Period::year), QStringLiteral("12 měsíců"));
    }
};

QTEST_APPLESS_MAIN(CounterpartyProfileTest)
#include "tst_counterparty_profile.moc"
