/*
 * Tests ReserveMonth, a calendar month taken in Prague local time: how it is built from an
 * instant, how it is shifted, hashed and compared, and which months ReserveMonth::choices offers.
 * It also tests ManualReserveInput::parse for amounts typed by hand and checks TaxReserveEntry's
 * id and fields. The utc and day helpers make instants on both sides of Prague month boundaries,
 * so the month id depends on the Prague offset and not on UTC. choices is checked against small
 * hand-made cases and against a plain rule applied to ten thousand random dates.
 */
#include "core/bank/vur_transaction.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_reserve_entry.h"
#include "foundation/prague_calendar.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>
#include <algorithm>

using namespace zorvik;

namespace {

// Makes an instant from a UTC wall-clock time.
Instant utc(int y, int m, int d, int h, int min)
{
    return Instant::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc()));
}

// The start of the given day in Prague. The optional is dereferenced unchecked, so only valid
// dates may be passed.
Instant day(int y, int m, int d)
{
    return *PragueCalendar::dayStart(y, m, d);
}

} // namespace

class ReserveMonthTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void monthOfInstant_data();
    void monthOfInstant();
    void shifting();
    void choices();
    void choicesOfUnorderedMovements();
    void choicesMatchThePlainRule();
    void parse_data();
    void parse();
    void entry();
};

void ReserveMonthTest::monthOfInstant_data()
{
    QTest::addColumn<Instant>("instant");
    QTest::addColumn<QString>("id");
    QTest::addColumn<Instant>("start");
    // Prague is on summer time, UTC+2, from 29 March 2026, so 22:30 UTC on 31 March is 00:30 on 1
    // April.
    QTest::newRow("summer evening already April") << utc(2026, 3, 31, 22, 30) << "2026-04" << day(2026, 4, 1);
    QTest::newRow("last minute of March") << utc(2026, 3, 31, 21, 59) << "2026-03" << day(2026, 3, 1);
    // In winter Prague is UTC+1, so 23:30 UTC on 31 January is already 00:30 on 1 February.
    QTest::newRow("winter: 23:30 UTC is February") << utc(2026, 1, 31, 23, 30) << "2026-02" << day(2026, 2, 1);
}

void ReserveMonthTest::monthOfInstant()
{
    QFETCH(Instant, instant);
    QFETCH(QString, id);
    QFETCH(Instant, start);
    const ReserveMonth month(instant);
    QCOMPARE(month.id(), id);
    QCOMPARE(month.start(), start);
    // A month built from any instant equals the month built from its start and hashes alike, so it
    // can serve as a hash key.
    QCOMPARE(month, ReserveMonth(start));
    QCOMPARE(qHash(month), qHash(ReserveMonth(start)));
}

void ReserveMonthTest::shifting()
{
    const ReserveMonth january(day(2026, 1, 15));
    // Shifting back from January crosses into the previous year, and 12 months forward keeps the
    // month number.
    QCOMPARE(january.shifted(-1).id(), QStringLiteral("2025-12"));
    QCOMPARE(january.shifted(0), january);
    QCOMPARE(january.shifted(12).id(), QStringLiteral("2027-01"));
    // Shifting from the last day of a month lands on the next month's first day.
    QCOMPARE(ReserveMonth(day(2026, 3, 31)).shifted(1).start(), day(2026, 4, 1));
}

void ReserveMonthTest::choices()
{
    const Instant now = day(2026, 5, 20);
    const ReserveMonth current(now);
    // With no movements there are 24 months, newest first, from the current month down to 23
    // months back.
    QList<ReserveMonth> list = ReserveMonth::choices({}, current, now);
    QCOMPARE(list.size(), 24);
    QCOMPARE(list.first(), current);
    QCOMPARE(list.last(), current.shifted(-23));

    const ReserveMonth old = current.shifted(-36);
    list = ReserveMonth::choices({}, old, now);
    // A selected month outside that window is still offered, as the 25th and oldest entry.
    QCOMPARE(list.size(), 25);
    QCOMPARE(list.last(), old);

    VurTransaction next;
    next.date = day(2026, 6, 2);
    VurTransaction sameMonth = next;
    sameMonth.date = day(2026, 6, 20);
    // Two movements in June, the month after now, add June once, and it sorts first.
    list = ReserveMonth::choices({next, sameMonth}, current, now);
    QCOMPARE(list.size(), 25);
    QCOMPARE(list.first().id(), QStringLiteral("2026-06"));
}

void ReserveMonthTest::choicesOfUnorderedMovements()
{
    // Back and forth across month ends: a month left and come back to is still listed once.
    const Instant now = day(2026, 5, 20);
    // In Prague time these fall in April, March, April, March, December 2019 and April. That is
    // three distinct months, all older than the 24-month window.
    const QList<Instant> dates{utc(2020, 3, 31, 22, 30), utc(2020, 3, 31, 21, 59), day(2020, 4, 15),
                               day(2020, 3, 1),          day(2019, 12, 31),        day(2020, 4, 1)};
    QList<VurTransaction> movements;
    for (Instant date : dates) {
        VurTransaction t;
        t.date = date;
        movements.append(t);
    }
    const QList<ReserveMonth> list = ReserveMonth::choices(movements, ReserveMonth(now), now);
    // The 24 months of the window plus the three distinct months of the movements.
    QCOMPARE(list.size(), 27);
    QCOMPARE(list.at(24).id(), QStringLiteral("2020-04"));
    QCOMPARE(list.at(25).id(), QStringLiteral("2020-03"));
    QCOMPARE(list.at(26).id(), QStringLiteral("2019-12"));
    std::reverse(movements.begin(), movements.end());
    // The order of the movements does not change the result.
    QCOMPARE(ReserveMonth::choices(movements, ReserveMonth(now), now), list);
}

void ReserveMonthTest::choicesMatchThePlainRule()
{
    // Runs of a few movements in one month, jumping anywhere across twelve years.
    QRandomGenerator random(20260312);
    const Instant first = day(2015, 1, 1);
    const Instant now = day(2026, 5, 20);
    QList<VurTransaction> movements;
    Instant date = first;
    // One step in four jumps to any instant within twelve years of the first date; the others move
    // up to three days ahead. The later dates can pass now, so months after the current one are
    // exercised too.
    while (movements.size() < 10000) {
        if (random.bounded(4) == 0)
            date = first.addingSeconds(random.bounded(12 * 365 * 86400.0));
        else
            date = date.addingSeconds(random.bounded(3 * 86400.0));
        VurTransaction t;
        t.date = date;
        movements.append(t);
    }
    const ReserveMonth selected(day(2010, 7, 4));

    QList<ReserveMonth> expected;
    // The plain rule: the 24-month window, the month of every movement and the selected month,
    // sorted newest first with duplicates dropped.
    for (int n = 0; n >= -23; --n)
        expected.append(ReserveMonth(now).shifted(n));
    for (const VurTransaction &t : movements)
        expected.append(ReserveMonth(t.date));
    expected.append(selected);
    std::sort(expected.begin(), expected.end(),
              [](const ReserveMonth &a, const ReserveMonth &b) { return a.start() > b.start(); });
    // std::unique drops only adjacent equal months, which the descending sort has placed next to
    // each other.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    QCOMPARE(ReserveMonth::choices(movements, selected, now), expected);
    // Newest first, as the store keeps them, a month at a time gives the same.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    QCOMPARE(ReserveMonth::choices(movements, selected, now, ReserveMonth::Order::newestFirst), expected);
}

void ReserveMonthTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("grouped with a space") << "1 234,56" << "1234.56";
    QTest::newRow("grouped with a no-break space") << QStringLiteral("1\u00A0234,56") << "1234.56";
    QTest::newRow("narrow no-break space") << QStringLiteral("1\u202F000") << "1000";
    QTest::newRow("zero between spaces") << " 0 " << "0";
    QTest::newRow("leading zeros") << "007" << "7";
    // Twelve integer digits is the largest amount accepted.
    QTest::newRow("maximum") << "999999999999" << "999999999999";
    // A point is accepted as a decimal mark as well as a comma. Zero decimals vanish from the
    // result text.
    QTest::newRow("maximum with decimals") << "999999999999.00" << "999999999999";
    // Thirteen integer digits are refused rather than cut.
    QTest::newRow("over the range") << "1000000000000" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces only") << "   " << "";
    QTest::newRow("negative") << "-5" << "";
    QTest::newRow("exponent") << "1e3" << "";
    // A comma followed by three digits is refused as three decimals, not read as a thousands
    // group.
    QTest::newRow("three decimals") << "12,345" << "";
    QTest::newRow("two points") << "1.234,50" << "";
    QTest::newRow("currency") << "100 Kč" << "";
    QTest::newRow("seventeen digits") << "12345678901234567" << "";
    // A separator with no digits on one side is accepted as long as digits remain somewhere.
    QTest::newRow("point at the end") << "100," << "100";
    QTest::newRow("point at the start") << ",5" << "0.5";
    QTest::newRow("a lone point") << "," << "";
}

void ReserveMonthTest::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // parse either returns a value or throws ManualReserveError, so every row takes exactly one of
    // the two branches below.
    try {
        const Decimal value = ManualReserveInput::parse(text);
        // A value accepted where refusal was expected fails this comparison against the empty
        // text.
        QCOMPARE(value.toString(), expected);
    } catch (const ManualReserveError &e) {
        // A refusal is allowed only where the row expects one, and it must be of the
        // invalid-amount kind.
        QVERIFY2(expected.isEmpty(), "refused a valid amount");
        QCOMPARE(e.kind(), ManualReserveError::Kind::invalidAmount);
    }
}

void ReserveMonthTest::entry()
{
    // A 64-character account key.
    const QString key = QString(64, QLatin1Char('a'));
    const TaxReserveEntry e(key, ReserveMonth(day(2026, 3, 9)), *Decimal::parse(u"1234.50"));
    // The entry id is the key, a bar, then the month id.
    QCOMPARE(e.id, key + QStringLiteral("|2026-03"));
    QCOMPARE(e.monthID, QStringLiteral("2026-03"));
    // The stored text is compared as a decimal, so 1234.5 and 1234.50 both pass.
    QCOMPARE(*Decimal::parse(e.amountText), *Decimal::parse(u"1234.5"));
}

QTEST_GUILESS_MAIN(ReserveMonthTest)
#include "tst_reserve_month.moc"
