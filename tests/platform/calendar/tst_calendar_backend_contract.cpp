// The calendar backends against what a user may do in a calendar program: the file of
// our own always, the desktop's calendar store where the test session runs one.
#include "calendar_backend_harness.h"
#include "eds_backend_harness.h"
#include "ics_file_backend_harness.h"
#include "platform/calendar/calendar_export_error.h"
#include "support/caught.h"
#include "support/prague_times.h"
#include "support/task_driver.h"

#include <QTest>
#include <functional>
#include <libical/ical.h>
#include <memory>

using namespace zorvik;

namespace {

using Kind = CalendarExportError::Kind;

// Builds a fixed one-day payload. The key is 64 copies of the seed's first character, so each seed
// gives its own key and URL (seed "b" gives 64 'b's after the URL prefix). The end date is the day
// after the start, and there is no alarm unless one is passed.
CalendarExportPayload payload(const QString &seed = QStringLiteral("a"), std::optional<Instant> alarm = std::nullopt,
                              const QString &day = QStringLiteral("2025-03-05"))
{
    CalendarExportPayload p;
    p.key = QString(64, seed.at(0));
    p.title = QStringLiteral("Zorvik · Přiznání k dani (šablona · ověř si termín)");
    p.date = pragueDay(day);
    p.endDate = PragueCalendar::addingDays(p.date, 1);
    p.notes = QStringLiteral("Zorvik · šablona · ověř si termín\nOvěř lhůtu.\nPřipomínka k ověření.");
    p.url = QUrl(QStringLiteral("zorvik://calendar/v1/") + p.key);
    p.alarmDate = alarm;
    return p;
}

// Fields of the first event as libical reads them back. Start and end are iCalendar time strings,
// such as "20250305" for a date. Each alarm adds one entry: its trigger time, or an empty string
// when it has no trigger.
struct ParsedEvent {
    QString summary;
    QString description;
    QString url;
    QString start;
    QString end;
    bool allDay = false;
    QStringList alarms;
};

// Takes either a bare VEVENT or a calendar holding one, and reads only the first event. Text
// libical cannot parse gives an all-empty result, which then fails the comparisons rather than
// crashing.
ParsedEvent parsed(const QByteArray &text)
{
    ParsedEvent e;
    icalcomponent *root = icalparser_parse_string(text.constData());
    if (!root)
        return e;
    icalcomponent *event = icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT
                               ? root
                               : icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    if (event) {
        e.summary = QString::fromUtf8(icalcomponent_get_summary(event));
        e.description = QString::fromUtf8(icalcomponent_get_description(event));
        if (icalproperty *url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
            e.url = QString::fromUtf8(icalproperty_get_url(url));
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = icalcomponent_get_dtend(event);
        // All-day only when both ends are dates without a time of day.
        e.allDay = start.is_date && end.is_date;
        e.start = QString::fromLatin1(icaltime_as_ical_string(start));
        e.end = QString::fromLatin1(icaltime_as_ical_string(end));
        for (icalcomponent *a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
            icalproperty *trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
            // Only the trigger's absolute time is read.
            e.alarms.append(trigger ? QString::fromLatin1(icaltime_as_ical_string(icalproperty_get_trigger(trigger).time))
                                    : QString());
        }
    }
    // Frees the whole parsed tree, which also covers the case where the event is the root itself.
    icalcomponent_free(root);
    return e;
}

// The event parsed back has the payload's fields, all-day on those days with those alarms.
void compareEvent(const QByteArray &text, const CalendarExportPayload &p, const char *start, const char *end,
                  const QStringList &alarms)
{
    const ParsedEvent e = parsed(text);
    QCOMPARE(e.summary, p.title);
    QCOMPARE(e.description, p.notes);
    QCOMPARE(e.url, p.url.toString());
    QVERIFY(e.allDay);
    QCOMPARE(e.start, QString::fromLatin1(start));
    QCOMPARE(e.end, QString::fromLatin1(end));
    QCOMPARE(e.alarms, alarms);
}

// Access first, as the export service does.
void grantAccess(CalendarEventBackend &backend)
{
    // Returns early when access is already granted, so calling this more than once in a case does
    // no harm.
    if (backend.authorizationStatus() == CalendarAuthorization::FullAccess)
        return;
    // Wraps requestAccess in a coroutine that launchTask can start. QTRY_VERIFY then spins the
    // event loop until the task's done flag is set.
    auto request = [](CalendarEventBackend &b) -> QCoro::Task<> { co_await b.requestAccess(); };
    const auto done = launchTask(request(backend));
    // The desktop's store answers from its own loop; the backend gives up after 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(*done, 30000);
    QCOMPARE(backend.authorizationStatus(), CalendarAuthorization::FullAccess);
}

void grantAccess(CalendarBackendHarness &h)
{
    grantAccess(h.backend());
}

// Grants access, then asks for the calendar with creation allowed. No calendar comes back as an
// empty string, which callers test with isEmpty.
QString ownCalendar(CalendarBackendHarness &h)
{
    grantAccess(h);
    const std::optional<QString> id = h.backend().dedicatedCalendar(true);
    return id.value_or(QString());
}

using Case = std::function<void(CalendarBackendHarness &)>;

} // namespace

// Registered so a test body can travel as a data column from contract_data to contract.
Q_DECLARE_METATYPE(Case)

class TestCalendarBackendContract : public QObject {
    Q_OBJECT

private:
    // "eds" may give null when the desktop store is not available here, which contract turns into
    // a skip. Any other kind gets the file harness.
    static std::unique_ptr<CalendarBackendHarness> harness(const QString &kind)
    {
        if (kind == QLatin1String("eds"))
            return makeEdsBackendHarness();
        return std::make_unique<IcsFileBackendHarness>();
    }

private Q_SLOTS:
    void contract_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Case>("body");
        QList<std::pair<const char *, Case>> cases;

        // Before creation there is no calendar. After it, the same id is stored in the settings
        // and returned by lookups with and without creation, and only one calendar carries the
        // title.
        cases.append({"one own calendar, reused", [](CalendarBackendHarness &h) {
                          grantAccess(h);
                          QCOMPARE(h.backend().dedicatedCalendar(false), std::nullopt);
                          const QString id = ownCalendar(h);
                          QVERIFY(!id.isEmpty());
                          QCOMPARE(h.storedCalendarID(), id);
                          QCOMPARE(h.backend().dedicatedCalendar(true), std::optional(id));
                          QCOMPARE(h.backend().dedicatedCalendar(false), std::optional(id));
                          QCOMPARE(h.calendarsTitledZorvik(), 1);
                          h.checkOwnCalendar(id);
                      }});
        // After deletion the stored id stays but no longer resolves, so a lookup without creation
        // finds nothing. Creation then makes a new id, which replaces the stored one.
        cases.append({"a deleted calendar is made again", [](CalendarBackendHarness &h) {
                          const QString first = ownCalendar(h);
                          h.deleteOwnCalendar();
                          QCOMPARE(h.backend().dedicatedCalendar(false), std::nullopt);
                          QCOMPARE(h.storedCalendarID(), first);
                          const QString second = ownCalendar(h);
                          QVERIFY(!second.isEmpty() && second != first);
                          QCOMPARE(h.storedCalendarID(), second);
                      }});
        // A stored id the store does not know counts as no calendar, not as an error, and is
        // replaced by a new one.
        cases.append({"a stored id the store does not know", [](CalendarBackendHarness &h) {
                          QVERIFY(h.settings().setText(h.calendarIDKey(), QStringLiteral("from-another-backend")));
                          grantAccess(h);
                          QCOMPARE(h.backend().dedicatedCalendar(false), std::nullopt);
                          const QString id = ownCalendar(h);
                          QVERIFY(!id.isEmpty() && id != QLatin1String("from-another-backend"));
                      }});
        // An installation of an earlier version kept one calendar id for both stores, under
        // the desktop store's key: the desktop's or the file's, whichever store ran last.
        const auto earlierVersion = [](bool fileWasLast) -> Case {
            // Through its own settings, a separate file backend makes its calendar and one event,
            // as an earlier run would. The harness settings then get either that file's id or an
            // id from the desktop store under the desktop store's key.
            return [fileWasLast](CalendarBackendHarness &h) {
                MemorySettingsStore fileRun;
                IcsFileCalendarBackend earlier(fileRun);
                const QString fileCalendar = earlier.dedicatedCalendar(true).value_or(QString());
                const CalendarExportPayload p = payload(QStringLiteral("o"));
                const QString fileEvent = earlier.save(p, fileCalendar, std::nullopt);
                const QByteArray fileBefore = IcsFileBackendHarness::bytesAt(earlier.filePath());
                const QString shared = fileWasLast ? fileCalendar : QStringLiteral("from-the-desktop-store");
                QVERIFY(h.settings().setText(EdsCalendarBackend::createdCalendarIDKey, shared));
                grantAccess(h);
                // A desktop-store harness ignores the shared id, makes its own calendar, and
                // leaves the earlier file unchanged byte for byte.
                if (h.backend().kind() != CalendarBackendKind::File) {
                    // The file is no calendar of this store's and stays as it is.
                    QCOMPARE(h.backend().dedicatedCalendar(false), std::nullopt);
                    const QString id = ownCalendar(h);
                    QVERIFY(!id.isEmpty() && id != fileCalendar);
                    QCOMPARE(h.storedCalendarID(), id);
                    h.checkOwnCalendar(id);
                    QCOMPARE(IcsFileBackendHarness::bytesAt(earlier.filePath()), fileBefore);
                    return;
                }
                // Our own file is the calendar again, with what it holds: a removal finds it
                // as well as an export. The desktop store's id stays for its next run.
                QCOMPARE(h.backend().dedicatedCalendar(false), std::optional(fileCalendar));
                QCOMPARE(h.storedCalendarID(), fileCalendar);
                QCOMPARE(ownCalendar(h), fileCalendar);
                const QList<CalendarExportRecord> held = h.backend().events(
                    fileCalendar, pragueDay(QStringLiteral("2025-01-01")), pragueDay(QStringLiteral("2026-01-01")));
                QCOMPARE(held, QList<CalendarExportRecord>({{fileEvent, fileCalendar, p.url}}));
                const CalendarExportPayload again = payload(QStringLiteral("o"), pragueAt("2025-03-04 09:00"));
                QCOMPARE(h.backend().save(again, fileCalendar, fileEvent), fileEvent);
                // The rewrite adds the 09:00 alarm, which the test expects as 08:00 UTC for this
                // March date.
                compareEvent(h.eventText(fileEvent), again, "20250305", "20250306", {"20250304T080000Z"});
                h.backend().remove(fileEvent);
                QVERIFY(h.eventText(fileEvent).isEmpty());
                QCOMPARE(h.calendarsTitledZorvik(), 1);
                // The desktop key keeps its value, so a later run on the desktop store still has
                // its own id.
                QCOMPARE(h.settings().text(EdsCalendarBackend::createdCalendarIDKey).value, shared);
            };
        };
        cases.append({"an earlier version's id of the desktop store, with our file already there", earlierVersion(false)});
        cases.append({"an earlier version's id of the file, with our file already there", earlierVersion(true)});
        cases.append({"a read-only own calendar", [](CalendarBackendHarness &h) {
                          ownCalendar(h);
                          // The harness reports whether it could make the calendar unwritable.
                          // When running as root the file stays writable, so the case is skipped.
                          if (!h.makeOwnCalendarReadOnly())
                              QSKIP("this store cannot be made read-only here (root writes any file)");
                          // An unwritable calendar counts as no calendar, for lookup and for
                          // creation alike, and no second calendar is made in its place.
                          QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().dedicatedCalendar(true); }),
                                   std::optional(Kind::noCalendar));
                          QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().dedicatedCalendar(false); }),
                                   std::optional(Kind::noCalendar));
                          QCOMPARE(h.calendarsTitledZorvik(), 1);
                      }});
        // A calendar with the same title that the backend did not make is refused on save. The
        // title alone never makes a calendar the backend's own.
        cases.append({"another calendar titled Zorvik is never written", [](CalendarBackendHarness &h) {
                          ownCalendar(h);
                          const QString foreign = h.addForeignCalendarTitledZorvik();
                          QCOMPARE(caughtKind<CalendarExportError>(
                                       [&] { h.backend().save(payload(), foreign, std::nullopt); }),
                                   std::optional(Kind::noCalendar));
                      }});
        cases.append({"the event as written", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const CalendarExportPayload p = payload(QStringLiteral("b"), pragueAt("2025-03-04 09:00"));
                          const QString id = h.backend().save(p, calendar, std::nullopt);
                          QVERIFY(!id.isEmpty());
                          compareEvent(h.eventText(id), p, "20250305", "20250306", {"20250304T080000Z"});
                          // A failing QCOMPARE inside compareEvent returns only from compareEvent,
                          // so the case stops here explicitly.
                          if (QTest::currentTestFailed())
                              return;
                          // The record ties the event id to its calendar and to the payload's URL.
                          QCOMPARE(h.backend().record(id), std::optional(CalendarExportRecord{id, calendar, p.url}));
                      }});
        // Saving with an existing id updates that event and returns the same id. A payload without
        // an alarm clears the old alarm, and a new alarm replaces it rather than being added.
        cases.append({"a rewrite replaces the alarm", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const QString id = h.backend().save(payload(QStringLiteral("c"), pragueAt("2025-03-04 09:00")),
                                                              calendar, std::nullopt);
                          QCOMPARE(h.backend().save(payload(QStringLiteral("c")), calendar, id), id);
                          QCOMPARE(parsed(h.eventText(id)).alarms, QStringList());
                          QCOMPARE(h.backend().save(payload(QStringLiteral("c"), pragueAt("2025-02-26 09:00")), calendar, id),
                                   id);
                          QCOMPARE(parsed(h.eventText(id)).alarms, QStringList{QStringLiteral("20250226T080000Z")});
                      }});
        // 30 March 2025 is the spring clock change. The all-day event still runs from that date to
        // the next, with no shift.
        cases.append({"the day across the spring change", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const QString id = h.backend().save(
                              payload(QStringLiteral("d"), std::nullopt, QStringLiteral("2025-03-30")), calendar,
                              std::nullopt);
                          const ParsedEvent e = parsed(h.eventText(id));
                          QCOMPARE(e.start, QStringLiteral("20250330"));
                          QCOMPARE(e.end, QStringLiteral("20250331"));
                      }});
        // Builds a case that saves an event, alters it through the harness as another program
        // might, then expects the rewrite to be refused as ownershipChanged. The event's text must
        // be exactly as it was before the attempt.
        const auto refusedRewrite = [](std::function<void(CalendarBackendHarness &, const QString &)> change) {
            return [change](CalendarBackendHarness &h) {
                const QString calendar = ownCalendar(h);
                const QString id = h.backend().save(payload(QStringLiteral("e")), calendar, std::nullopt);
                change(h, id);
                // The change may already have failed a comparison inside the harness, so nothing
                // more is checked.
                if (QTest::currentTestFailed())
                    return;
                const QByteArray before = h.eventText(id);
                QCOMPARE(caughtKind<CalendarExportError>([&] {
                             h.backend().save(payload(QStringLiteral("e"), pragueAt("2025-03-04 09:00")), calendar, id);
                         }),
                         std::optional(Kind::ownershipChanged));
                QCOMPARE(h.eventText(id), before);
            };
        };
        cases.append({"rewrite of an event without URL",
                      refusedRewrite([](CalendarBackendHarness &h, const QString &id) { h.setEventUrl(id, std::nullopt); })});
        cases.append({"rewrite of an event with an edited URL",
                      refusedRewrite([](CalendarBackendHarness &h, const QString &id) {
                          // Same scheme and host but a different key, so the URL no longer matches
                          // what the backend wrote.
                          h.setEventUrl(id, QByteArray("zorvik://calendar/v1/") + QByteArray(64, 'f'));
                      })});
        cases.append({"rewrite of a repeating event",
                      refusedRewrite([](CalendarBackendHarness &h, const QString &id) { h.makeEventRepeat(id); })});
        cases.append({"rewrite of a deleted event",
                      refusedRewrite([](CalendarBackendHarness &h, const QString &id) { h.deleteEvent(id); })});
        // An event moved to another calendar is still found by its id, but it is neither rewritten
        // nor removed as if it were in the backend's calendar, and it survives both attempts.
        cases.append({"a moved event", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const QString id = h.backend().save(payload(QStringLiteral("m")), calendar, std::nullopt);
                          if (!h.moveEventAway(id))
                              QSKIP("this store has no other calendar");
                          const std::optional<CalendarExportRecord> moved = h.backend().record(id);
                          QVERIFY(moved && moved->calendarID != calendar);
                          QCOMPARE(caughtKind<CalendarExportError>(
                                       [&] { h.backend().save(payload(QStringLiteral("m")), calendar, id); }),
                                   std::optional(Kind::ownershipChanged));
                          QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().remove(id); }),
                                   std::optional(Kind::ownershipChanged));
                          QVERIFY(h.backend().record(id).has_value());
                      }});
        // Builds a case where the event's URL is replaced before removal. Removal is then refused
        // and the event stays in the store.
        const auto refusedRemoval = [](QByteArray url) {
            return [url](CalendarBackendHarness &h) {
                const QString calendar = ownCalendar(h);
                const QString id = h.backend().save(payload(QStringLiteral("r")), calendar, std::nullopt);
                h.setEventUrl(id, url);
                QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().remove(id); }),
                         std::optional(Kind::ownershipChanged));
                QVERIFY(!h.eventText(id).isEmpty());
            };
        };
        // The key and path stay the same; only the scheme or, in the next row, the host differs.
        cases.append({"removal of an event with another scheme",
                      refusedRemoval(QByteArray("https://calendar/v1/") + QByteArray(64, 'r'))});
        cases.append({"removal of an event with another host",
                      refusedRemoval(QByteArray("zorvik://taxes/v1/") + QByteArray(64, 'r'))});
        // A repeating event is refused on removal just as on rewrite.
        cases.append({"removal of a repeating event", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const QString id = h.backend().save(payload(QStringLiteral("s")), calendar, std::nullopt);
                          h.makeEventRepeat(id);
                          QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().remove(id); }),
                                   std::optional(Kind::ownershipChanged));
                      }});
        // A plain removal leaves no record and no stored text for the id.
        cases.append({"removal", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const QString id = h.backend().save(payload(QStringLiteral("t")), calendar, std::nullopt);
                          h.backend().remove(id);
                          QCOMPARE(h.backend().record(id), std::nullopt);
                          QVERIFY(h.eventText(id).isEmpty());
                      }});
        // The recurring event has three weekly occurrences from 24 December 2025, all inside the
        // window, so it gives three records with one id. The one on 31 December 2023 lies before
        // the window, and the one on 1 January 2027 starts at its end, so neither counts. The
        // total is four.
        cases.append({"events: one record per occurrence in the window", [](CalendarBackendHarness &h) {
                          const QString calendar = ownCalendar(h);
                          const CalendarExportPayload p = payload(QStringLiteral("u"));
                          const QString single = h.backend().save(p, calendar, std::nullopt);
                          const QString weekly = h.addEvent(p.url, pragueDay(QStringLiteral("2025-12-24")), 3);
                          h.addEvent(p.url, pragueDay(QStringLiteral("2023-12-31")), 1);
                          h.addEvent(p.url, pragueDay(QStringLiteral("2027-01-01")), 1);
                          const QList<CalendarExportRecord> found = h.backend().events(
                              calendar, pragueDay(QStringLiteral("2024-01-01")), pragueDay(QStringLiteral("2027-01-01")));
                          QStringList ids;
                          for (const CalendarExportRecord &r : found) {
                              QCOMPARE(r.calendarID, calendar);
                              QCOMPARE(r.url, std::optional(p.url));
                              ids.append(r.identifier);
                          }
                          QCOMPARE(ids.count(single), 1);
                          QCOMPARE(ids.count(weekly), 3);
                          QCOMPARE(ids.size(), 4);
                          // An unknown calendar id gives an empty list, not an error.
                          QVERIFY(h.backend().events(QStringLiteral("no-such-calendar"), pragueDay(QStringLiteral("2024-01-01")),
                                                     pragueDay(QStringLiteral("2027-01-01")))
                                      .isEmpty());
                      }});

        // Runs of the application on the desktop's store with one on the calendar file
        // between them, all over the same settings.
        QList<std::pair<const char *, Case>> desktopCases;
        // A desktop run, a file run and a second desktop run share one settings store. Each store
        // keeps its own id, finds its own calendar again, and removes its own event.
        desktopCases.append({"desktop store, then the file, then the desktop store again", [](CalendarBackendHarness &h) {
                                 const QString desktop = ownCalendar(h);
                                 const CalendarExportPayload p = payload(QStringLiteral("v"));
                                 const QString desktopEvent = h.backend().save(p, desktop, std::nullopt);
                                 QString fileCalendar;
                                 QString fileEvent;
                                 {
                                     IcsFileCalendarBackend file(h.settings());
                                     QCOMPARE(file.dedicatedCalendar(false), std::nullopt);
                                     fileCalendar = file.dedicatedCalendar(true).value_or(QString());
                                     QVERIFY(!fileCalendar.isEmpty() && fileCalendar != desktop);
                                     fileEvent = file.save(p, fileCalendar, std::nullopt);
                                 }
                                 // A fresh desktop-store backend over the same settings, as a
                                 // later start of the application would make.
                                 const std::unique_ptr<CalendarEventBackend> later = h.anotherRun();
                                 grantAccess(*later);
                                 // The first calendar is ours still: found, reused, and its
                                 // event taken out of it.
                                 QCOMPARE(later->dedicatedCalendar(false), std::optional(desktop));
                                 QCOMPARE(later->dedicatedCalendar(true), std::optional(desktop));
                                 QCOMPARE(h.calendarsTitledZorvik(), 1);
                                 const QList<CalendarExportRecord> held =
                                     later->events(desktop, pragueDay(QStringLiteral("2025-01-01")),
                                                   pragueDay(QStringLiteral("2026-01-01")));
                                 QCOMPARE(held, QList<CalendarExportRecord>({{desktopEvent, desktop, p.url}}));
                                 later->remove(desktopEvent);
                                 QCOMPARE(later->record(desktopEvent), std::nullopt);
                                 // The file kept its calendar and event for its next run.
                                 IcsFileCalendarBackend file(h.settings());
                                 QCOMPARE(file.dedicatedCalendar(false), std::optional(fileCalendar));
                                 QCOMPARE(file.record(fileEvent), std::optional(CalendarExportRecord{fileEvent, fileCalendar, p.url}));
                                 file.remove(fileEvent);
                                 QCOMPARE(file.record(fileEvent), std::nullopt);
                             }});

        // Every shared case runs for both kinds. The cases that mix runs run only for "eds".
        for (const char *kind : {"file", "eds"}) {
            for (const auto &[name, body] : cases)
                QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind) << body;
        }
        for (const auto &[name, body] : desktopCases)
            QTest::addRow("eds: %s", name) << QStringLiteral("eds") << body;
    }

    void contract()
    {
        QFETCH(QString, kind);
        QFETCH(Case, body);
        const std::unique_ptr<CalendarBackendHarness> h = harness(kind);
        // A null harness means the desktop store is not available here.
        if (!h)
            QSKIP("the desktop's calendar store runs only with ZORVIK_TEST_EDS=1 (scripts/test-session)");
        // Any std::exception from a backend fails the row with its message instead of escaping the
        // test function.
        try {
            body(*h);
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("unexpected error: ") + QString::fromUtf8(e.what())));
        }
    }

    // The file only: what it may find at its place, and how it leaves the file.
    void unusableFilesAreLeftAlone_data()
    {
        // Each row puts bytes at the file's place and stores "X" as the calendar id. The backend
        // must neither use nor change them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not iCalendar") << QByteArray("hello\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a calendar of someone else")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Zorvik\r\nEND:VCALENDAR\r\n");
        // Each of the next rows differs from a usable file in one way: a bad value, an empty
        // summary, a bad calendar-level property, a NUL byte, trailing text, or a second calendar.
        QTest::newRow("broken property")
            << QByteArray("BEGIN:VCALENDAR\r\nX-ZORVIK-CALENDAR-ID:X\r\nBEGIN:VEVENT\r\nDTSTART:garbage\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n");
        QTest::newRow("an empty summary among readable events")
            << QByteArray("BEGIN:VCALENDAR\r\nX-ZORVIK-CALENDAR-ID:X\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                          "DTSTART;VALUE=DATE:20250401\r\nDTEND;VALUE=DATE:20250402\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n"
                          "UID:2\r\nSUMMARY:\r\nDTSTART;VALUE=DATE:20250401\r\nDTEND;VALUE=DATE:20250402\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n");
        QTest::newRow("a broken calendar property")
            << QByteArray("BEGIN:VCALENDAR\r\nX-ZORVIK-CALENDAR-ID:X\r\nLAST-MODIFIED:garbage\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                          "DTSTART;VALUE=DATE:20250401\r\nDTEND;VALUE=DATE:20250402\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QTest::newRow("a NUL inside")
            << QByteArray("BEGIN:VCALENDAR\r\nX-ZORVIK-CALENDAR-ID:X\r\nEND:VCALENDAR\r\n") + QByteArray("\0rest", 5);
        QTest::newRow("text after the calendar") << IcsFileBackendHarness::validCalendar("X") + "notiz\r\n";
        QTest::newRow("two calendars")
            << IcsFileBackendHarness::validCalendar("X") + IcsFileBackendHarness::validCalendar("Y");
        // The bytes are built in the test body from the backend's size limit.
        QTest::newRow("too large") << QByteArray();
    }

    void unusableFilesAreLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        IcsFileBackendHarness h;
        QVERIFY(ensurePrivateFolder(QFileInfo(h.path()).absolutePath()));
        QFile file(h.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (QByteArray(QTest::currentDataTag()) == "too large") {
            QByteArray big = IcsFileBackendHarness::validCalendar("X");
            // Inserts maxFileBytes of filler before the closing line. The file then exceeds the
            // limit by the size of the valid calendar around the filler.
            big.insert(big.indexOf("END:VCALENDAR"), QByteArray(IcsFileCalendarBackend::maxFileBytes, 'x'));
            bytes = big;
        }
        file.write(bytes);
        file.close();
        QVERIFY(h.settings().setText(h.calendarIDKey(), QStringLiteral("X")));

        // Lookup and save both fail as noCalendar, and listing finds nothing.
        QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().dedicatedCalendar(true); }),
                 std::optional(Kind::noCalendar));
        QCOMPARE(caughtKind<CalendarExportError>([&] { h.backend().save(payload(), QStringLiteral("X"), std::nullopt); }),
                 std::optional(Kind::noCalendar));
        QVERIFY(h.backend().events(QStringLiteral("X"), pragueDay(QStringLiteral("2000-01-01")),
                                   pragueDay(QStringLiteral("2100-01-01")))
                    .isEmpty());
        // The file is still exactly as written.
        QCOMPARE(h.fileBytes(), bytes);
    }

    // Events another program wrote stay as it wrote them while ours come and go; a layout
    // that cannot be split into events is written whole and still loses none of them.
    void otherEventsKeepTheirText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("keptVerbatim");
        // A foreign event with LF line ends, a lower-case property name, an escaped comma, a
        // folded line, and an unknown property with a parameter.
        const QByteArray foreign = "BEGIN:VEVENT\nUID:foreign-1\nDTSTAMP:20250101T000000Z\n"
                                   "DTSTART;VALUE=DATE:20250401\nsummary:Zubař\n"
                                   "DESCRIPTION:Dlouhý popis\\, který jiný program\n  zalomil jinak\n"
                                   "X-OTHER-APP;X-PARAM=1:něco\nEND:VEVENT\n";
        const QByteArray head = "BEGIN:VCALENDAR\nVERSION:2.0\nX-WR-CALNAME:Zorvik\nX-ZORVIK-CALENDAR-ID:X\n";
        // When only events follow the header, the file splits into events, so after the backend's
        // event is removed the original bytes must come back exactly. A calendar property after an
        // event prevents that, so that row checks only the foreign event's content.
        QTest::newRow("events only") << head + foreign + "END:VCALENDAR\n" << true;
        QTest::newRow("a property after an event") << head + foreign + "X-LATE:1\nEND:VCALENDAR\n" << false;
    }

    void otherEventsKeepTheirText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, keptVerbatim);
        IcsFileBackendHarness h;
        QVERIFY(ensurePrivateFolder(QFileInfo(h.path()).absolutePath()));
        QFile file(h.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(h.settings().setText(h.calendarIDKey(), QStringLiteral("X")));

        // The first save creates the event; the second, with the same id, rewrites it with an
        // alarm.
        const QString id = h.backend().save(payload(QStringLiteral("k")), QStringLiteral("X"), std::nullopt);
        QCOMPARE(h.backend().save(payload(QStringLiteral("k"), pragueAt("2025-03-04 09:00")), QStringLiteral("X"), id),
                 id);
        compareEvent(h.eventText(id), payload(QStringLiteral("k")), "20250305", "20250306", {"20250304T080000Z"});
        // After the rewrite the foreign event still has its summary. After removal, its folded
        // description unfolds to one line with the comma unescaped.
        QCOMPARE(parsed(h.eventText(QStringLiteral("foreign-1"))).summary, QStringLiteral("Zubař"));
        h.backend().remove(id);
        QVERIFY(h.eventText(id).isEmpty());
        QCOMPARE(parsed(h.eventText(QStringLiteral("foreign-1"))).description,
                 QStringLiteral("Dlouhý popis, který jiný program zalomil jinak"));
        // Only the splittable layout must be restored byte for byte.
        if (keptVerbatim)
            QCOMPARE(h.fileBytes(), bytes);
    }

    // A file of an earlier run: read afresh, its events change one by one and the rest keep
    // their bytes.
    void anEarlierRunsEventsChangeOneByOne()
    {
        // Three events are saved in one run. Below, new backends read the same file afresh, as
        // later starts would.
        IcsFileBackendHarness h;
        const QString calendar = ownCalendar(h);
        QStringList ids;
        for (const QString &seed : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            ids.append(h.backend().save(payload(seed), calendar, std::nullopt));
        const QByteArray before = h.fileBytes();
        // Returns an event's offset, found by its BEGIN line followed directly by its UID with
        // CRLF line ends. The offsets cut the file into the part before an event, the event, and
        // the part after it.
        const auto eventStart = [](const QByteArray &bytes, const QString &id) {
            return bytes.indexOf("BEGIN:VEVENT\r\nUID:" + id.toUtf8());
        };

        IcsFileCalendarBackend later(h.settings(), h.path());
        QCOMPARE(later.record(ids[1]), std::optional(CalendarExportRecord{ids[1], calendar, payload(QStringLiteral("b")).url}));
        QCOMPARE(later.events(calendar, pragueDay(QStringLiteral("2025-03-05")), pragueDay(QStringLiteral("2025-03-06"))).size(), 3);
        const CalendarExportPayload changed = payload(QStringLiteral("b"), pragueAt("2025-03-04 09:00"), QStringLiteral("2025-03-07"));
        QCOMPARE(later.save(changed, calendar, ids[1]), ids[1]);
        const QByteArray rewritten = h.fileBytes();
        // Everything before the changed event and everything from the next event on must be
        // byte-identical, so only the middle event was written.
        QCOMPARE(rewritten.first(eventStart(rewritten, ids[1])), before.first(eventStart(before, ids[1])));
        QCOMPARE(rewritten.sliced(eventStart(rewritten, ids[2])), before.sliced(eventStart(before, ids[2])));
        compareEvent(h.eventText(ids[1]), changed, "20250307", "20250308", {"20250304T080000Z"});

        later.remove(ids[0]);
        // Removing the first event cuts exactly its block: the file becomes what lay before it
        // joined to what followed it.
        QCOMPARE(h.fileBytes(), rewritten.first(eventStart(rewritten, ids[0])) + rewritten.sliced(eventStart(rewritten, ids[1])));
        IcsFileCalendarBackend again(h.settings(), h.path());
        QCOMPARE(again.record(ids[0]), std::nullopt);
        QCOMPARE(again.record(ids[1]), std::optional(CalendarExportRecord{ids[1], calendar, changed.url}));
        // Another fresh reader sees two events left in March, the changed one now on 7 March.
        QCOMPARE(again.events(calendar, pragueDay(QStringLiteral("2025-03-01")), pragueDay(QStringLiteral("2025-04-01"))).size(), 2);
    }

    void theFileIsPrivateAndNamed()
    {
        IcsFileBackendHarness h;
        const QString calendar = ownCalendar(h);
        h.backend().save(payload(), calendar, std::nullopt);
        // The file must be readable and writable by its owner alone (0600), inside a folder only
        // its owner can enter (0700).
        QCOMPARE(fileMode(h.path()), 0600);
        QCOMPARE(fileMode(QFileInfo(h.path()).absolutePath()), 0700);
        QCOMPARE(QFileInfo(h.path()).fileName(), QStringLiteral("Zorvik.ics"));
        icalcomponent *root = icalparser_parse_string(h.fileBytes().constData());
        QVERIFY(root);
        // Collects every X- property of the calendar in order. Exactly the title and the calendar
        // id must be there.
        QStringList names;
        for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY))
            names.append(QString::fromLatin1(icalproperty_get_x_name(p)) + u'=' + QString::fromUtf8(icalproperty_get_x(p)));
        icalcomponent_free(root);
        QCOMPARE(names, QStringList({QStringLiteral("X-WR-CALNAME=Zorvik"), QStringLiteral("X-ZORVIK-CALENDAR-ID=") + calendar}));
        QCOMPARE(h.backend().kind(), CalendarBackendKind::File);
        QCOMPARE(h.backend().filePath(), h.path());
    }

    void aSingleEventParsesBack()
    {
        // The expected trigger shows 09:00 on 25 October as 07:00 UTC, two hours back, while the
        // March cases are one hour back. The all-day event on the 26th still ends on the 27th.
        const CalendarExportPayload p = payload(QStringLiteral("9"), pragueAt("2025-10-25 09:00"), QStringLiteral("2025-10-26"));
        // singleEvent wraps one event in a whole calendar, which parsed reaches through its VEVENT
        // search.
        const QByteArray text = CalendarIcs::singleEvent(p);
        QVERIFY(text.startsWith("BEGIN:VCALENDAR"));
        compareEvent(text, p, "20251026", "20251027", {"20251025T070000Z"});
    }
};

QTEST_GUILESS_MAIN(TestCalendarBackendContract)
#include "tst_calendar_backend_contract.moc"
