/*
 * Checks the single-instance channel: the first SingleInstance claiming a temporary folder becomes
 * Primary, and each later one forwards its InstanceMessage there and returns Forwarded, which the
 * primary reports through messageReceived. Raw bytes written to socketPath show that oversized,
 * malformed or stalled input is dropped and the channel keeps working. Encoding and decoding are
 * checked directly, both round trips and refusals. Action messages go through
 * SingleInstance::request on a Caller thread, so the test thread's event loop, spun by the QTRY
 * macros, lets the primary run its action handler and send back the answer.
 */
#include "platform/single_instance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace zorvik;

// Lets InstanceMessage values live in a QVariant, which is how QSignalSpy records them and how
// QFETCH reads data rows.
Q_DECLARE_METATYPE(zorvik::InstanceMessage)
Q_DECLARE_METATYPE(std::optional<zorvik::InstanceMessage>)

namespace {

// A caller's request runs on its own thread: it blocks while this thread's event loop
// lets the instance answer.
struct Caller {
    // Atomic because it is set on the caller thread while QTRY_VERIFY polls it on the test thread.
    std::atomic<bool> done = false;
    // Written only by the caller thread, before done is set, so it is read only once done is seen
    // true.
    std::optional<InstanceReply> reply;
    std::thread thread;

    // start is handed on to request unchanged. The default returns false, and only
    // withoutAnInstanceTheCallerStartsOne supplies one that returns true.
    Caller(const QString &folder, const InstanceMessage &message, int timeout,
           std::function<bool()> start = [] { return false; })
        : thread([this, folder, message, timeout, start] {
              reply = SingleInstance::request(folder, message, timeout, start);
              done = true;
          })
    {
    }
    // The thread captures this, so it must end before the Caller does. Joining before the request
    // has finished would block the event loop the instance answers on, which is why every test
    // waits on done first.
    ~Caller() { thread.join(); }
};

// Every action message carries the fixed token "token-2", which anActionIsAnsweredOnItsConnection
// checks arrives unchanged.
InstanceMessage actionMessage(InstanceAction action)
{
    InstanceMessage message;
    message.activationToken = "token-2";
    message.action = std::move(action);
    return message;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runtime registration so the spies can record messageReceived arguments of this type.
    void initTestCase() { qRegisterMetaType<InstanceMessage>(); }

    void aSecondLaunchForwardsItsLinkAndToken()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        // An empty message is a bare launch. The first claim in a folder finds nobody listening
        // and becomes Primary.
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        SingleInstance second(folder.path());
        const InstanceMessage message{QStringLiteral("zorvik://prehled"), QByteArray("token-1")};
        // The claim returns as soon as the message is sent, while the primary hears it later from
        // its own event loop, hence the QTRY wait that follows.
        QCOMPARE(second.claim(message), SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 1);
        // The first argument of the first recorded emission.
        const auto got = received.first().first().value<InstanceMessage>();
        QCOMPARE(got.link, message.link);
        QCOMPARE(got.activationToken, QByteArray("token-1"));

        // Without a link: only the window comes forward.
        QCOMPARE(SingleInstance(folder.path()).claim({}), SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 2);
        QVERIFY(!received.last().first().value<InstanceMessage>().link);
    }

    // A plain file left at socketPath stands where a crashed primary's socket would be. The new
    // first must still become Primary, and the forward after it proves the replaced socket accepts
    // connections. probe is used only to learn the path.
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
        // A link with an empty token.
        QCOMPARE(SingleInstance(folder.path()).claim({QStringLiteral("zorvik:x"), {}}),
                 SingleInstance::Role::Forwarded);
        QTRY_COMPARE(received.size(), 1);
    }

    // disconnect true means the sender closes right after writing. False means it stays connected,
    // so only the instance's read timeout can end the connection.
    void badMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("disconnect");
        // Ten bytes over the limit, with no structure at all.
        QTest::newRow("oversized") << QByteArray(SingleInstance::maxMessageSize + 10, 'x') << true;
        // Well-formed JSON whose token alone is maxMessageSize characters: the size limit holds
        // whatever the content.
        QTest::newRow("oversized valid json")
            << QByteArray("{\"token\":\"" + QByteArray(SingleInstance::maxMessageSize, 'a') + "\"}") << true;
        QTest::newRow("not json") << QByteArray("zorvik://prehled") << true;
        QTest::newRow("array") << QByteArray("[1]") << true;
        // Only links in the zorvik scheme pass; this one comes from elsewhere.
        QTest::newRow("foreign link") << QByteArray("{\"link\":\"https://example.com\"}") << true;
        QTest::newRow("token not text") << QByteArray("{\"token\":5}") << true;
        // Valid JSON with no closing newline, so the message never ends and the instance must give
        // up on it.
        QTest::newRow("never finishes") << QByteArray("{\"link\":\"zorvik:x\"}") << false;
    }

    void badMessagesAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, disconnect);
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        // A 100 ms read timeout keeps the stalled row short.
        first.setReadTimeout(100);
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        {
            // Written as a later launch would, but raw.
            QLocalSocket sender;
            sender.connectToServer(first.socketPath());
            QVERIFY(sender.waitForConnected(1000));
            sender.write(bytes);
            QVERIFY(sender.waitForBytesWritten(1000));
            if (disconnect)
                sender.disconnectFromServer();
            else // A stalled sender stays connected until the instance has cut it off.
                QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
        }
        // The channel still works afterwards: the bare launch after it arrives, and once
        // every connection the instance took is done with, it is the only thing that did.
        QCOMPARE(SingleInstance(folder.path()).claim({}), SingleInstance::Role::Forwarded);
        // First wait for the bare launch to arrive, then for every socket the instance holds to go
        // away. Recounting afterwards proves that nothing from the bad connection was delivered
        // late.
        QTRY_COMPARE(received.size(), 1);
        QTRY_VERIFY(first.findChildren<QLocalSocket *>().isEmpty());
        QCOMPARE(received.size(), 1);
        QVERIFY(!received.first().first().value<InstanceMessage>().link);
    }

    // The rows cover absent against empty values, and raw whitespace, quotes and line breaks that
    // must survive untouched.
    void messagesTravelAsOneLine_data()
    {
        QTest::addColumn<InstanceMessage>("message");
        QTest::newRow("bare") << InstanceMessage{};
        QTest::newRow("link") << InstanceMessage{QStringLiteral("zorvik://taxes"), "t"};
        QTest::newRow("qr action without values")
            << actionMessage({InstanceAction::Kind::OpenQRTemplate, std::nullopt, std::nullopt, {}});
        // Absent is not empty: both must arrive as they were typed.
        QTest::newRow("qr action with empty values")
            << actionMessage({InstanceAction::Kind::OpenQRTemplate, QString(), QString(), {}});
        // The tab, quote and line break inside the name must be escaped, or the encoded message
        // would span several lines.
        QTest::newRow("qr action raw values")
            << actionMessage({InstanceAction::Kind::OpenQRTemplate, QStringLiteral(" Nájem\t\"\n"),
                              QStringLiteral(" 12,5"), {}});
        QTest::newRow("vs action")
            << actionMessage({InstanceAction::Kind::OpenMovementsVS, std::nullopt, std::nullopt,
                              QStringLiteral(" 0012 ")});
    }

    // encode must end in exactly one '\n', and decode must rebuild every field from the line
    // without it.
    void messagesTravelAsOneLine()
    {
        QFETCH(InstanceMessage, message);
        const QByteArray encoded = message.encode();
        QVERIFY(encoded.endsWith('\n'));
        QCOMPARE(encoded.count('\n'), 1);
        // chopped(1) drops the newline, as a reader splitting on lines would.
        const std::optional<InstanceMessage> decoded = InstanceMessage::decode(encoded.chopped(1));
        QVERIFY(decoded);
        QCOMPARE(decoded->link, message.link);
        QCOMPARE(decoded->activationToken, message.activationToken);
        QVERIFY(decoded->action == message.action);
    }

    // Every row is valid JSON that decode must still refuse: an unknown action name, the wrong
    // value types (null counts as not text), or open-movements-vs with no vs.
    void malformedActionsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unknown action") << QByteArray(R"({"action":"delete-all"})");
        QTest::newRow("action not text") << QByteArray(R"({"action":1})");
        QTest::newRow("vs missing") << QByteArray(R"({"action":"open-movements-vs"})");
        QTest::newRow("vs not text") << QByteArray(R"({"action":"open-movements-vs","vs":12})");
        QTest::newRow("name not text") << QByteArray(R"({"action":"open-qr-template","name":null})");
        QTest::newRow("amount not text") << QByteArray(R"({"action":"open-qr-template","amount":12.5})");
    }

    void malformedActionsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!InstanceMessage::decode(bytes));
    }

    // The handler's reply travels back to the caller on the same connection, and the action never
    // reaches messageReceived.
    void anActionIsAnsweredOnItsConnection()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QList<InstanceMessage> handled;
        first.setActionHandler([&handled](const InstanceMessage &message) {
            handled.append(message);
            return InstanceReply{true, QStringLiteral("Hotovo ✓")};
        });
        const InstanceMessage message =
            actionMessage({InstanceAction::Kind::OpenQRTemplate, QString(), std::nullopt, {}});
        // Five-second timeout; the default start callback starts nothing.
        Caller caller(folder.path(), message, 5000);
        QTRY_VERIFY(caller.done);
        QCOMPARE(caller.reply, std::optional(InstanceReply{true, QStringLiteral("Hotovo ✓")}));
        QCOMPARE(handled.size(), 1);
        QVERIFY(handled.first().action == message.action);
        QCOMPARE(handled.first().activationToken, QByteArray("token-2"));
        QCOMPARE(received.size(), 0); // an action is not a bare launch
    }

    // The channel's limit counts six bytes for every character of a value or the token.
    void noCharacterIsWrittenLongerThanSixBytes()
    {
        // The encoded size of a QR action whose only value is the given name.
        const auto size = [](const QString &name) {
            return actionMessage({InstanceAction::Kind::OpenQRTemplate, name, std::nullopt, {}}).encode().size();
        };
        const qsizetype empty = size(QString());
        // Every UTF-16 code unit, lone surrogates included.
        for (int unit = 0; unit <= 0xFFFF; ++unit) {
            const qsizetype written = size(QString(QChar(char16_t(unit)))) - empty;
            if (written > 6)
                QFAIL(qPrintable(QStringLiteral("U+%1 takes %2 bytes").arg(unit, 4, 16, QLatin1Char('0')).arg(written)));
        }
    }

    // The longest values of an action, of the characters that grow most when written, with
    // the longest token: one message the instance takes whole.
    void theLongestActionReachesTheInstance_data()
    {
        QTest::addColumn<int>("tokenLength");
        QTest::addColumn<bool>("tokenKept");
        QTest::newRow("token at its limit") << int(InstanceMessage::maxTokenLength) << true;
        QTest::newRow("a longer token is left out") << int(InstanceMessage::maxTokenLength + 1) << false;
    }
    void theLongestActionReachesTheInstance()
    {
        QFETCH(int, tokenLength);
        QFETCH(bool, tokenKept);
        // maxValueLength copies of U+0001, a control character that must be escaped, fill both the
        // name and the amount.
        const QString worst(InstanceMessage::maxValueLength, QChar(1));
        InstanceMessage message = actionMessage({InstanceAction::Kind::OpenQRTemplate, worst, worst, {}});
        // The token is made of 0x01 bytes as well. At maxTokenLength it is kept; one byte more and
        // it is left out.
        message.activationToken = QByteArray(tokenLength, '\x01');
        // Even this worst case stays within maxMessageSize.
        QVERIFY(message.encode().size() <= SingleInstance::maxMessageSize);

        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        QList<InstanceMessage> handled;
        first.setActionHandler([&handled](const InstanceMessage &received) {
            handled.append(received);
            return InstanceReply{false, QStringLiteral("Ne.")};
        });
        Caller caller(folder.path(), message, 5000);
        QTRY_VERIFY(caller.done);
        QCOMPARE(caller.reply, std::optional(InstanceReply{false, QStringLiteral("Ne.")}));
        QCOMPARE(handled.size(), 1);
        QVERIFY(handled.first().action == message.action);
        // The action is handled either way. An over-long token only arrives empty.
        QCOMPARE(handled.first().activationToken, tokenKept ? message.activationToken : QByteArray());
    }

    // Read as it is written: a message read back is encoded the same.
    void aLongTokenIsLeftOutWhenRead_data()
    {
        QTest::addColumn<int>("tokenLength");
        QTest::addColumn<bool>("kept");
        QTest::newRow("at the limit") << int(InstanceMessage::maxTokenLength) << true;
        QTest::newRow("one over") << int(InstanceMessage::maxTokenLength + 1) << false;
    }
    // Decode drops an over-long token rather than refusing the message, and encoding the result
    // must keep that same token.
    void aLongTokenIsLeftOutWhenRead()
    {
        QFETCH(int, tokenLength);
        QFETCH(bool, kept);
        const QByteArray token(tokenLength, 't');
        const std::optional<InstanceMessage> read = InstanceMessage::decode("{\"token\":\"" + token + "\"}");
        QVERIFY(read);
        QCOMPARE(read->activationToken, kept ? token : QByteArray());
        QCOMPARE(InstanceMessage::decode(read->encode().chopped(1))->activationToken, read->activationToken);
    }

    // A primary with no action handler: request comes back with no reply rather than a failed one.
    void anInstanceThatCannotAnswerGivesNoReply()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QCOMPARE(first.claim({}), SingleInstance::Role::Primary);
        // No handler: the connection is dropped unanswered.
        Caller caller(folder.path(), actionMessage({InstanceAction::Kind::OpenMovementsVS, {}, {}, "1"}), 5000);
        QTRY_VERIFY(caller.done);
        QCOMPARE(caller.reply, std::nullopt);
    }

    // first exists but has not claimed yet, so request finds nobody, calls start once and keeps
    // waiting until the claimed instance answers. That is why these timeouts run longer than the
    // others.
    void withoutAnInstanceTheCallerStartsOne()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        first.setActionHandler([](const InstanceMessage &) { return InstanceReply{false, QStringLiteral("Ne.")}; });
        std::atomic<int> starts = 0;
        // The "started" instance claims on this thread once asked to.
        Caller caller(folder.path(), actionMessage({InstanceAction::Kind::OpenMovementsVS, {}, {}, "1"}), 15000,
                      [&starts, &first] {
                          ++starts;
                          // Queued, so the claim runs on the test thread, which owns first, and
                          // not on the caller thread that calls start.
                          QMetaObject::invokeMethod(&first, [&first] { first.claim({}); }, Qt::QueuedConnection);
                          return true;
                      });
        QTRY_VERIFY_WITH_TIMEOUT(caller.done, 20000);
        // start ran exactly once, even though the instance only appeared after it returned.
        QCOMPARE(starts.load(), 1);
        QCOMPARE(caller.reply, std::optional(InstanceReply{false, QStringLiteral("Ne.")}));
    }
};

// A main without a GUI: the test runs with only the core event loop.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
