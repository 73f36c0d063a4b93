// The table-driven calendar must answer exactly like an ICU calendar, to the last bit of
// every instant, on random instants and around every change of Prague's clock.
#include <QTest>

#include "foundation/icu_prague_calendar.h"
#include "foundation/prague_calendar.h"

#include <cmath>
#include <limits>
#include <random>
#include <unicode/basictz.h>
#include <unicode/tztrans.h>

using namespace zorvik;

namespace {

// In milliseconds, the unit of ICU's UDate.
constexpr double hourMs = 3600 * 1000.0;
constexpr double dayMs = 24 * hourMs;

// Dereferences the optional; only called with dates that exist.
Instant dayStartOf(int year, int month, int day) { return *IcuPragueCalendar::dayStart(year, month, day); }

// 17 significant digits are enough to print a double so that it reads back to the same value, so a
// reported failing instant can be rebuilt exactly.
QString describe(Instant t) { return QString::number(t.secondsSinceReference(), 'g', 17); }

// The first operation whose answers differ, or an empty text.
QString mismatch(Instant t, Instant other, int days)
{
    // Compares one operation's fast and ICU answers with ==. On a difference it returns a message
    // naming the operation, both instants and the day step, and otherwise empty text.
    const auto differs = [&](const char *what, auto fast, auto icu) -> QString {
        if (fast == icu)
            return {};
        return QStringLiteral("%1 at %2 (other %3, days %4)")
            .arg(QLatin1String(what), describe(t), describe(other))
            .arg(days);
    };
    QString found;
    // Keeps only the first difference; later checks still run, but their messages are dropped.
    const auto check = [&](QString result) {
        if (found.isEmpty())
            found = std::move(result);
    };
    check(differs("startOfDay", PragueCalendar::startOfDay(t), IcuPragueCalendar::startOfDay(t)));
    check(differs("fields", PragueCalendar::fields(t), IcuPragueCalendar::fields(t)));
    check(differs("dayKey", PragueCalendar::dayKey(t), IcuPragueCalendar::dayKey(t)));
    // The random step both ways, then single days both ways.
    for (const int step : {days, -days, 1, -1}) {
        check(differs("addingDays", PragueCalendar::addingDays(t, step), IcuPragueCalendar::addingDays(t, step)));
        // The target instant comes from the ICU side, so the daysBetween checks measure against a
        // point the fast code did not compute.
        const Instant moved = IcuPragueCalendar::addingDays(t, step);
        // Exactly a day step away, and just short of one.
        check(differs("daysBetween step", PragueCalendar::daysBetween(t, moved), IcuPragueCalendar::daysBetween(t, moved)));
        // copysign moves one millisecond back toward t, so for step 3 shy is 1 ms short of three
        // whole days, and both calendars must round the count down the same way.
        const Instant shy = Instant(moved.secondsSinceReference() - std::copysign(0.001, step));
        check(differs("daysBetween shy", PragueCalendar::daysBetween(t, shy), IcuPragueCalendar::daysBetween(t, shy)));
    }
    check(differs("daysBetween", PragueCalendar::daysBetween(t, other), IcuPragueCalendar::daysBetween(t, other)));
    check(differs("daysBetween back", PragueCalendar::daysBetween(other, t), IcuPragueCalendar::daysBetween(other, t)));
    check(differs("monthsBetween", PragueCalendar::monthsBetween(t, other), IcuPragueCalendar::monthsBetween(t, other)));
    check(differs("monthsBetween back", PragueCalendar::monthsBetween(other, t), IcuPragueCalendar::monthsBetween(other, t)));
    // Whole seconds take the quick way.
    const Instant whole(std::trunc(t.secondsSinceReference()));
    const Instant wholeOther(std::trunc(other.secondsSinceReference()));
    check(differs("monthsBetween whole", PragueCalendar::monthsBetween(whole, wholeOther),
                  IcuPragueCalendar::monthsBetween(whole, wholeOther)));
    check(differs("monthsBetween whole back", PragueCalendar::monthsBetween(wholeOther, whole),
                  IcuPragueCalendar::monthsBetween(wholeOther, whole)));
    // Month steps of one either way and 13, which crosses a year.
    for (const int step : {1, -1, 13}) {
        const Instant wholeMoved = IcuPragueCalendar::addingMonths(whole, step);
        check(differs("monthsBetween whole step", PragueCalendar::monthsBetween(whole, wholeMoved),
                      IcuPragueCalendar::monthsBetween(whole, wholeMoved)));
        const Instant moved = IcuPragueCalendar::addingMonths(t, step);
        check(differs("monthsBetween step", PragueCalendar::monthsBetween(t, moved), IcuPragueCalendar::monthsBetween(t, moved)));
        const Instant shy = Instant(moved.secondsSinceReference() - std::copysign(0.001, step));
        check(differs("monthsBetween shy", PragueCalendar::monthsBetween(t, shy), IcuPragueCalendar::monthsBetween(t, shy)));
    }
    const PragueDateFields f = IcuPragueCalendar::fields(t);
    check(differs("dayStart", PragueCalendar::dayStart(f.year, f.month, f.day), IcuPragueCalendar::dayStart(f.year, f.month, f.day)));
    // Day 31 of every month and 29 February of every year make both calendars agree on which dates
    // do not exist, not only on those that do.
    check(differs("dayStart 31", PragueCalendar::dayStart(f.year, f.month, 31), IcuPragueCalendar::dayStart(f.year, f.month, 31)));
    check(differs("dayStart 29", PragueCalendar::dayStart(f.year, 2, 29), IcuPragueCalendar::dayStart(f.year, 2, 29)));
    return found;
}

// Every change of Prague's offset between two instants, from ICU's own rules.
QList<double> clockChanges(Instant from, Instant to)
{
    // getNextTransition exists only on BasicTimeZone. If the cast fails the list stays empty, and
    // the size check in aroundEveryClockChange then fails.
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"Europe/Prague")));
    const auto *rules = dynamic_cast<const icu::BasicTimeZone *>(zone.get());
    QList<double> changes;
    if (!rules)
        return changes;
    icu::TimeZoneTransition transition;
    double at = from.toUDate();
    // With inclusive false, each call returns a transition strictly after at. Moving at onto that
    // transition steps through them in order until the first one at or past to.
    while (rules->getNextTransition(at, false, transition) && transition.getTime() < to.toUDate()) {
        at = transition.getTime();
        changes.append(at);
    }
    return changes;
}

} // namespace

class PragueCalendarEquivalenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomInstants()
    {
        // A fixed seed makes every run test the same instants.
        std::mt19937_64 random(20261212);
        const double first = dayStartOf(1900, 1, 1).secondsSinceReference();
        const double last = dayStartOf(2200, 1, 1).secondsSinceReference();
        std::uniform_real_distribution<double> anywhere(first, last);
        std::uniform_real_distribution<double> nearby(-800 * 86400.0, 800 * 86400.0);
        std::uniform_int_distribution<int> steps(-4000, 4000);
        std::uniform_int_distribution<int> kind(0, 3);
        for (int i = 0; i < 10000; ++i) {
            // The first draw of kind truncates to whole seconds one time in four; otherwise a
            // second independent draw truncates to whole milliseconds one time in four. That gives
            // about 1/4 whole seconds, 3/16 whole milliseconds and 9/16 arbitrary doubles.
            double seconds = anywhere(random);
            // Whole seconds and whole milliseconds too, as stored instants often are.
            if (kind(random) == 0)
                seconds = std::floor(seconds);
            else if (kind(random) == 0)
                seconds = std::floor(seconds * 1000) / 1000;
            const Instant t(seconds);
            // One time in four the other instant is anywhere in the range; otherwise it lies
            // within 800 days of t.
            const Instant other(kind(random) == 0 ? anywhere(random) : seconds + nearby(random));
            const QString found = mismatch(t, other, steps(random));
            QVERIFY2(found.isEmpty(), qPrintable(found));
        }
    }

    void aroundEveryClockChange()
    {
        const QList<double> changes = clockChanges(dayStartOf(1900, 1, 1), dayStartOf(2200, 1, 1));
        // Two a year since 1980, and the wartime and post-war changes before.
        QVERIFY(changes.size() > 400);
        // Milliseconds around each transition, from just over a day before to a day after,
        // including half milliseconds and the transition itself.
        const double offsets[] = {-dayMs - 1, -2 * hourMs, -hourMs - 1, -hourMs, -hourMs / 2, -1, -0.5, 0,
                                  0.5,        1,           hourMs / 2,  hourMs,  hourMs + 1,  2 * hourMs, dayMs};
        for (const double change : changes) {
            for (const double offset : offsets) {
                const Instant t = Instant::fromUDate(change + offset);
                // The other end on the far side of the change, a week away.
                const Instant other = Instant::fromUDate(change - offset - 7 * dayMs);
                const QString found = mismatch(t, other, 7);
                QVERIFY2(found.isEmpty(), qPrintable(found));
            }
            // The Prague midnights either side of the change.
            const Instant midnight = IcuPragueCalendar::startOfDay(Instant::fromUDate(change));
            // One millisecond either side of the Prague midnight of the change day, and the
            // midnight itself.
            for (const double offset : {-1.0, 0.0, 1.0}) {
                const Instant t = Instant::fromUDate(midnight.toUDate() + offset);
                const QString found = mismatch(t, Instant::fromUDate(change), 1);
                QVERIFY2(found.isEmpty(), qPrintable(found));
            }
        }
    }

    // Outside the table, and across its edges, the answers come from ICU all the same.
    void edgesAndOddInstants_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("otherSeconds");
        // The rows sit at and around the Prague midnights that start 1850 and 2400, plus instants
        // far outside them.
        const double y1850 = dayStartOf(1850, 1, 1).secondsSinceReference();
        const double y2400 = dayStartOf(2400, 1, 1).secondsSinceReference();
        QTest::newRow("1891: Prague mean time ends at midnight") << dayStartOf(1891, 10, 1).secondsSinceReference() + 60
                                                                 << dayStartOf(1891, 9, 28).secondsSinceReference();
        QTest::newRow("just before the table") << y1850 - 1 << y1850 + 86400 * 3;
        QTest::newRow("first instant of the table") << y1850 << y1850 - 86400 * 3;
        QTest::newRow("last day of the table") << y2400 - 3600 << y2400 + 86400 * 10;
        QTest::newRow("after the table") << y2400 + 86400 * 400 << y2400 - 86400 * 400;
        QTest::newRow("1700") << dayStartOf(1700, 6, 1).secondsSinceReference() + 1234.5 << 0.0;
        QTest::newRow("reference date") << 0.0 << 86399.999;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }
    void edgesAndOddInstants()
    {
        QFETCH(double, seconds);
        QFETCH(double, otherSeconds);
        // Day steps from one up to 40000, more than a century, so the steps also cross the edges
        // from these instants.
        for (const int days : {1, 2, 31, 366, 40000}) {
            const QString found = mismatch(Instant(seconds), Instant(otherSeconds), days);
            QVERIFY2(found.isEmpty(), qPrintable(found));
        }
    }
};

QTEST_GUILESS_MAIN(PragueCalendarEquivalenceTest)
#include "tst_prague_calendar_equivalence.moc"
