/*
 * Tests the D-Bus desktop notifier against a fake org.freedesktop.Notifications server that is
 * exported on a second, named connection to the session bus, so calls and signals really cross the
 * bus. init gives each test a fresh server and cleanup tears it down. The server records every
 * Notify call and hands out rising ids, so after posting, a test reads nextId to learn its
 * notification's id. Signals the test emits on the server play the part of the user's clicks and
 * closes. run and postFails drive the notifier's coroutines to completion synchronously.
 */
#include "platform/freedesktop_notifier.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

// A notification server of our own on the test's private session bus.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call, with its eight arguments in D-Bus order, kept so tests can compare exactly
    // what the notifier sent.
    struct Call {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;
    // When set, Notify answers with a D-Bus error instead of an id, and the notifier's post must
    // then fail.
    bool refuse = false;
    // Incremented before it is returned, so the first id handed out is 42, and afterwards nextId
    // always equals the id last returned.
    uint nextId = 41;

public Q_SLOTS:
    // Exported through ExportAllSlots, so these parameter types and their order form the D-Bus
    // signature susssasa{sv}i that the notifier's call has to match.
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        if (refuse) {
            // Once an error reply has been queued through the QDBusContext, the return value below
            // is discarded.
            sendErrorReply(QDBusError::Failed, QStringLiteral("too many notifications"));
            return 0;
        }
        calls.append(Call{app, replaces, icon, summary, body, actions, hints, timeout});
        return ++nextId;
    }

Q_SIGNALS:
    // Never emitted by the server itself: ExportAllSignals publishes them and the tests emit them
    // by hand to reach the notifier.
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);
    void ActivationToken(uint id, const QString &token);
};

// Spins a nested event loop until the task finishes, so D-Bus replies and signals are delivered
// while the test waits.
template <typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Caught inside the coroutine: waitFor does not hand exceptions on.
QCoro::Task<bool> postFails(FreedesktopNotifier &notifier)
{
    // Yields true only when post throws NotifierError; a post that completes normally yields
    // false.
    try {
        co_await notifier.post(DesktopNotification{QStringLiteral("s"), QStringLiteral("b")});
    } catch (const NotifierError &) {
        co_return true;
    }
    co_return false;
}

} // namespace

class FreedesktopNotifierTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeNotificationServer> m_server;
    // Empty between cleanup and init; noServerIsUnavailable relies on calling both to drop the
    // server and bring it back.
    std::optional<QDBusConnection> m_serverBus;

private Q_SLOTS:
    void initTestCase()
    {
        // Without a session bus neither side can connect, so the whole suite is skipped rather
        // than failed.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus (scripts/test provides a private one)");
    }

    void init()
    {
        // The server has its own connection, so its signals reach the notifier through the bus.
        m_serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        // Created before registerObject, which stores the pointer and not a copy of the object.
        m_server = std::make_unique<FakeNotificationServer>();
        QVERIFY(m_serverBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_server.get(),
                                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        // Claims the well-known name the notifier calls; the registration fails if another owner
        // already holds it.
        QVERIFY(m_serverBus->registerService(FreedesktopNotifier::service));
    }

    void cleanup()
    {
        // The name is released first, then the object is unregistered before the server is
        // destroyed, so the connection keeps no pointer to a freed object.
        m_serverBus->unregisterService(FreedesktopNotifier::service);
        m_serverBus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_server.reset();
        // The name must match the one given to connectToBus in init.
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        m_serverBus.reset();
    }

    void postsWithTheDesktopArguments()
    {
        FreedesktopNotifier notifier;
        QVERIFY(run(notifier.isAvailable()));
        // The body's <b> and & test escaping, while the summary's middle dot and accents test that
        // text passes through unchanged.
        run(notifier.post(DesktopNotification{QStringLiteral("Zorvik · kurzové upozornění"),
                                              QStringLiteral("1 EUR = 24,315 Kč · <b>&")}));
        QCOMPARE(m_server->calls.size(), 1);
        const FakeNotificationServer::Call &call = m_server->calls.first();
        QCOMPARE(call.app, QStringLiteral("Zorvik"));
        QCOMPARE(call.replaces, 0u);
        QCOMPARE(call.icon, QStringLiteral("cz.brennholt.zorvik"));
        QCOMPARE(call.summary, QStringLiteral("Zorvik · kurzové upozornění"));
        // Only the body comes out escaped as entities; the summary above is compared unchanged.
        QCOMPARE(call.body, QStringLiteral("1 EUR = 24,315 Kč · &lt;b&gt;&amp;"));
        QCOMPARE(call.actions, (QStringList{"default", "Otevřít"}));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("cz.brennholt.zorvik"));
        QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
        // A timeout of 0 asks the server never to expire the notification.
        QCOMPARE(call.timeout, 0);
    }

    void opensOnlyItsOwnNotifications()
    {
        FreedesktopNotifier notifier;
        QSignalSpy opened(&notifier, &Notifier::opened);
        run(notifier.post(DesktopNotification{QStringLiteral("s"), QStringLiteral("b")}));
        // Equals the id that Notify returned for this post.
        const uint ours = m_server->nextId;
        // A foreign id and a non-default action key come before the real click; only the last of
        // the three may count.
        Q_EMIT m_server->ActionInvoked(ours + 100, QStringLiteral("default"));
        Q_EMIT m_server->ActionInvoked(ours, QStringLiteral("other"));
        Q_EMIT m_server->ActionInvoked(ours, QStringLiteral("default"));
        QTRY_COMPARE(opened.count(), 1);
        // After its close signal the id is forgotten, so a later click on it must not open
        // anything.
        Q_EMIT m_server->NotificationClosed(ours, 2);
        Q_EMIT m_server->ActionInvoked(ours, QStringLiteral("default"));
        // QTRY would succeed at once when checking for an absence, so the test waits a fixed time
        // and then checks that nothing arrived.
        QTest::qWait(100);
        QCOMPARE(opened.count(), 1);
    }

    // The token the server sends before the action lets the window come forward.
    void takesTheActivationTokenOfItsOwnNotifications()
    {
        // Cleared first so the later check can only pass through the token carried by the signal.
        qunsetenv("XDG_ACTIVATION_TOKEN");
        FreedesktopNotifier notifier;
        QSignalSpy opened(&notifier, &Notifier::opened);
        run(notifier.post(DesktopNotification{QStringLiteral("s"), QStringLiteral("b")}));
        const uint ours = m_server->nextId;
        Q_EMIT m_server->ActivationToken(ours, QStringLiteral("token-of-the-click"));
        Q_EMIT m_server->ActivationToken(ours + 100, QStringLiteral("someone-else"));
        Q_EMIT m_server->ActionInvoked(ours, QStringLiteral("default"));
        QTRY_COMPARE(opened.count(), 1);
        // The token of the notification's own id is set before opened fires; the foreign token did
        // not overwrite it.
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-of-the-click"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
        // Both variables are cleared so that no later test in the process inherits them.
        qunsetenv("DESKTOP_STARTUP_ID");
    }

    void serverErrorFailsThePost()
    {
        FreedesktopNotifier notifier;
        // Set after the notifier is built, so only the post meets the error reply.
        m_server->refuse = true;
        QVERIFY(run(postFails(notifier)));
    }

    void noServerIsUnavailable()
    {
        // Dropping the server's name leaves nobody to answer; init restores it because the
        // framework still calls cleanup after this test.
        cleanup();
        FreedesktopNotifier notifier;
        QVERIFY(!run(notifier.isAvailable()));
        QVERIFY(run(postFails(notifier)));
        init();
    }
};

// Needs a QCoreApplication event loop for D-Bus delivery, but no GUI.
QTEST_GUILESS_MAIN(FreedesktopNotifierTest)
#include "tst_freedesktop_notifier.moc"
