#include "platform/single_instance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvik;

Q_DECLARE_METATYPE(zorvik::InstanceMessage)

namespace {

// Writes raw bytes to the running instance as a later launch would.
void sendRaw(const QString &path, const QByteArray &bytes, bool disconnect = true)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    QVERIFY(socket.waitForConnected(1000));
    socket.write(bytes);
    QVERIFY(socket.waitForBytesWritten(1000));
    if (disconnect)
        socket.disconnectFromServer();
    else
        QTest::qWait(200);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<InstanceMessage>(); }

    void aSecondLaunchForwardsItsLinkAndToken()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        SingleInstance second(folder.path());
        const InstanceMessage message{QStringLiteral("zorvik://prehled"), QByteArray("token-1")};
        QCOMPARE(second.claim(message), SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 1);
        const auto got = received.first().first().value<InstanceMessage>();
        QCOMPARE(got.link, message.link);
        QCOMPARE(got.activationToken, QByteArray("token-1"));

        // Without a link: only the window comes forward.
        QCOMPARE(SingleInstance(folder.path()).claim({}), SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 2);
        QVERIFY(!received.last().first().value<InstanceMessage>().link);
    }

    void aSocketLeftByACrashIsReplaced()
    {
        QTemporaryDir folder;
        SingleInstance probe(folder.path());
        {
            QFile stale(probe.socketPath());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance first(folder.path());
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QCOMPARE(SingleInstance(folder.path()).claim({QStringLiteral("zorvik:x"), {}}),
                 SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 1);
    }

    void badMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("oversized") << QByteArray(SingleInstance::maxMessageSize + 10, 'x') << true;
        QTest::newRow("oversized valid json")
            << QByteArray("{\"token\":\"" + QByteArray(SingleInstance::maxMessageSize, 'a') + "\"}") << true;
        QTest::newRow("not json") << QByteArray("zorvik://prehled") << true;
        QTest::newRow("array") << QByteArray("[1]") << true;
        QTest::newRow("foreign link") << QByteArray("{\"link\":\"https://example.com\"}") << true;
        QTest::newRow("token not text") << QByteArray("{\"token\":5}") << true;
        QTest::newRow("never finishes") << QByteArray("{\"link\":\"zorvik:x\"}") << false;
    }

    void badMessagesAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, disconnect);
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        first.setReadTimeout(100);
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        sendRaw(first.socketPath(), bytes, disconnect);
        QTest::qWait(300);
        QCOMPARE(received.size(), 0);
        // The channel still works afterwards.
        QCOMPARE(SingleInstance(folder.path()).claim({}), SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
