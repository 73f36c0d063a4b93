// The statement decoder reads and writes about 100 000 day keys per statement.
#include <QTest>

#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

using namespace zorvik;

class PragueCalendarBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseDayKeys()
    {
        const QString key = QStringLiteral("2024-03-31");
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
    void dateTexts()
    {
        const QString pattern = QStringLiteral("d. MMMM yyyy");
        QBENCHMARK {
            for (int i = 0; i < 10000; ++i)
                ReminderDates::text(Instant(7.3e8 + i * 86400.0), pattern);
        }
    }
};

QTEST_GUILESS_MAIN(PragueCalendarBench)
#include "bench_prague_calendar.moc"
