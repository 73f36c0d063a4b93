// One export into the calendar file of a user who has kept exporting for years: 5 000
// events, every tenth repeating. Each export reads the file up to three times and writes
// it once; it should stay under 100 ms, for a reminder exported before (found by its
// identifier) and for a new one (looked for among the events of three years).
#include "bench_timing.h"
#include "core/calendar/calendar_export_service.h"
#include "foundation/prague_calendar.h"
#include "platform/app_folders.h"
#include "platform/calendar/ics_file_calendar_backend.h"
#include "platform/heap_tuning.h"
#include "platform/memory_settings_store.h"
#include "support/task_driver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zorvik;

namespace {

QByteArray dayText(Instant day)
{
    const PragueDateFields f = PragueCalendar::fields(day);
    return PragueCalendar::formatDayKey(f.year, f.month, f.day).remove(u'-').toLatin1();
}

// The events other reminders left: each with its URL, alarm and three lines of notes.
QByteArray filledCalendar(const QByteArray &calendarID, int count)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zorvik//Zorvik//CS\r\nX-WR-CALNAME:Zorvik\r\n"
                      "X-ZORVIK-CALENDAR-ID:"
                      + calendarID + "\r\n";
    const Instant first = *PragueCalendar::dayStart(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        const Instant day = PragueCalendar::addingDays(first, i % 2500);
        const QByteArray key = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex();
        text += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nDTSTAMP:20250101T000000Z\r\n"
                "SUMMARY:Zorvik · Ověř obnovu předplatného (odhad)\r\n"
                "DESCRIPTION:Zorvik · odhad\\nČástku si doplníš sám.\\nPřipomínka k ověření\\, ne potvrzení platby.\r\n"
                "URL:zorvik://calendar/v1/" + key + "\r\nDTSTART;VALUE=DATE:" + dayText(day)
                + "\r\nDTEND;VALUE=DATE:" + dayText(PragueCalendar::addingDays(day, 1)) + "\r\n";
        if (i % 10 == 0)
            text += i % 20 == 0 ? "RRULE:FREQ=MONTHLY;COUNT=24\r\n" : "RRULE:FREQ=WEEKLY\r\n";
        text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Zorvik\r\nTRIGGER;VALUE=DATE-TIME:20250101T080000Z\r\n"
                "END:VALARM\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    returnLargeBlocksToTheSystem();
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    AppFolders::setDataRootOverride(folder.path());
    MemorySettingsStore settings;
    IcsFileCalendarBackend backend(settings);
    const QString calendarID = *backend.dedicatedCalendar(true);
    QFile file(backend.filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(filledCalendar(calendarID.toLatin1(), 5000));
    file.close();

    const CalendarReminder reminder{QStringLiteral("template-income-tax-2025-3"), QStringLiteral("Přiznání k dani"),
                                    *PragueCalendar::dayStart(2025, 3, 5), CalendarReminder::Kind::Tax,
                                    CalendarReminder::Origin::Template, std::nullopt, QStringLiteral("Ověř lhůtu."),
                                    std::nullopt};
    int round = 0;
    bool failed = false;
    const auto exportOnce = [&](CalendarExportService &service) {
        const auto alarm = ++round % 2 ? CalendarAlarmOption::OneDayBefore : CalendarAlarmOption::None;
        launchTask(service.exportReminder(reminder, alarm));
        failed = failed || service.failed();
    };
    // The first export after a start parses the file; later ones find it unchanged.
    // Each stays alive to the end, as the application's one does: freeing a parse is not
    // part of an export.
    std::vector<std::unique_ptr<IcsFileCalendarBackend>> started;
    const bench::Timing first = bench::median(15, [&] {
        started.push_back(std::make_unique<IcsFileCalendarBackend>(settings));
        CalendarExportService service(*started.back(), settings);
        exportOnce(service);
    });
    // A reminder never exported before is looked for by its URL among all the events.
    int newReminders = 0;
    const bench::Timing firstNew = bench::median(15, [&] {
        started.push_back(std::make_unique<IcsFileCalendarBackend>(settings));
        CalendarExportService service(*started.back(), settings);
        CalendarReminder another = reminder;
        another.id = QStringLiteral("template-income-tax-2025-new-%1").arg(++newReminders);
        launchTask(service.exportReminder(another, CalendarAlarmOption::OneDayBefore));
        failed = failed || service.failed();
    });
    CalendarExportService service(backend, settings);
    exportOnce(service);
    const bench::Timing again = bench::median(15, [&] { exportOnce(service); });
    if (failed)
        return 2;
    const QString size = QStringLiteral("%1 KiB").arg(QFile(backend.filePath()).size() / 1024);
    bench::line("first export into 5 000 events", first, QStringLiteral("target <= 100 ms; %1").arg(size));
    bench::line("first export of a new reminder", firstNew, QString());
    bench::line("next export, file unchanged", again, QString());
    std::printf("ics export: %.0f ms\n", first.wall);
    AppFolders::setDataRootOverride(QString());
    return 0;
}
