// Runs in a time zone far from Prague: the search window is built from Prague years.
#include "core/bank/vur_secret.h"
#include "core/calendar/calendar_export_payload.h"
#include "core/calendar/calendar_export_service.h"
#include "platform/calendar/eds_calendar_backend.h"
#include "platform/calendar/ics_file_calendar_backend.h"
#include "platform/memory_settings_store.h"
#include "support/prague_times.h"
#include "support/scripted_calendar_backend.h"
#include "support/task_driver.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <memory>

using namespace zorvik;

namespace {

using Status = CalendarAuthorization;
using ExportErrorKind = CalendarExportError::Kind;

// Same fixed tax reminder as the payload tests; every call here uses the default date, 15:30
// Prague time on 5 March 2025.
CalendarReminder exportServiceReminder(Instant date = pragueAt("2025-03-05 15:30"))
{
    return CalendarReminder{QStringLiteral("template-income-tax-2025-3"), QStringLiteral("Přiznání k dani"), date,
                            CalendarReminder::Kind::Tax, CalendarReminder::Origin::Template, std::nullopt,
                            QStringLiteral("Ověř lhůtu."), std::nullopt};
}

// The map key under which the service records this reminder's event identifier, and the URL its
// events carry. Rows that plant events use this URL so the service can recognise them as its own.
const QString reminderKey = VurSecret::fingerprint(exportServiceReminder().id);
const QUrl reminderUrl = calendarExportPayload(exportServiceReminder(), CalendarAlarmOption::None).url;

// Holds the settings and the scripted backend that the service refers to, so rows can change them
// before and after the service exists. built is declared last, so it is destroyed before the
// objects it refers to.
struct Fixture {
    MemorySettingsStore settings;
    ScriptedCalendarBackend backend;
    std::unique_ptr<CalendarExportService> built;

    // Built on first use, so a row can store values the service reads at construction.
    CalendarExportService &service()
    {
        if (!built)
            built = std::make_unique<CalendarExportService>(backend, settings);
        return *built;
    }
    // Runs an export with a one-day-before alarm and returns what the task yields. outcomes
    // expects true on every row, even failing ones, and reads the result from message() and
    // failed().
    bool exportReminder(CalendarReminder r = exportServiceReminder())
    {
        return *launchTask(service().exportReminder(std::move(r), CalendarAlarmOption::OneDayBefore));
    }
    bool removeReminder(CalendarReminder r = exportServiceReminder())
    {
        return *launchTask(service().remove(std::move(r)));
    }
    // Plants a map holding only this reminder's key, replacing any stored map. A failed QVERIFY
    // here leaves only this helper, which is why outcomes() checks for failure after arrange.
    void storeEntry(const QString &identifier)
    {
        QVERIFY(settings.setDictionary(CalendarExportService::identifiersKey, {{reminderKey, identifier}}));
    }
    // The identifier recorded for this reminder, or nothing when the map cannot be read or lacks
    // the key; a number comes back in its string form.
    std::optional<QString> storedEntry() const
    {
        const SettingsRead<QVariantMap> map = settings.dictionary(CalendarExportService::identifiersKey);
        if (!map.ok() || !map.value.contains(reminderKey))
            return std::nullopt;
        return map.value.value(reminderKey).toString();
    }
    // Identifiers of the events in the scripted store, in stored order, compared with each row's
    // expected list.
    QStringList eventIDs() const
    {
        QStringList ids;
        for (const auto &e : backend.stored)
            ids.append(e.identifier);
        return ids;
    }
};

using Arrange = std::function<void(Fixture &)>;
enum class Action { Export, Remove };

// The user-facing text for each error kind, compared with service.message() after a failing
// action.
const QString deniedText = CalendarExportError(ExportErrorKind::denied).message();
const QString noCalendarText = CalendarExportError(ExportErrorKind::noCalendar).message();
const QString ownershipText = CalendarExportError(ExportErrorKind::ownershipChanged).message();
const QString duplicateText = CalendarExportError(ExportErrorKind::duplicate).message();
const QString generalText = CalendarExportError(ExportErrorKind::operationFailed).message();

} // namespace

Q_DECLARE_METATYPE(Arrange)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(zorvik::SettingsValue)
Q_DECLARE_METATYPE(std::exception_ptr)

class TestCalendarExportService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data()
    {
        // Columns: how to prepare the fixture, which action to run, the expected message and
        // failed flag, the identifier left in the map, the event IDs left in the store, and how
        // many access requests were made.
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<std::optional<QString>>("entry");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("requests");

        const QString own = QStringLiteral("own-1");
        // Gives the scripted backend an existing calendar of its own, own-1.
        const auto withCalendar = [own](Fixture &f) { f.backend.ownCalendar = own; };
        // Prepares by one successful export, which creates event-1 and records it.
        const auto exported = [](Fixture &f) { QVERIFY(f.exportReminder()); };
        // Plants an event with the reminder's URL in the own calendar on a given Prague day, to
        // test which days the service searches.
        const auto inWindow = [own](const QString &day) {
            return [own, day](Fixture &f) {
                f.backend.ownCalendar = own;
                f.backend.addEvent(own, reminderUrl, pragueDay(day));
            };
        };
        const std::optional<QString> none;
        const auto entry = [](const char *id) { return std::optional<QString>(QString::fromLatin1(id)); };
        const QStringList noEvents;
        const QStringList first{QStringLiteral("event-1")};

        // NotDetermined leads to exactly one request; once it is refused, nothing is created or
        // recorded.
        QTest::newRow("not determined, user refuses")
            << Arrange([](Fixture &f) {
                   f.backend.status = Status::NotDetermined;
                   f.backend.grants = false;
               })
            << Action::Export << deniedText << true << none << noEvents << 1;
        // Write-only access is not enough: one request is made, and once it is granted the event
        // is added.
        QTest::newRow("write-only asks for full access")
            << Arrange([](Fixture &f) { f.backend.status = Status::WriteOnly; }) << Action::Export
            << CalendarExportService::addedMessage << false << entry("event-1") << first << 1;
        // Restricted and denied are final, so no request is made.
        QTest::newRow("restricted, no request")
            << Arrange([](Fixture &f) { f.backend.status = Status::Restricted; }) << Action::Export << deniedText
            << true << none << noEvents << 0;
        QTest::newRow("denied, no request") << Arrange([](Fixture &f) { f.backend.status = Status::Denied; })
                                            << Action::Export << deniedText << true << none << noEvents << 0;
        QTest::newRow("request fails")
            << Arrange([](Fixture &f) {
                   f.backend.status = Status::NotDetermined;
                   f.backend.requestFails = true;
               })
            << Action::Export << generalText << true << none << noEvents << 1;
        // Without a writable source the export fails with noCalendar, and no request is made.
        QTest::newRow("no writable source")
            << Arrange([](Fixture &f) { f.backend.noWritableSource = true; }) << Action::Export << noCalendarText
            << true << none << noEvents << 0;
        // In the backend's default state the export adds event-1 without asking for access.
        QTest::newRow("first export adds") << Arrange([](Fixture &) {}) << Action::Export
                                           << CalendarExportService::addedMessage << false << entry("event-1")
                                           << first << 0;
        QTest::newRow("second export updates") << Arrange(exported) << Action::Export
                                               << CalendarExportService::updatedMessage << false
                                               << entry("event-1") << first << 0;
        // The recorded event-1 is gone from the store, so the export adds event-2 and records that
        // instead of failing.
        QTest::newRow("event deleted by the user")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.stored.clear();
               })
            << Action::Export << CalendarExportService::addedMessage << false << entry("event-2")
            << QStringList{QStringLiteral("event-2")} << 0;
        // A failed save leaves the earlier entry and event unchanged.
        QTest::newRow("save fails in the store")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.writesFail = true;
               })
            << Action::Export << generalText << true << entry("event-1") << first << 0;
        // A map value of 5 is no usable identifier, so the event is found by its URL in the own
        // calendar, updated, and recorded as event-1. The extra x entry shows other keys do not
        // disturb the lookup.
        QTest::newRow("non-text map value, own event found by URL")
            << Arrange([inWindow](Fixture &f) {
                   inWindow(QStringLiteral("2025-03-05"))(f);
                   QVERIFY(f.settings.setDictionary(CalendarExportService::identifiersKey,
                                                    {{reminderKey, 5}, {QStringLiteral("x"), QStringLiteral("y")}}));
               })
            << Action::Export << CalendarExportService::updatedMessage << false << entry("event-1") << first << 0;
        // An event whose calendar, or in the later row whose URL, no longer matches is left
        // untouched by export and removal, and the entry stays.
        QTest::newRow("moved to another calendar: export")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.stored[0].calendarID = QStringLiteral("work");
               })
            << Action::Export << ownershipText << true << entry("event-1") << first << 0;
        QTest::newRow("moved to another calendar: removal")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.stored[0].calendarID = QStringLiteral("work");
               })
            << Action::Remove << ownershipText << true << entry("event-1") << first << 0;
        QTest::newRow("URL changed by the user")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.stored[0].url = QUrl(QStringLiteral("https://example.invalid/"));
               })
            << Action::Export << ownershipText << true << entry("event-1") << first << 0;
        // Two events carrying the reminder's URL on consecutive days, both in the own calendar.
        const auto twoCopies = [own](Fixture &f) {
            f.backend.ownCalendar = own;
            f.backend.addEvent(own, reminderUrl, pragueDay(QStringLiteral("2025-03-05")));
            f.backend.addEvent(own, reminderUrl, pragueDay(QStringLiteral("2025-03-06")));
        };
        const QStringList both{QStringLiteral("event-1"), QStringLiteral("event-2")};
        // The stored event-9 no longer exists and the search finds two candidates, so both actions
        // refuse as duplicates and change nothing.
        QTest::newRow("two copies, stored one gone: export")
            << Arrange([twoCopies](Fixture &f) {
                   twoCopies(f);
                   f.storeEntry(QStringLiteral("event-9"));
               })
            << Action::Export << duplicateText << true << entry("event-9") << both << 0;
        QTest::newRow("two copies, stored one gone: removal")
            << Arrange([twoCopies](Fixture &f) {
                   twoCopies(f);
                   f.storeEntry(QStringLiteral("event-9"));
               })
            << Action::Remove << duplicateText << true << entry("event-9") << both << 0;
        // When the recorded event-2 still exists it is used directly despite the second copy;
        // removal takes out event-2 only and drops the entry.
        QTest::newRow("two copies, stored one exists: export updates it")
            << Arrange([twoCopies](Fixture &f) {
                   twoCopies(f);
                   f.storeEntry(QStringLiteral("event-2"));
               })
            << Action::Export << CalendarExportService::updatedMessage << false << entry("event-2") << both << 0;
        QTest::newRow("two copies, stored one exists: removal removes it")
            << Arrange([twoCopies](Fixture &f) {
                   twoCopies(f);
                   f.storeEntry(QStringLiteral("event-2"));
               })
            << Action::Remove << CalendarExportService::removedMessage << false << none << first << 0;
        // The search window runs from 1 January of the year before the reminder's Prague year to
        // 31 December of the year after; for a 2025 date that is 2024-01-01 to 2026-12-31.
        QTest::newRow("own event on 1 January of the year before is found")
            << Arrange(inWindow(QStringLiteral("2024-01-01"))) << Action::Export
            << CalendarExportService::updatedMessage << false << entry("event-1") << first << 0;
        QTest::newRow("own event on 31 December of the last year is found")
            << Arrange(inWindow(QStringLiteral("2026-12-31"))) << Action::Export
            << CalendarExportService::updatedMessage << false << entry("event-1") << first << 0;
        // An event just outside the window is ignored, so a new event-2 is added beside it.
        QTest::newRow("own event before the window is not found")
            << Arrange(inWindow(QStringLiteral("2023-12-31"))) << Action::Export
            << CalendarExportService::addedMessage << false << entry("event-2") << both << 0;
        QTest::newRow("own event after the window is not found")
            << Arrange(inWindow(QStringLiteral("2027-01-01"))) << Action::Export
            << CalendarExportService::addedMessage << false << entry("event-2") << both << 0;
        // A matching URL in another calendar does not make that event the service's own.
        QTest::newRow("an event of another calendar with the URL is not the own one")
            << Arrange([own](Fixture &f) {
                   f.backend.ownCalendar = own;
                   f.backend.addEvent(QStringLiteral("work"), reminderUrl, pragueDay(QStringLiteral("2025-03-05")));
               })
            << Action::Export << CalendarExportService::addedMessage << false << entry("event-2") << both << 0;
        // Removal deletes the event and drops the entry.
        QTest::newRow("removal after export") << Arrange(exported) << Action::Remove
                                              << CalendarExportService::removedMessage << false << none << noEvents
                                              << 0;
        // With no own calendar set, removal has nothing to delete and only drops the stale event-7
        // entry.
        QTest::newRow("removal without the own calendar drops the entry")
            << Arrange([](Fixture &f) { f.storeEntry(QStringLiteral("event-7")); }) << Action::Remove
            << CalendarExportService::removedMessage << false << none << noEvents << 0;
        QTest::newRow("removal of a reminder never exported") << Arrange(withCalendar) << Action::Remove
                                                              << CalendarExportService::removedMessage << false
                                                              << none << noEvents << 0;
        // A removal under denied access fails without asking, and everything stays.
        QTest::newRow("removal without access, no request")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.status = Status::Denied;
               })
            << Action::Remove << deniedText << true << entry("event-1") << first << 0;
        QTest::newRow("removal fails in the store")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.writesFail = true;
               })
            << Action::Remove << generalText << true << entry("event-1") << first << 0;
        // An undecided removal asks once, then deletes.
        QTest::newRow("removal connects first when undecided")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.status = Status::NotDetermined;
               })
            << Action::Remove << CalendarExportService::removedMessage << false << none << noEvents << 1;
        // A failed request leaves both the entry and the event in place.
        QTest::newRow("removal whose connection fails")
            << Arrange([exported](Fixture &f) {
                   exported(f);
                   f.backend.status = Status::NotDetermined;
                   f.backend.requestFails = true;
               })
            << Action::Remove << generalText << true << entry("event-1") << first << 1;
    }

    void outcomes()
    {
        QFETCH(Arrange, arrange);
        QFETCH(Action, action);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        QFETCH(std::optional<QString>, entry);
        QFETCH(QStringList, events);
        QFETCH(int, requests);

        Fixture f;
        // A failed QVERIFY inside arrange only leaves the lambda, so the test must stop here
        // itself.
        arrange(f);
        if (QTest::currentTestFailed())
            return;
        // The service is built only after arrange, so it reads the planted settings at
        // construction.
        CalendarExportService &service = f.service();
        // Counts calendars already created by arrange, so the check below sees only those made by
        // the action.
        const int calendarsBefore = f.backend.createdCalendars;
        QVERIFY(action == Action::Export ? f.exportReminder() : f.removeReminder());

        QCOMPARE(service.message(), std::optional(message));
        QCOMPARE(service.failed(), failed);
        QVERIFY(!service.isBusy());
        QCOMPARE(f.storedEntry(), entry);
        // wasExported must agree with whether an entry remains.
        QCOMPARE(service.wasExported(exportServiceReminder()), entry.has_value());
        QCOMPARE(f.eventIDs(), events);
        QCOMPARE(f.backend.accessRequests, requests);
        // Never a second calendar, and none at all without access.
        QVERIFY(f.backend.createdCalendars - calendarsBefore <= (message == deniedText || calendarsBefore ? 0 : 1));
    }

    // holdRequests leaves the access request unanswered, so the first export stays suspended with
    // the service busy.
    void aHeldRequestTurnsOtherCallsAway()
    {
        Fixture f;
        f.backend.status = Status::NotDetermined;
        f.backend.holdRequests = true;
        CalendarExportService &service = f.service();
        QSignalSpy busy(&service, &CalendarExportService::isBusyChanged);

        const auto first = launchTask(service.exportReminder(exportServiceReminder(), CalendarAlarmOption::None));
        QVERIFY(f.backend.waiting());
        QVERIFY(service.isBusy());
        // While the service is busy, another export and a removal return at once, with no new
        // request and no message.
        QVERIFY(*launchTask(service.exportReminder(exportServiceReminder(), CalendarAlarmOption::None)));
        QVERIFY(*launchTask(service.remove(exportServiceReminder())));
        QCOMPARE(f.backend.accessRequests, 1);
        QCOMPARE(service.message(), std::nullopt);
        QVERIFY(service.isBusy());

        // Granting access resumes the first export, which adds the event and clears the busy flag.
        f.backend.answer(true);
        QVERIFY(*first);
        QVERIFY(!service.isBusy());
        // isBusyChanged fired exactly twice: once for becoming busy and once for ending it.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(service.message(), std::optional(CalendarExportService::addedMessage));
        QCOMPARE(f.backend.stored.size(), 1);
    }

    // The same for a removal that must connect first: the waiting removal holds the busy flag, and
    // a concurrent export is turned away.
    void removalConnectsUnderTheBusyFlag()
    {
        Fixture f;
        f.backend.ownCalendar = QStringLiteral("own-1");
        f.backend.addEvent(QStringLiteral("own-1"), reminderUrl, pragueDay(QStringLiteral("2025-03-05")));
        f.backend.status = Status::NotDetermined;
        f.backend.holdRequests = true;
        CalendarExportService &service = f.service();

        const auto removal = launchTask(service.remove(exportServiceReminder()));
        QVERIFY(service.isBusy());
        QVERIFY(*launchTask(service.exportReminder(exportServiceReminder(), CalendarAlarmOption::None)));
        QCOMPARE(f.backend.accessRequests, 1);
        QCOMPARE(service.message(), std::nullopt);

        f.backend.answer(true);
        QVERIFY(*removal);
        QVERIFY(!service.isBusy());
        QCOMPARE(service.message(), std::optional(CalendarExportService::removedMessage));
        // The planted event in own-1 is found by URL and deleted once access is granted.
        QVERIFY(f.backend.stored.isEmpty());
    }

    // The calendar file of a run on it, after a run on the desktop's store recorded a
    // calendar and an event of its own: the file is ours again, so the reminder's event in
    // it is updated, and a removal takes it out.
    void aCalendarFileOfAnEarlierRunIsOursAgain()
    {
        TempFolder folder;
        MemorySettingsStore settings;
        IcsFileCalendarBackend file(settings, folder.at(QStringLiteral("calendar/Zorvik.ics")));
        {
            // This first service works on the file backend and is destroyed at the end of the
            // block, leaving the file calendar's ID in the settings.
            CalendarExportService fileRun(file, settings);
            QVERIFY(*launchTask(fileRun.exportReminder(exportServiceReminder(), CalendarAlarmOption::None)));
            QCOMPARE(fileRun.message(), std::optional(CalendarExportService::addedMessage));
        }
        const QString fileCalendar = settings.text(IcsFileCalendarBackend::createdCalendarIDKey).value;
        // Plants a desktop calendar ID and a desktop event identifier for the reminder, as a run
        // on the desktop store would leave them.
        QVERIFY(settings.setText(EdsCalendarBackend::createdCalendarIDKey, QStringLiteral("desktop-calendar")));
        QVERIFY(settings.setDictionary(CalendarExportService::identifiersKey,
                                       {{reminderKey, QStringLiteral("desktop-event")}}));
        const auto eventsInFile = [&] {
            return file.events(fileCalendar, pragueDay(QStringLiteral("2025-01-01")), pragueDay(QStringLiteral("2026-01-01")));
        };

        CalendarExportService service(file, settings);
        // The export reports an update, not an add: it reused the event already in the file rather
        // than the recorded desktop identifier, and neither calendar key changes.
        QVERIFY(*launchTask(service.exportReminder(exportServiceReminder(), CalendarAlarmOption::OneDayBefore)));
        QCOMPARE(service.message(), std::optional(CalendarExportService::updatedMessage));
        QVERIFY(!service.failed());
        QCOMPARE(settings.text(IcsFileCalendarBackend::createdCalendarIDKey).value, fileCalendar);
        QCOMPARE(settings.text(EdsCalendarBackend::createdCalendarIDKey).value, QStringLiteral("desktop-calendar"));
        const QList<CalendarExportRecord> events = eventsInFile();
        // Exactly one event is left in the file within 2025.
        QCOMPARE(events.size(), 1);

        QVERIFY(*launchTask(service.remove(exportServiceReminder())));
        QCOMPARE(service.message(), std::optional(CalendarExportService::removedMessage));
        QVERIFY(!service.failed());
        // Removal empties the file, and the removed event's record can no longer be looked up.
        QVERIFY(eventsInFile().isEmpty());
        QCOMPARE(file.record(events.first().identifier), std::nullopt);
    }

    // The service is destroyed while its access request waits. When the answer arrives, the task
    // still yields true and nothing is saved.
    void aHeldRequestOutlivesTheService()
    {
        Fixture f;
        f.backend.status = Status::NotDetermined;
        f.backend.holdRequests = true;
        const auto done = launchTask(f.service().exportReminder(exportServiceReminder(), CalendarAlarmOption::None));
        f.built.reset();
        f.backend.answer(true);
        QVERIFY(*done);
        QVERIFY(f.backend.stored.isEmpty());
    }

    void nonTextMapValueIsKeptUntilTheNextWrite()
    {
        Fixture f;
        const QVariantMap stored{{reminderKey, 5}, {QStringLiteral("other"), QStringLiteral("event-3")}};
        QVERIFY(f.settings.setDictionary(CalendarExportService::identifiersKey, stored));
        CalendarExportService &service = f.service();
        QVERIFY(!service.wasExported(exportServiceReminder()));
        // Only reading the map does not rewrite it, so both stored entries remain.
        QCOMPARE(f.settings.dictionary(CalendarExportService::identifiersKey).value.size(), 2);

        QVERIFY(f.exportReminder());
        // Written whole from the map in memory, which started empty.
        QCOMPARE(f.settings.dictionary(CalendarExportService::identifiersKey).value,
                 QVariantMap({{reminderKey, QStringLiteral("event-1")}}));
    }

    // With every settings write failing, the export still succeeds in memory: the message says
    // added, exportsChanged fires once, and nothing is stored.
    void refusedWriteKeepsTheMapInMemory()
    {
        Fixture f;
        f.settings.failWrites = true;
        CalendarExportService &service = f.service();
        QSignalSpy changes(&service, &CalendarExportService::exportsChanged);
        QVERIFY(f.exportReminder());
        QCOMPARE(service.message(), std::optional(CalendarExportService::addedMessage));
        QVERIFY(service.wasExported(exportServiceReminder()));
        QCOMPARE(changes.count(), 1);
        QVERIFY(f.settings.value(CalendarExportService::identifiersKey).isAbsent());

        // The next export still finds the event through the map.
        QVERIFY(f.exportReminder());
        // The second export updates the same event through the in-memory map; the entry is
        // unchanged, so no further change signal follows.
        QCOMPARE(service.message(), std::optional(CalendarExportService::updatedMessage));
        QCOMPARE(f.backend.stored.size(), 1);
        QCOMPARE(changes.count(), 1);
    }

    void exportStateFollowsTheMap()
    {
        Fixture f;
        CalendarExportService &service = f.service();
        QSignalSpy changes(&service, &CalendarExportService::exportsChanged);
        QVERIFY(!service.wasExported(exportServiceReminder()));
        QVERIFY(f.exportReminder());
        QVERIFY(service.wasExported(exportServiceReminder()));
        QVERIFY(f.removeReminder());
        QVERIFY(!service.wasExported(exportServiceReminder()));
        // exportsChanged fired once for the export and once for the removal.
        QCOMPARE(changes.count(), 2);
        // A removal of nothing writes the map but changes nothing.
        QVERIFY(f.removeReminder());
        QCOMPARE(changes.count(), 2);
        QCOMPARE(f.settings.dictionary(CalendarExportService::identifiersKey).value, QVariantMap());
    }

    void clearMessageKeepsFailed()
    {
        Fixture f;
        f.backend.status = Status::Denied;
        QVERIFY(f.exportReminder());
        QVERIFY(f.service().failed());
        // clearMessage removes only the message; the failed flag stays set.
        f.service().clearMessage();
        QCOMPARE(f.service().message(), std::nullopt);
        QVERIFY(f.service().failed());
    }

    // Only a stored boolean true enables suggestions; an absent key, false, or the text "true" all
    // read as false.
    void suggestionsSwitch_data()
    {
        QTest::addColumn<SettingsValue>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << SettingsValue{} << false;
        QTest::newRow("true") << SettingsValue{true} << true;
        QTest::newRow("false") << SettingsValue{false} << false;
        QTest::newRow("text") << SettingsValue{QStringLiteral("true")} << false;
    }

    void suggestionsSwitch()
    {
        QFETCH(SettingsValue, stored);
        QFETCH(bool, expected);
        Fixture f;
        QVERIFY(f.settings.setValue(CalendarExportService::suggestionsKey, stored));
        CalendarExportService &service = f.service();
        QCOMPARE(service.suggestionsEnabled(), expected);

        QSignalSpy changed(&service, &CalendarExportService::suggestionsEnabledChanged);
        // Removing the key first shows that setting an unchanged value still writes it, though no
        // signal is emitted.
        QVERIFY(f.settings.remove(CalendarExportService::suggestionsKey));
        service.setSuggestionsEnabled(expected);
        QCOMPARE(changed.count(), 0);
        // Written also when equal.
        QCOMPARE(f.settings.boolean(CalendarExportService::suggestionsKey).value, expected);
        QVERIFY(f.settings.boolean(CalendarExportService::suggestionsKey).ok());
        // Flipping the value emits once and stores the new value.
        service.setSuggestionsEnabled(!expected);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.settings.boolean(CalendarExportService::suggestionsKey).value, !expected);
    }

    // Each error kind maps to its own sentence. operationFailed, a CalendarBackendError and any
    // other exception all fall back to the general sentence.
    void sentences_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");
        const QString general =
            QStringLiteral("Změnu v Kalendáři se nepodařilo uložit. Zkontroluj jeho dostupnost a zkus to znovu.");
        QTest::newRow("denied") << std::make_exception_ptr(CalendarExportError(ExportErrorKind::denied))
                                << QStringLiteral("Přístup ke Kalendáři není povolený. Přehled můžeš dál používat "
                                                  "bez exportu.");
        QTest::newRow("no calendar") << std::make_exception_ptr(CalendarExportError(ExportErrorKind::noCalendar))
                                     << QStringLiteral("Kalendář Zorvik se nepodařilo vytvořit. Zkontroluj, že je "
                                                       "kalendář v počítači zapisovatelný, a zkus to znovu.");
        QTest::newRow("ownership changed")
            << std::make_exception_ptr(CalendarExportError(ExportErrorKind::ownershipChanged))
            << QStringLiteral("Označení nebo kalendář dříve přidané události se změnily. Nechali jsme ji beze změny; "
                              "zkontroluj ji v Kalendáři.");
        QTest::newRow("duplicate") << std::make_exception_ptr(CalendarExportError(ExportErrorKind::duplicate))
                                   << QStringLiteral("V kalendáři Zorvik je víc kopií téhle události. Nechali jsme je "
                                                     "beze změny; zkontroluj je v Kalendáři.");
        QTest::newRow("operation failed") << std::make_exception_ptr(CalendarExportError(ExportErrorKind::operationFailed))
                                          << general;
        QTest::newRow("store error") << std::make_exception_ptr(CalendarBackendError(QStringLiteral("x"))) << general;
        QTest::newRow("anything else") << std::make_exception_ptr(std::runtime_error("x")) << general;
    }

    void sentences()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, sentence);
        QCOMPARE(CalendarExportService::sentence(error), sentence);
    }

    // The service passes through its backend's kind and file path; the scripted backend is
    // expected to report a file.
    void backendIsNamed()
    {
        Fixture f;
        QCOMPARE(f.service().backendKind(), CalendarBackendKind::File);
        QCOMPARE(f.service().calendarFilePath(), f.backend.filePath());
    }
};

QTEST_GUILESS_MAIN(TestCalendarExportService)
#include "tst_calendar_export_service.moc"
