// Runs with QT_NO_GLIB=1: the calendar server's answers would never arrive, so the file
// stands in even though the test session's bus could start the server.
#include "platform/app_folders.h"
#include "platform/calendar/system_calendar_backend.h"
#include "platform/memory_settings_store.h"
#include "support/temp_folder.h"

#include <QTest>

using namespace zorvik;

class TestSystemCalendarBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutGLibTheFileStandsIn()
    {
        TempFolder folder;
        AppFolders::setDataRootOverride(folder.path());
        MemorySettingsStore settings;
        const std::unique_ptr<CalendarEventBackend> backend = makeSystemCalendarBackend(settings);
        QCOMPARE(backend->kind(), CalendarBackendKind::File);
        QCOMPARE(backend->filePath(), folder.path() + QStringLiteral("/calendar/Zorvik.ics"));
        QCOMPARE(backend->authorizationStatus(), CalendarAuthorization::FullAccess);
        // Nothing is written before the first export.
        QVERIFY(!QFile::exists(backend->filePath()));
        AppFolders::setDataRootOverride(QString());
    }
};

QTEST_GUILESS_MAIN(TestSystemCalendarBackend)
#include "tst_system_calendar_backend.moc"
