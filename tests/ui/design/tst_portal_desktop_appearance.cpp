/*
 * Starts a private dbus-daemon, exports a fake org.freedesktop.portal.Settings object on one
 * connection to it, and builds a PortalDesktopAppearance on a second connection to the same bus.
 * The first test checks the values read at start and that hand-built SettingChanged signals update
 * prefersDark and highContrast. The second test runs on a bus where no service owns the portal
 * name, so the application palette alone must decide. The first test releases the portal name and
 * object when it finishes, which the second test relies on.
 */
#include "ui/design/portal_desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {
// The fake is registered at this path and the signals are sent from it, so both uses must stay
// equal.
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The settings part of the desktop portal, answering from a table.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Values by key within the appearance namespace; Read answers an empty variant for any other
    // namespace or for a key not in the table.
    QMap<QString, uint> values;

public Q_SLOTS:
    // Exported as a D-Bus method through ExportAllSlots, so the slot's name and arguments form the
    // method the client calls.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || !values.contains(key)) {
            return QDBusVariant(QVariant());
        }
        // The portal wraps the value in one variant more than the signature says.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(key))));
    }

Q_SIGNALS:
    // Declared so ExportAllSignals advertises it; the test never emits it and sends the signal
    // message by hand instead.
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);
};
} // namespace

// Runs its own message bus, so the desktop's real session bus is never touched.
class DesktopAppearanceTest : public QObject {
    Q_OBJECT

    QProcess m_daemon;
    // Bus address printed by the daemon; empty until initTestCase has read it.
    QString m_address;
    int m_connections = 0;

    // Adds a counter to the name, e.g. "portal1" and then "client2". Reusing a name would give
    // back the connection already open under it, and the service and the client would then share
    // one connection.
    QDBusConnection connect(const QString &name)
    {
        return QDBusConnection::connectToBus(m_address, name + QString::number(++m_connections));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // --print-address=1 writes the bus address to standard output, and --nofork keeps the
        // daemon as this child process so that kill() reaches it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            QSKIP("dbus-daemon is not available");
        // The address line may come some time after the process starts, so this polls for up to 5
        // s.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 5000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        // Killing and then waiting lets the daemon exit before the test process ends.
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    void readsAndFollowsThePortal()
    {
        QDBusConnection service = connect(QStringLiteral("portal"));
        QVERIFY(service.isConnected());
        FakePortal portal;
        // As the checks below assert, color-scheme 1 makes prefersDark true and contrast 0 makes
        // highContrast false.
        portal.values = {{QStringLiteral("color-scheme"), 1}, {QStringLiteral("contrast"), 0}};
        // Both flags are needed: Read must be callable as a method and SettingChanged must be a
        // known signal.
        QVERIFY(service.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        PortalDesktopAppearance desktop(connect(QStringLiteral("client")));
        QSignalSpy changed(&desktop, &DesktopAppearance::changed);
        // QTRY polls, because the first read may be answered after the constructor returns.
        QTRY_VERIFY(desktop.prefersDark());
        QVERIFY(!desktop.highContrast());

        // Builds the signal the way the portal sends it, with the value wrapped once in a variant.
        const auto announce = [&](const QString &key, uint value) {
            QDBusMessage signal = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                             QStringLiteral("SettingChanged"));
            signal << QStringLiteral("org.freedesktop.appearance") << key << QVariant::fromValue(QDBusVariant(value));
            QVERIFY(service.send(signal));
        };
        announce(QStringLiteral("contrast"), 1);
        QTRY_VERIFY(desktop.highContrast());
        announce(QStringLiteral("color-scheme"), 2);
        QTRY_VERIFY(!desktop.prefersDark());
        // Counted with ">=": the initial read plus two announcements give at least three
        // emissions, and any extra emission is also accepted.
        QVERIFY(changed.count() >= 3);

        // Releasing the name and path leaves the shared bus without a portal for the palette test.
        service.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        service.unregisterObject(portalPath);
    }

    void withoutAPortalThePaletteDecides_data()
    {
        QTest::addColumn<bool>("darkPalette");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }

    void withoutAPortalThePaletteDecides()
    {
        QFETCH(bool, darkPalette);
        const QPalette original = QGuiApplication::palette();
        QPalette palette = original;
        // A dark window with light text, or the reverse, so the palette alone points one way.
        palette.setColor(QPalette::Window, darkPalette ? QColor(30, 30, 30) : QColor(240, 240, 240));
        palette.setColor(QPalette::WindowText, darkPalette ? QColor(230, 230, 230) : QColor(20, 20, 20));
        QGuiApplication::setPalette(palette);
        // A bus without a portal: the call fails and the palette's answer stays.
        PortalDesktopAppearance desktop(connect(QStringLiteral("lonely")));
        QCOMPARE(desktop.prefersDark(), darkPalette);
        // Gives a failed asynchronous call 100 ms to come back; the palette's answer must still
        // hold afterwards.
        QTest::qWait(100);
        QCOMPARE(desktop.prefersDark(), darkPalette);
        // Restoring the palette keeps the next data row from starting with this row's colours.
        QGuiApplication::setPalette(original);
    }
};

QTEST_MAIN(DesktopAppearanceTest)
#include "tst_portal_desktop_appearance.moc"
