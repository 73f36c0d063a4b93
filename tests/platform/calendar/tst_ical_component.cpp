// Events read from their text without libical: only what libical reads without an error,
// and to the same values.
#include "platform/calendar/ical_component.h"
#include "support/calendar/plain_event_agreement.h"
#include "support/prague_times.h"

#include <QRandomGenerator>
#include <QTest>
#include <libical/ical.h>

using namespace zorvik;

namespace {

QByteArray ownEvent(bool alarm)
{
    CalendarExportPayload p;
    p.key = QString(64, u'a');
    p.title = QStringLiteral("Zorvik · Přiznání k dani (šablona · ověř si termín)");
    p.date = pragueDay(QStringLiteral("2025-03-05"));
    p.endDate = PragueCalendar::addingDays(p.date, 1);
    p.notes = QStringLiteral("Zorvik · šablona, ověř si termín\nOvěř lhůtu; připomínka k ověření.");
    p.url = QUrl(QStringLiteral("zorvik://calendar/v1/") + p.key);
    if (alarm)
        p.alarmDate = pragueAt("2025-03-04 09:00");
    const ical::Component event = ical::newEvent(p, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    return ical::text(event.get());
}

QByteArray replaced(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = text.indexOf(from);
    return at < 0 ? QByteArray() : text.replace(at, from.size(), to);
}

QByteArray userEvent(const QByteArray &lines)
{
    return "BEGIN:VEVENT\r\nUID:user-1\r\nDTSTART;VALUE=DATE:20250401\r\nDTEND;VALUE=DATE:20250402\r\n" + lines
           + "END:VEVENT\r\n";
}

} // namespace

class TestIcalComponent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainEventsReadAsLibicalReadsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("plain");
        const QByteArray own = ownEvent(true);
        QVERIFY(own.contains("\r\n ")); // the long lines come folded
        QTest::newRow("as written, with an alarm") << own << true;
        QTest::newRow("as written, without") << ownEvent(false) << true;
        QTest::newRow("line feeds only") << QByteArray(own).replace("\r\n", "\n") << true;
        QTest::newRow("folded with a tab") << QByteArray(own).replace("\r\n ", "\r\n\t") << true;
        QTest::newRow("folded inside the UID") << replaced(own, "UID:6F96", "UID:6F\r\n 96") << true;
        QTest::newRow("a user's event") << userEvent("SUMMARY:Zubař\\, Brno\r\nURL:https://a.example/x,y\r\n") << true;

        QTest::newRow("an empty summary") << userEvent("SUMMARY:\r\n") << false;
        QTest::newRow("an empty URL") << userEvent("URL:\r\n") << false;
        QTest::newRow("an escape in the UID") << replaced(own, "UID:6F96", "UID:6F\\,96") << false;
        QTest::newRow("a control character") << userEvent("SUMMARY:Zub\x01"
                                                          "ař\r\n")
                                             << false;
        QTest::newRow("a carriage return inside") << userEvent("SUMMARY:Zub\rař\r\n") << false;
        QTest::newRow("a lower-case name") << userEvent("summary:Zubař\r\n") << false;
        QTest::newRow("a repeating rule") << userEvent("RRULE:FREQ=WEEKLY;COUNT=3\r\n") << false;
        QTest::newRow("a detached instance") << userEvent("RECURRENCE-ID;VALUE=DATE:20250401\r\n") << false;
        QTest::newRow("an unknown property") << userEvent("X-OTHER-APP:1,2\r\n") << false;
        QTest::newRow("a second UID") << userEvent("UID:user-2\r\n") << false;
        QTest::newRow("a day that does not exist") << replaced(own, "DTSTART;VALUE=DATE:20250305", "DTSTART;VALUE=DATE:20251399")
                                                   << false;
        QTest::newRow("a null day") << replaced(own, "DTSTART;VALUE=DATE:20250305", "DTSTART;VALUE=DATE:00000000") << false;
        QTest::newRow("a time instead of a day") << replaced(own, "DTSTART;VALUE=DATE:20250305", "DTSTART:20250305T100000Z")
                                                 << false;
        QTest::newRow("a zone") << replaced(own, "DTSTART;VALUE=DATE:", "DTSTART;TZID=Europe/Prague;VALUE=DATE:") << false;
        QTest::newRow("no end") << replaced(own, "DTEND;VALUE=DATE:20250306\r\n", "") << false;
        QTest::newRow("a broken stamp") << replaced(own, "DTSTAMP:", "DTSTAMP:x") << false;
        QTest::newRow("a broken alarm time") << replaced(own, "TRIGGER;VALUE=DATE-TIME:20250304T080000Z",
                                                         "TRIGGER;VALUE=DATE-TIME:2025")
                                             << false;
        QTest::newRow("a relative alarm") << replaced(own, "TRIGGER;VALUE=DATE-TIME:20250304T080000Z", "TRIGGER:-PT15M")
                                          << false;
        QTest::newRow("an alarm in an alarm")
            << replaced(own, "END:VALARM\r\n", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VALARM\r\n") << false;
        QTest::newRow("a to-do") << QByteArray(own).replace("VEVENT", "VTODO") << false;
        QTest::newRow("a line after the end") << own + "UID:x\r\n" << false;
        QTest::newRow("a fold before any line") << " " + own << false;
        QTest::newRow("a fold after a blank line") << "\n " + own << false;
        QTest::newRow("a blank line inside") << replaced(own, "DTSTART", "\r\nDTSTART") << false;
    }

    void plainEventsReadAsLibicalReadsThem()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, plain);
        QVERIFY(!text.isEmpty());
        const std::optional<ical::PlainEvent> read = ical::plainEvent(text);
        QCOMPARE(read.has_value(), plain);
        if (!read)
            return;
        const QString differs = plainEventDisagreement(text, *read);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Small edits of our own events, at random but the same each run: whatever the plain
    // reading still takes, libical reads without an error and to the same values.
    void editedEventsNeverReadOtherwise()
    {
        static constexpr char alphabet[] = {':', ';', ',', '\\', ' ', '\t', '\r', '\n', '=', '-', 'T', 'Z', '0', '9', 'A', '\x01'};
        QRandomGenerator random(79);
        const QList<QByteArray> seeds{ownEvent(true), ownEvent(false), QByteArray(ownEvent(true)).replace("\r\n", "\n")};
        int plainAfterEdits = 0;
        for (int round = 0; round < 4000; ++round) {
            QByteArray text = seeds[round % seeds.size()];
            for (int edit = 1 + int(random.bounded(3)); edit > 0; --edit) {
                const int at = random.bounded(int(text.size()));
                const char c = alphabet[random.bounded(int(sizeof alphabet))];
                switch (random.bounded(3)) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, c); break;
                default: text.remove(at, 1); break;
                }
            }
            const std::optional<ical::PlainEvent> read = ical::plainEvent(text);
            if (!read)
                continue;
            ++plainAfterEdits;
            const QString differs = plainEventDisagreement(text, *read);
            QVERIFY2(differs.isEmpty(), qPrintable(differs + QStringLiteral(" in:\n") + QString::fromUtf8(text)));
        }
        // Many edits leave an event libical reads alike (in a description, a summary).
        QVERIFY(plainAfterEdits > 100);
    }

    // Rules whose days are found without stepping through them give what stepping gives.
    void repeatingEventsCountAsLibicalStepsThem_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QByteArray>("start");
        for (const char *rule : {"FREQ=DAILY", "FREQ=DAILY;INTERVAL=3", "FREQ=DAILY;COUNT=5", "FREQ=WEEKLY",
                                 "FREQ=WEEKLY;INTERVAL=2;COUNT=40", "FREQ=WEEKLY;UNTIL=20250606", "FREQ=WEEKLY;UNTIL=20250605",
                                 "FREQ=WEEKLY;BYDAY=MO,FR", "FREQ=MONTHLY", "FREQ=MONTHLY;COUNT=24",
                                 "FREQ=MONTHLY;INTERVAL=5;UNTIL=20250630", "FREQ=MONTHLY;BYMONTHDAY=-1", "FREQ=YEARLY",
                                 "FREQ=YEARLY;INTERVAL=2;COUNT=30"})
            QTest::newRow(rule) << QByteArray(rule) << QByteArray("20200131");
        // Months and years without the day have no occurrence, and are not counted.
        QTest::newRow("monthly from the 31st, counted") << QByteArray("FREQ=MONTHLY;COUNT=50") << QByteArray("20200131");
        QTest::newRow("yearly from 29 February") << QByteArray("FREQ=YEARLY") << QByteArray("20200229");
        QTest::newRow("yearly from 29 February, counted") << QByteArray("FREQ=YEARLY;COUNT=12") << QByteArray("20200229");
    }

    void repeatingEventsCountAsLibicalStepsThem()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QByteArray, start);
        // Two days long.
        const QDate first = QDate::fromString(QString::fromLatin1(start), QStringLiteral("yyyyMMdd"));
        const QByteArray text = "BEGIN:VEVENT\r\nUID:r\r\nDTSTART;VALUE=DATE:" + start + "\r\nDTEND;VALUE=DATE:"
                                + first.addDays(2).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\nRRULE:" + rule
                                + "\r\nEND:VEVENT\r\n";
        const ical::Component event = ical::parseComponent(text);
        QVERIFY(event);
        // Every day libical steps to, up to the last window.
        QList<QDate> days;
        icalrecur_iterator *it = icalrecur_iterator_new(icalrecurrencetype_from_string(rule.constData()),
                                                        icaltime_from_string(start.constData()));
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && t.year < 2106;
             t = icalrecur_iterator_next(it))
            days.append(QDate(t.year, t.month, t.day));
        icalrecur_iterator_free(it);
        for (const auto &[from, to] : {std::pair("2020-01-01", "2020-02-01"), std::pair("2020-02-01", "2020-02-02"),
                                       std::pair("2020-02-03", "2020-03-01"), std::pair("2021-01-01", "2022-01-01"),
                                       std::pair("2024-01-01", "2027-01-01"), std::pair("2025-06-07", "2025-06-14"),
                                       std::pair("2025-06-08", "2025-06-13"), std::pair("2028-02-01", "2028-03-31"),
                                       std::pair("2060-01-01", "2060-03-01"), std::pair("2100-01-01", "2105-01-01")}) {
            const QDate windowStart = QDate::fromString(QString::fromLatin1(from), Qt::ISODate);
            const QDate windowEnd = QDate::fromString(QString::fromLatin1(to), Qt::ISODate);
            const auto expected = std::count_if(days.begin(), days.end(), [&](QDate day) {
                return day < windowEnd && day.addDays(2) > windowStart;
            });
            QCOMPARE(ical::occurrenceCount(event.get(), pragueDay(QString::fromLatin1(from)), pragueDay(QString::fromLatin1(to))),
                     int(expected));
        }
    }

    // Whatever libical reports as an error in a component read alone.
    void aComponentAloneIsReadAsStrictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::newRow("an event") << ownEvent(true) << true;
        QTest::newRow("a broken property") << userEvent("DTSTART:garbage\r\n") << false;
        QTest::newRow("an empty summary") << userEvent("SUMMARY:\r\n") << false;
        QTest::newRow("a NUL") << userEvent(QByteArray("SUMMARY:a\0b\r\n", 13)) << false;
    }

    void aComponentAloneIsReadAsStrictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QCOMPARE(bool(ical::parseComponent(text)), readable);
    }
};

QTEST_GUILESS_MAIN(TestIcalComponent)
#include "tst_ical_component.moc"
