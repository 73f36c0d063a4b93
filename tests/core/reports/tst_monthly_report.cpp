#include "core/reports/monthly_report.h"

#include <QTest>

using namespace zorvik;

class MonthlyReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rangeTitleNamesFirstAndLastDay()
    {
        const Instant start = *PragueCalendar::dayStart(2025, 1, 1);
        const Instant afterToday = *PragueCalendar::dayStart(2025, 12, 19);
        QCOMPARE(MonthlyReport::rangeTitle({start, afterToday}), QStringLiteral("1. ledna 2025 – 18. prosince 2025"));
        // One day only.
        QCOMPARE(MonthlyReport::rangeTitle({start, *PragueCalendar::dayStart(2025, 1, 2)}),
                 QStringLiteral("1. ledna 2025 – 1. ledna 2025"));
    }
};

QTEST_GUILESS_MAIN(MonthlyReportTest)
#include "tst_monthly_report.moc"
