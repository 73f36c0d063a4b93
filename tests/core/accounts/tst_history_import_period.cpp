/*
 * Checks how HistoryImportPeriods turns a month count and the current instant into an import range
 * of whole Prague days, and how it maps raw values, titles and stored settings to periods. The
 * helper prague() builds each expected instant from a Prague calendar day. Data-driven rows feed
 * each case through QFETCH, and the settings case uses a fresh in-memory store per row.
 */
#include "core/accounts/history_import_period.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"

#include <cmath>

#include <QTest>

using namespace zorvik;

Q_DECLARE_METATYPE(zorvik::SettingsValue)

namespace {

// Adds elapsed seconds to the Prague day start, so hour and minute match wall-clock time only on
// days without a clock change.
Instant prague(int y, int m, int d, int hour = 0, int minute = 0)
{
    return PragueCalendar::dayStart(y, m, d)->addingSeconds(hour * 3600.0 + minute * 60.0);
}

} // namespace

// Runs with TZ far from Prague: every day below is Prague's.
class HistoryImportPeriodTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rangesAreWholePragueDaysBackToTheSameDay_data()
    {
        QTest::addColumn<Instant>("now");
        QTest::addColumn<int>("months");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<Instant>("end");

        // Going back three months from 31 May lands on 31 February, which 2026 lacks, so the start
        // falls to 28 February. The 17:00 time is dropped because the end is the start of the
        // current Prague day.
        QTest::newRow("3 months from 31 May: clamped to February")
            << prague(2026, 5, 31, 17) << 3 << prague(2026, 2, 28) << prague(2026, 5, 31);
        // Six months back from 31 May reaches 31 November, which is clamped to 30 November 2025.
        // Five minutes past midnight still counts as 31 May.
        QTest::newRow("6 months from 31 May") << prague(2026, 5, 31, 0, 5) << 6 << prague(2025, 11, 30)
                                              << prague(2026, 5, 31);
        QTest::newRow("12 months from 31 May") << prague(2026, 5, 31, 23, 59) << 12 << prague(2025, 5, 31)
                                               << prague(2026, 5, 31);
        // At 23:59 it is still 1 March, and three months back crosses into the previous year,
        // giving 1 December 2025.
        QTest::newRow("late on 1 March, into the previous year")
            << prague(2026, 3, 1, 23, 59) << 3 << prague(2025, 12, 1) << prague(2026, 3, 1);
        // 23:30 on 31 December in London is already New Year in Prague.
        QTest::newRow("Prague's new year") << Instant::fromUnixSeconds(1767223800) << 3 << prague(2025, 10, 1)
                                           << prague(2026, 1, 1);
        // Twelve months back from 29 February 2028 reaches 29 February 2027, which does not exist,
        // so the start is 28 February.
        QTest::newRow("12 months from a leap day") << prague(2028, 2, 29, 12) << 12 << prague(2027, 2, 28)
                                                   << prague(2028, 2, 29);
        // The range spans a daylight-saving change, yet both ends must still be Prague midnights.
        QTest::newRow("across the spring change") << prague(2026, 4, 10, 1) << 3 << prague(2026, 1, 10)
                                                  << prague(2026, 4, 10);
        QTest::newRow("across the autumn change") << prague(2026, 11, 2, 0, 30) << 6 << prague(2026, 5, 2)
                                                  << prague(2026, 11, 2);
    }
    void rangesAreWholePragueDaysBackToTheSameDay()
    {
        QFETCH(Instant, now);
        QFETCH(int, months);
        QFETCH(Instant, start);
        QFETCH(Instant, end);

        // The dereference relies on every data row using a count that fromRawValue accepts.
        const VurDateRange range = HistoryImportPeriods::range(*HistoryImportPeriods::fromRawValue(months), now);

        QCOMPARE(range.start(), start);
        QCOMPARE(range.end(), end);
        // The start must already be a day boundary, so taking its start of day leaves it
        // unchanged.
        QCOMPARE(PragueCalendar::startOfDay(range.start()), range.start());
    }

    void rawValuesTitlesAndStoredCounts()
    {
        QCOMPARE(HistoryImportPeriods::all,
                 (std::array{HistoryImportPeriod::threeMonths, HistoryImportPeriod::sixMonths,
                             HistoryImportPeriod::twelveMonths}));
        QCOMPARE(HistoryImportPeriods::fromRawValue(3), HistoryImportPeriod::threeMonths);
        QCOMPARE(HistoryImportPeriods::fromRawValue(6), HistoryImportPeriod::sixMonths);
        QCOMPARE(HistoryImportPeriods::fromRawValue(12), HistoryImportPeriod::twelveMonths);
        // Only the exact counts 3, 6 and 12 are accepted; other values, including negatives and
        // larger multiples, yield no period.
        for (int other : {0, 1, 5, -3, 24})
            QVERIFY(!HistoryImportPeriods::fromRawValue(other));

        QCOMPARE(HistoryImportPeriods::title(HistoryImportPeriod::threeMonths), QStringLiteral("3 měsíce"));
        QCOMPARE(HistoryImportPeriods::title(HistoryImportPeriod::sixMonths), QStringLiteral("6 měsíců"));
        QCOMPARE(HistoryImportPeriods::title(HistoryImportPeriod::twelveMonths), QStringLiteral("12 měsíců"));

        // Unlike fromRawValue, fromStored never fails; an unrecognised count becomes threeMonths.
        QCOMPARE(HistoryImportPeriods::fromStored(5), HistoryImportPeriod::threeMonths);
        QCOMPARE(HistoryImportPeriods::fromStored(0), HistoryImportPeriod::threeMonths);
        QCOMPARE(HistoryImportPeriods::fromStored(6), HistoryImportPeriod::sixMonths);
        QCOMPARE(HistoryImportPeriods::fromStored(12), HistoryImportPeriod::twelveMonths);
    }

    void storedMonthCountAsTheSheetReadsIt_data()
    {
        QTest::addColumn<SettingsValue>("stored");
        QTest::addColumn<int>("months");
        QTest::newRow("nothing stored") << SettingsValue{} << 3;
        QTest::newRow("twelve") << SettingsValue{12.0} << 12;
        // Kept as it is, so no segment shows as chosen; the period still counts it as three.
        QTest::newRow("edited by hand") << SettingsValue{5.0} << 5;
        // Numeric text is not read as a number, so the default of three applies.
        QTest::newRow("text") << SettingsValue{QStringLiteral("12")} << 3;
        // NaN and huge doubles cannot become a valid month count, so both fall back to three.
        QTest::newRow("not a number") << SettingsValue{std::nan("")} << 3;
        QTest::newRow("far out of range") << SettingsValue{1e300} << 3;
    }
    void storedMonthCountAsTheSheetReadsIt()
    {
        QFETCH(SettingsValue, stored);
        QFETCH(int, months);
        MemorySettingsStore settings;
        // An absent value means the key is never written, which exercises the default.
        if (!stored.isAbsent())
            QVERIFY(settings.setValue(HistoryImportPeriods::storedMonthsKey, stored));
        QCOMPARE(HistoryImportPeriods::storedMonths(&settings), months);
        // A null store is accepted and yields the same default of three.
        QCOMPARE(HistoryImportPeriods::storedMonths(nullptr), 3);
    }
};

QTEST_GUILESS_MAIN(HistoryImportPeriodTest)
#include "tst_history_import_period.moc"
