/*
 * Checks that localDateTimeText and localTimeText format an instant in whatever zone the TZ
 * variable names at the moment of each call. Each row first formats under a third zone and then
 * switches to the row's zone, so any result kept from the first call would fail the comparison.
 */
#include "foundation/local_date_time_text.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace zorvik;

// Local times follow the machine's zone as it is at each call, not as it was at start.
class LocalDateTimeTextTest : public QObject {
    Q_OBJECT

    static void useZone(const QByteArray &zone)
    {
        // Setting TZ is not enough for the C library; tzset makes it read the variable again.
        qputenv("TZ", zone);
        tzset();
    }

private Q_SLOTS:
    // Runs after each test and puts back a fixed zone, so whatever zone the next test starts from
    // is known.
    void cleanup() { useZone("America/Los_Angeles"); }

    void followsAChangeOfTheMachinesZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("time");
        // 12 March 2026 02:35:07 UTC.
        QTest::newRow("New York") << QByteArray("America/New_York") << QStringLiteral("11.03.26 22:35")
                                  << QStringLiteral("22:35:07");
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << QStringLiteral("12.03.26 11:35")
                               << QStringLiteral("11:35:07");
        QTest::newRow("Prague") << QByteArray("Europe/Prague") << QStringLiteral("12.03.26 3:35")
                                << QStringLiteral("3:35:07");
    }
    void followsAChangeOfTheMachinesZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, dateTime);
        QFETCH(QString, time);
        // 02:35:07 UTC gives 22:35 the evening before in New York (UTC−4), 11:35 in Tokyo (UTC+9)
        // and 3:35 in Prague (UTC+1), as the rows expect.
        const Instant at = Instant::fromDateTime(QDateTime(QDate(2026, 3, 12), QTime(2, 35, 7), QTimeZone::utc()));
        // Another zone first, as on a machine that travelled.
        useZone("Pacific/Auckland");
        // Only asks for non-empty text; the point is to format once under a different zone before
        // the row's zone is set.
        QVERIFY(!localDateTimeText(at).isEmpty());
        useZone(zone);
        QCOMPARE(localDateTimeText(at), dateTime);
        QCOMPARE(localTimeText(at), time);
    }
};

QTEST_APPLESS_MAIN(LocalDateTimeTextTest)
#include "tst_local_date_time_text.moc"
