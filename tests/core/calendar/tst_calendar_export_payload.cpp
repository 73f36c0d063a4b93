// Runs in a time zone far from Prague: alarms and event days must still be Prague's.
#include "core/bank/vur_secret.h"
#include "core/calendar/calendar_alarm_option.h"
#include "core/calendar/calendar_export_payload.h"
#include "platform/calendar/calendar_backend_error.h"
#include "platform/calendar/calendar_event_backend.h"
#include "platform/calendar/calendar_export_error.h"
#include "support/caught.h"
#include "support/prague_times.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zorvik;

using Alarm = CalendarAlarmOption;
using Origin = CalendarReminder::Origin;
// Registering these optional types lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(std::optional<CalendarAlarmOption>)
Q_DECLARE_METATYPE(std::optional<Instant>)

namespace {

// Parses an ISO 8601 text with Qt into an Instant, so the daylight-saving rows can state the
// expected UTC moment directly.
Instant utc(const char *iso)
{
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// Builds one fixed tax reminder dated 15:30 Prague time on 5 March 2025. Only origin and export
// title vary between rows, and the detail text reappears as the middle line of the notes.
CalendarReminder reminder(Origin origin = Origin::Template, std::optional<QString> exportTitle = std::nullopt)
{
    return CalendarReminder{QStringLiteral("template-income-tax-2025-3"), QStringLiteral("Přiznání k dani"),
                            pragueAt("2025-03-05 15:30"), CalendarReminder::Kind::Tax, origin, std::nullopt,
                            QStringLiteral("Ověř lhůtu."), std::move(exportTitle)};
}

// The same reminder with only its date replaced, so the alarm and day-span rows vary nothing but
// the date.
CalendarReminder dated(Instant date)
{
    CalendarReminder r = reminder();
    r.date = date;
    return r;
}

// A store that refuses everything, the way a broken calendar library would.
class FailingBackend final : public CalendarEventBackend {
public:
    // Poses as a desktop calendar with write-only access. Every operation that would reach the
    // store throws an error or answers no.
    CalendarBackendKind kind() const override { return CalendarBackendKind::DesktopCalendar; }
    QString filePath() const override { return {}; }
    CalendarAuthorization authorizationStatus() const override { return CalendarAuthorization::WriteOnly; }
    // Access is never granted.
    QCoro::Task<bool> requestAccess() override { co_return false; }
    std::optional<QString> dedicatedCalendar(bool) override
    {
        throw CalendarExportError(CalendarExportError::Kind::noCalendar);
    }
    std::optional<CalendarExportRecord> record(const QString &) override { return std::nullopt; }
    QList<CalendarExportRecord> events(const QString &, Instant, Instant) override { return {}; }
    QString save(const CalendarExportPayload &, const QString &, const std::optional<QString> &) override
    {
        throw CalendarExportError(CalendarExportError::Kind::operationFailed);
    }
    // remove() throws the store's own error type rather than a CalendarExportError, so the test
    // can check that its text survives through what().
    void remove(const QString &) override
    {
        throw CalendarBackendError(QStringLiteral("Zápis do kalendáře selhal"));
    }
};

} // namespace

class TestCalendarExportPayload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives an event date, an alarm option and the expected alarm moment: 09:00 Prague
    // time on the chosen day, or none.
    void alarmRingsAtNineInPrague_data()
    {
        QTest::addColumn<Instant>("date");
        QTest::addColumn<Alarm>("alarm");
        QTest::addColumn<std::optional<Instant>>("expected");
        const Instant march5 = pragueAt("2025-03-05 15:30");
        QTest::newRow("none") << march5 << Alarm::None << std::optional<Instant>();
        QTest::newRow("same day") << march5 << Alarm::SameDay << std::optional(pragueAt("2025-03-05 09:00"));
        QTest::newRow("one day") << march5 << Alarm::OneDayBefore << std::optional(pragueAt("2025-03-04 09:00"));
        // Three days before 5 March is 2 March, and seven days before is 26 February, both at
        // 09:00 Prague time.
        QTest::newRow("three days") << march5 << Alarm::ThreeDaysBefore << std::optional(pragueAt("2025-03-02 09:00"));
        QTest::newRow("seven days") << march5 << Alarm::SevenDaysBefore << std::optional(pragueAt("2025-02-26 09:00"));
        // Late evening in Prague is already the next day in UTC, and still the same day here.
        QTest::newRow("late evening") << pragueAt("2025-03-05 23:45") << Alarm::SameDay
                                      << std::optional(pragueAt("2025-03-05 09:00"));
        // Summer time starts on 30 March 2025, so 09:00 Prague that day is 07:00 UTC, not 08:00.
        QTest::newRow("into summer time") << pragueDay("2025-03-31") << Alarm::OneDayBefore
                                          << std::optional(utc("2025-03-30T07:00:00Z"));
        // Seven days before 2 April is 26 March, still winter time, so 09:00 Prague is 08:00 UTC
        // although the event itself falls in summer time.
        QTest::newRow("across summer time") << pragueDay("2025-04-02") << Alarm::SevenDaysBefore
                                            << std::optional(utc("2025-03-26T08:00:00Z"));
        // Winter time returns early on 26 October, so 09:00 Prague that day is 08:00 UTC.
        QTest::newRow("into winter time") << pragueDay("2025-10-27") << Alarm::OneDayBefore
                                          << std::optional(utc("2025-10-26T08:00:00Z"));
        // A NaN date gives no alarm even when one is asked for.
        QTest::newRow("not a time") << Instant(qQNaN()) << Alarm::SameDay << std::optional<Instant>();
    }

    void alarmRingsAtNineInPrague()
    {
        QFETCH(Instant, date);
        QFETCH(Alarm, alarm);
        QFETCH(std::optional<Instant>, expected);
        // The alarm helper and the assembled payload must agree on the same moment.
        QCOMPARE(calendarAlarmDate(alarm, date), expected);
        QCOMPARE(calendarExportPayload(dated(date), alarm).alarmDate, expected);
    }

    void alarmOptionsReadExactRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<std::optional<Alarm>>("option");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << "none" << std::optional(Alarm::None) << "Bez upozornění";
        QTest::newRow("sameDay") << "sameDay" << std::optional(Alarm::SameDay) << "V den události v 9:00";
        QTest::newRow("oneDayBefore") << "oneDayBefore" << std::optional(Alarm::OneDayBefore) << "1 den předem v 9:00";
        QTest::newRow("threeDaysBefore") << "threeDaysBefore" << std::optional(Alarm::ThreeDaysBefore)
                                         << "3 dny předem v 9:00";
        QTest::newRow("sevenDaysBefore") << "sevenDaysBefore" << std::optional(Alarm::SevenDaysBefore)
                                         << "7 dní předem v 9:00";
        // Parsing is exact: a different letter case, an empty text, a leading space or a display
        // label all give no option.
        QTest::newRow("SameDay") << "SameDay" << std::optional<Alarm>() << "";
        QTest::newRow("empty") << "" << std::optional<Alarm>() << "";
        QTest::newRow("padded") << " none" << std::optional<Alarm>() << "";
        QTest::newRow("label") << "Bez upozornění" << std::optional<Alarm>() << "";
    }

    void alarmOptionsReadExactRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(std::optional<Alarm>, option);
        QFETCH(QString, label);
        QCOMPARE(calendarAlarmOptionFromRawValue(raw), option);
        // For each known option the raw value round-trips and the Czech label matches; rows with
        // no option skip this.
        if (option) {
            QCOMPARE(calendarAlarmOptionRawValue(*option), raw);
            QCOMPARE(calendarAlarmOptionLabel(*option), label);
        }
        // The full list is checked in declaration order, from no alarm to seven days ahead.
        QCOMPARE(allCalendarAlarmOptions(), (QList{Alarm::None, Alarm::SameDay, Alarm::OneDayBefore,
                                                   Alarm::ThreeDaysBefore, Alarm::SevenDaysBefore}));
    }

    void payloadTexts_data()
    {
        QTest::addColumn<Origin>("origin");
        QTest::addColumn<std::optional<QString>>("exportTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        // Closing line of the notes, shared by every origin.
        const QString last = QStringLiteral("Připomínka k ověření, ne potvrzení platby ani výpočet povinnosti.");
        // The title is the app prefix, the reminder title and the origin tag in parentheses. The
        // notes are the prefixed tag line, the reminder detail and the closing line, joined by
        // newlines.
        QTest::newRow("template") << Origin::Template << std::optional<QString>()
                                  << "Zorvik · Přiznání k dani (šablona · ověř si termín)"
                                  << "Zorvik · šablona · ověř si termín\nOvěř lhůtu.\n" + last;
        QTest::newRow("demo") << Origin::Demo << std::optional<QString>() << "Zorvik · Přiznání k dani (ukázka)"
                              << "Zorvik · ukázka\nOvěř lhůtu.\n" + last;
        // An estimate with an export title shows that title instead of the reminder's own title.
        QTest::newRow("estimate") << Origin::Estimate << std::optional<QString>("Ověř obnovu předplatného")
                                  << "Zorvik · Ověř obnovu předplatného (odhad)"
                                  << "Zorvik · odhad\nOvěř lhůtu.\n" + last;
        // An empty export title still replaces the title, leaving two spaces before the tag.
        QTest::newRow("empty export title") << Origin::Estimate << std::optional<QString>("")
                                            << "Zorvik ·  (odhad)" << "Zorvik · odhad\nOvěř lhůtu.\n" + last;
    }

    void payloadTexts()
    {
        QFETCH(Origin, origin);
        QFETCH(std::optional<QString>, exportTitle);
        QFETCH(QString, title);
        QFETCH(QString, notes);
        const CalendarExportPayload payload = calendarExportPayload(reminder(origin, exportTitle), Alarm::None);
        QCOMPARE(payload.title, title);
        QCOMPARE(payload.notes, notes);
        // The event spans the whole Prague day: 15:30 on 5 March yields midnight 5 March to
        // midnight 6 March.
        QCOMPARE(payload.date, pragueDay("2025-03-05"));
        QCOMPARE(payload.endDate, pragueDay("2025-03-06"));
        // With Alarm::None the payload carries no alarm date.
        QCOMPARE(payload.alarmDate, std::optional<Instant>());
    }

    void eventCoversThePragueDay_data()
    {
        QTest::addColumn<Instant>("date");
        QTest::addColumn<Instant>("start");
        QTest::addColumn<Instant>("end");
        QTest::addColumn<double>("hours");
        // On 30 March the Prague day runs from 00:00 CET (23:00 UTC the day before) to 00:00 CEST
        // the next day (22:00 UTC), which is 23 hours.
        QTest::newRow("summer time begins") << pragueAt("2025-03-30 12:00") << utc("2025-03-29T23:00:00Z")
                                            << utc("2025-03-30T22:00:00Z") << 23.0;
        // On 26 October it runs from 22:00 UTC the day before to 23:00 UTC, which is 25 hours;
        // 23:59 still belongs to that day.
        QTest::newRow("winter time begins") << pragueAt("2025-10-26 23:59") << utc("2025-10-25T22:00:00Z")
                                            << utc("2025-10-26T23:00:00Z") << 25.0;
        QTest::newRow("plain day") << pragueAt("2025-03-05 15:30") << utc("2025-03-04T23:00:00Z")
                                   << utc("2025-03-05T23:00:00Z") << 24.0;
    }

    void eventCoversThePragueDay()
    {
        QFETCH(Instant, date);
        QFETCH(Instant, start);
        QFETCH(Instant, end);
        QFETCH(double, hours);
        const CalendarExportPayload payload = calendarExportPayload(dated(date), Alarm::None);
        QCOMPARE(payload.date, start);
        QCOMPARE(payload.endDate, end);
        // The span in seconds must be exactly hours × 3600, for example 23 × 3600 = 82800 for the
        // spring change.
        QCOMPARE(payload.endDate.secondsSince(payload.date), hours * 3600);
    }

    void keyDependsOnTheIdAlone()
    {
        const CalendarReminder base = reminder();
        const CalendarExportPayload payload = calendarExportPayload(base, Alarm::None);
        // The key must be 64 lowercase hexadecimal characters: the fingerprint of the reminder's
        // id. The URL ends with calendar/v1/ followed by that key.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(payload.key).hasMatch());
        QCOMPARE(payload.key, VurSecret::fingerprint(base.id));
        QCOMPARE(payload.url, QUrl("zorvik://calendar/v1/" + payload.key));
        QVERIFY(payload.url.isValid());
        QCOMPARE(payload.url.scheme(), QStringLiteral("zorvik"));
        QCOMPARE(payload.url.host(), QStringLiteral("calendar"));

        // Changing every field except the id, and the alarm too, must keep the key and URL, so a
        // later export can find the same event; only the visible title differs.
        CalendarReminder changed = base;
        changed.title = QStringLiteral("Jiný titulek");
        changed.date = pragueDay("2026-07-01");
        changed.detail = QString();
        changed.exportTitle = QStringLiteral("Export");
        changed.origin = Origin::Demo;
        const CalendarExportPayload other = calendarExportPayload(changed, Alarm::SevenDaysBefore);
        QCOMPARE(other.key, payload.key);
        QCOMPARE(other.url, payload.url);
        QVERIFY(other.title != payload.title);

        changed = base;
        // One extra character in the id must change the key.
        changed.id += QLatin1Char('x');
        QVERIFY(calendarExportPayload(changed, Alarm::None).key != payload.key);
    }

    void backendFailuresReachTheCaller()
    {
        FailingBackend store;
        // Calls go through the base interface, as any caller of a backend would make them.
        CalendarEventBackend &backend = store;
        QCOMPARE(backend.authorizationStatus(), CalendarAuthorization::WriteOnly);
        const auto refused = caught<CalendarBackendError>([&] { backend.remove(QStringLiteral("event-1")); });
        QVERIFY(refused);
        QCOMPARE(refused->text(), QStringLiteral("Zápis do kalendáře selhal"));
        // what() must give back the same text, encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(refused->what()), refused->text());
        // caughtKind reports the kind of the thrown CalendarExportError, or nothing if none was
        // thrown.
        QCOMPARE(caughtKind<CalendarExportError>([&] { backend.dedicatedCalendar(true); }),
                 std::optional(CalendarExportError::Kind::noCalendar));
        // Errors of the same kind compare equal and hash alike, so the two duplicates collapse
        // into one set entry and the set holds 2.
        const QSet<CalendarExportError> errors{CalendarExportError(CalendarExportError::Kind::duplicate),
                                               CalendarExportError(CalendarExportError::Kind::duplicate),
                                               CalendarExportError(CalendarExportError::Kind::denied)};
        QCOMPARE(errors.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestCalendarExportPayload)
#include "tst_calendar_export_payload.moc"
