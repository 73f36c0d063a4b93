// Which calendar store the program writes to, chosen with Qt's own (GLib) event loop as in
// the program: the desktop's store where the bus can reach it, the file everywhere else.
#include "platform/app_folders.h"
#include "platform/calendar/system_calendar_backend.h"
#include "platform/memory_settings_store.h"
#include "support/temp_folder.h"

#include <QAbstractEventDispatcher>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <optional>

using namespace zorvik;

namespace {

// A session bus of the test's own that can start nothing: no calendar server on it.
class BareBus {
public:
    // Writes a session-bus config into the test folder and starts dbus-daemon on it, with nothing
    // registered that could serve a calendar. It then reads the bus address the daemon prints as
    // its first line. If the config cannot be written, no daemon starts and the address stays
    // empty.
    explicit BareBus(const TempFolder &folder)
    {
        const QString config = folder.at(QStringLiteral("bus.conf"));
        const QByteArray text = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>unix:dir="
                                + QFile::encodeName(folder.path())
                                + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>\n";
        if (!writePlainFile(config, text))
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                        QStringLiteral("--config-file=") + config});
        // Waits in steps of up to 10 s until a whole line is buffered. If the daemon prints
        // nothing, waitForReadyRead fails, the loop ends, and readLine gives whatever part
        // arrived, possibly nothing.
        while (m_daemon.waitForReadyRead(10000) && !m_daemon.canReadLine()) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~BareBus()
    {
        QDBusConnection::disconnectFromBus(connectionName);
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }

    QDBusConnection connect() const { return QDBusConnection::connectToBus(m_address, connectionName); }

private:
    // One fixed name is shared by every BareBus. The destructor's disconnect is what lets the next
    // instance connect afresh under it.
    static inline const QString connectionName = QStringLiteral("calendar-choice-bare-bus");
    QProcess m_daemon;
    QString m_address;
};

} // namespace

class TestCalendarBackendChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The choice is made under the same event dispatcher as the program's. Every row fails up
    // front if Qt started with another one.
    void initTestCase()
    {
        const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QVERIFY2(dispatcher && dispatcher->inherits("QEventDispatcherGlib"), "runs with Qt's GLib event loop");
    }

    // Three rows: no bus at all, a private bus with nothing on it, and the real session bus. Only
    // the last may lead to the desktop's store.
    void theStoreFollowsTheBus_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<CalendarBackendKind>("kind");
        QTest::newRow("no bus: the file") << QStringLiteral("none") << CalendarBackendKind::File;
        QTest::newRow("a bus without the calendar server: the file") << QStringLiteral("bare")
                                                                     << CalendarBackendKind::File;
        QTest::newRow("the calendar server on the bus: the desktop's store")
            << QStringLiteral("session") << CalendarBackendKind::DesktopCalendar;
    }

    void theStoreFollowsTheBus()
    {
        QFETCH(QString, bus);
        QFETCH(CalendarBackendKind, kind);
        // The session row needs a calendar server on the real session bus, so it runs only when
        // that environment variable is set.
        if (bus == QLatin1String("session") && qEnvironmentVariableIsEmpty("ZORVIK_TEST_EDS"))
            QSKIP("the desktop's calendar store runs only with ZORVIK_TEST_EDS=1 (scripts/test-session)");
        TempFolder folder;
        // Points the data root into the temporary folder so the expected file path below is known.
        // It is cleared again at the end of the row.
        AppFolders::setDataRootOverride(folder.at(QStringLiteral("data")));
        MemorySettingsStore settings;
        // Built only for the "bare" row. Its daemon is killed when the optional leaves scope at
        // the end of the row.
        std::optional<BareBus> bare;
        if (bus == QLatin1String("bare"))
            bare.emplace(folder);
        // For "none", the address names a socket in the fresh folder where nothing listens, so the
        // connection cannot be made.
        QDBusConnection connection =
            bus == QLatin1String("session") ? QDBusConnection::sessionBus()
            : bare                          ? bare->connect()
                                            : QDBusConnection::connectToBus(
                                                  QStringLiteral("unix:path=") + folder.at(QStringLiteral("no-bus")),
                                                  QStringLiteral("calendar-choice-no-bus"));
        // Checks the setup itself: each row except "none" must start with a live connection.
        QCOMPARE(connection.isConnected(), bus != QLatin1String("none"));
        const std::unique_ptr<CalendarEventBackend> backend = makeSystemCalendarBackend(settings, connection);
        QCOMPARE(backend->kind(), kind);
        // A file choice is checked through its path under the overridden data root. A desktop
        // choice is checked through its access state.
        if (kind == CalendarBackendKind::File)
            QCOMPARE(backend->filePath(), folder.at(QStringLiteral("data/calendar/Zorvik.ics")));
        else
            // Chosen without connecting: nobody was asked for access yet.
            QCOMPARE(backend->authorizationStatus(), CalendarAuthorization::NotDetermined);
        // Removes the named connection of the "none" row so a later run does not get the old
        // failed one back.
        QDBusConnection::disconnectFromBus(QStringLiteral("calendar-choice-no-bus"));
        // Restores the normal data root for whatever runs next.
        AppFolders::setDataRootOverride(QString());
    }
};

QTEST_GUILESS_MAIN(TestCalendarBackendChoice)
#include "tst_calendar_backend_choice.moc"
