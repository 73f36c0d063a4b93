// The statement decoder reads and writes about 100 000 day keys per statement.
#include <QtTest>

#include "foundation/icu_prague_calendar.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

#include <QElapsedTimer>
#include <functional>

using namespace zorvik;

namespace {

constexpr int callsPerRun = 100000;

// Calls per second of the best of five runs, so a busy machine spoils fewer figures.
double callsPerSecond(const std::function<void(int)> &call)
{
    // best starts at the largest value, so the first run always replaces it.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < callsPerRun; ++i)
            call(i);
        best = std::min(best, timer.nsecsElapsed());
    }
    // The best time is clamped to at least 1 ns so the division never divides by zero; 100 000
    // calls in 5 ms give 100000 / 0.005 = 20 000 000 calls/s.
    return callsPerRun / (double(std::max<qint64>(best, 1)) / 1e9);
}

// Samples step by 613 s, so 100 000 of them cover about 6.13e7 s (roughly two years) and fall at
// varied times of day.
Instant sample(int i) { return Instant(7.3e8 + i * 613.0); }

// Keeps the compiler from dropping calls whose answers nobody reads.
volatile double sink = 0;

} // namespace

// Registering std::function<void(int)> as a metatype lets the QTest data columns below hold the
// calls.
Q_DECLARE_METATYPE(std::function<void(int)>)

class PragueCalendarBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseDayKeys()
    {
        const QString key = QStringLiteral("2024-03-31");
        // QVERIFY inside the loop also checks that every parse succeeds; a failure ends the slot.
        QBENCHMARK {
            for (int i = 0; i < 100000; ++i)
                QVERIFY(PragueCalendar::parseDayKey(key));
        }
    }
    void writeDayKeys()
    {
        QBENCHMARK {
            for (int i = 0; i < 100000; ++i)
                PragueCalendar::dayKey(Instant(7.3e8 + i * 613.0));
        }
    }
    void startsOfDays()
    {
        QBENCHMARK {
            for (int i = 0; i < 100000; ++i)
                PragueCalendar::startOfDay(Instant(7.3e8 + i * 613.0));
        }
    }
    // Each day operation answered by an ICU calendar per call (before) and from the
    // table of Prague's offsets (after).
    void dayArithmetic_data()
    {
        using Call = std::function<void(int)>;
        QTest::addColumn<Call>("before");
        QTest::addColumn<Call>("after");
        // Each row pairs the ICU-backed call with the table-backed call on the same samples.
        QTest::newRow("startOfDay")
            << Call([](int i) { sink = IcuPragueCalendar::startOfDay(sample(i)).secondsSinceReference(); })
            << Call([](int i) { sink = PragueCalendar::startOfDay(sample(i)).secondsSinceReference(); });
        QTest::newRow("addingDays")
            << Call([](int i) { sink = IcuPragueCalendar::addingDays(sample(i), 1 + i % 60).secondsSinceReference(); })
            << Call([](int i) { sink = PragueCalendar::addingDays(sample(i), 1 + i % 60).secondsSinceReference(); });
        QTest::newRow("daysBetween")
            << Call([](int i) { sink = IcuPragueCalendar::daysBetween(sample(i), sample(i * 7)); })
            << Call([](int i) { sink = PragueCalendar::daysBetween(sample(i), sample(i * 7)); });
        QTest::newRow("dayKey")
            << Call([](int i) { sink = double(IcuPragueCalendar::dayKey(sample(i)).size()); })
            << Call([](int i) { sink = double(PragueCalendar::dayKey(sample(i)).size()); });
        QTest::newRow("fields")
            << Call([](int i) { sink = IcuPragueCalendar::fields(sample(i)).day; })
            << Call([](int i) { sink = PragueCalendar::fields(sample(i)).day; });
    }
    void dayArithmetic()
    {
        QFETCH(std::function<void(int)>, before);
        QFETCH(std::function<void(int)>, after);
        // Each side is measured separately as the best of five runs of 100 000 calls.
        const double slow = callsPerSecond(before);
        const double fast = callsPerSecond(after);
        // The last column is fast / slow, so a value above 1 means the table answers faster.
        qInfo("%-12s before %12.0f calls/s   after %12.0f calls/s   %6.1f x", QTest::currentDataTag(), slow, fast,
              fast / slow);
    }

    void dateTexts()
    {
        const QString pattern = QStringLiteral("d. MMMM yyyy");
        // Only 10 000 texts are made per pass, one per day, 86 400 s apart.
        QBENCHMARK {
            for (int i = 0; i < 10000; ++i)
                ReminderDates::text(Instant(7.3e8 + i * 86400.0), pattern);
        }
    }
};

// QTEST_GUILESS_MAIN runs the slots with a core application only, with no GUI.
QTEST_GUILESS_MAIN(PragueCalendarBench)
#include "bench_prague_calendar.moc"
