/*
 * Checks abortOnCancel and ReplyFinished against a LocalServer on the loopback, fetched through a
 * LocalManager that ignores any proxy. abortOnCancel ties a reply to a cancellation token:
 * cancelling before or during the request aborts it with OperationCanceledError, cancelling after
 * it ended changes nothing, and deleting the reply ends the watch. Awaiting ReplyFinished yields
 * whether the reply still exists. The tests pin down that the wait goes on only after the finished
 * listeners, from a posted event, and yields false once the reply is deleted.
 */
#include <QCoroTask>
#include <QTest>

#include "platform/abort_on_cancel.h"
#include "platform/reply_finished.h"
#include "support/loop_pass.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <optional>

using namespace zorvik;

namespace {

// Accepts connections on the loopback; answers each request only when told to.
class LocalServer : public QTcpServer {
public:
    // With answer false the server reads each request and never replies, so a reply stays pending
    // until it is aborted.
    explicit LocalServer(bool answer) : m_answer(answer)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A reply goes out only once a request's blank line has been read; Connection:
                    // close ends the body after the two bytes.
                    if (m_answer && socket->readAll().contains("\r\n\r\n"))
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                });
            }
        });
        // Listens on a port the system picks; url reads it back through serverPort.
        QVERIFY(listen(QHostAddress::LocalHost));
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/statement").arg(serverPort())); }

private:
    bool m_answer;
};

// The requests stay on the loopback whatever proxy the environment names.
struct LocalManager : QNetworkAccessManager {
    LocalManager() { setProxy(QNetworkProxy::NoProxy); }
};

// Converts the wait into the reply's error, with UnknownNetworkError meaning the reply was deleted
// before the wait went on.
QCoro::Task<QNetworkReply::NetworkError> finished(QNetworkReply *reply)
{
    const bool stayed = co_await ReplyFinished(reply);
    if (!stayed)
        co_return QNetworkReply::UnknownNetworkError;
    co_return reply->error();
}

// Holds whether the reply was still there when the wait went on.
QCoro::Task<> noteTheEnd(QNetworkReply *reply, std::optional<bool> &stayed)
{
    // Set only when the wait resumes, so an empty optional shows it has not gone on yet.
    stayed = co_await ReplyFinished(reply);
}

} // namespace

class AbortOnCancelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cancellingAbortsAPendingReply()
    {
        LocalServer server(false);
        LocalManager manager;
        CancellationSource source;
        // Declared after the manager, so the reply is deleted first.
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(server.url())));
        abortOnCancel(reply.get(), source.token());
        // Cancels 50 ms in, while waitFor spins the event loop and the server keeps the request
        // open.
        QTimer::singleShot(50, [&] { source.cancel(); });
        QCOMPARE(QCoro::waitFor(finished(reply.get())), QNetworkReply::OperationCanceledError);
    }

    void alreadyCancelledTokenAbortsAtOnce()
    {
        LocalServer server(false);
        LocalManager manager;
        CancellationSource source;
        // Cancelled before the request exists: abortOnCancel aborts at once, with no loop pass
        // between.
        source.cancel();
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(server.url())));
        abortOnCancel(reply.get(), source.token());
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    }

    // The wait goes on after everything that hears the reply's end, from a posted event.
    void aWaitGoesOnAfterTheFinishedSignal()
    {
        LocalServer server(true);
        LocalManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(server.url())));
        std::optional<bool> stayed;
        // The wait starts before the listener connects, yet must resume after it.
        QCoro::Task<> waiting = noteTheEnd(reply.get(), stayed);
        bool heard = false;
        bool wentOnFirst = false;
        connect(reply.get(), &QNetworkReply::finished, this, [&] {
            wentOnFirst = stayed.has_value();
            heard = true;
        });
        QTRY_VERIFY(heard);
        QVERIFY(!wentOnFirst);
        // One pass delivers the posted event that resumes the wait.
        runOneLoopPass();
        QCOMPARE(stayed, std::optional(true));
        QVERIFY(waiting.isReady());
    }

    void aDeletedReplyEndsTheWaitAsGone_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("deleted unfinished") << false;
        // Deleted by a listener of its end, before the wait could go on.
        QTest::newRow("deleted once finished") << true;
    }
    void aDeletedReplyEndsTheWaitAsGone()
    {
        QFETCH(bool, answered);
        LocalServer server(answered);
        auto manager = std::make_unique<LocalManager>();
        QNetworkReply *reply = manager->get(QNetworkRequest(server.url()));
        // Queued, and connected before the wait starts: it runs before the wait goes on.
        connect(reply, &QNetworkReply::finished, this, [&] { manager.reset(); }, Qt::QueuedConnection);
        std::optional<bool> stayed;
        QCoro::Task<> waiting = noteTheEnd(reply, stayed);
        if (answered) {
            QTRY_VERIFY(!manager);
        } else {
            // Deletes the unfinished reply straight away. stayed still being empty shows the wait
            // does not resume inside the destructor.
            manager.reset();
            QVERIFY(!stayed); // not inside the destructor
        }
        runOneLoopPass();
        QCOMPARE(stayed, std::optional(false));
        QVERIFY(waiting.isReady());
    }

    void cancelAfterTheReplyEndedChangesNothing()
    {
        LocalServer server(true);
        LocalManager manager;
        CancellationSource source;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(server.url())));
        abortOnCancel(reply.get(), source.token());
        QCOMPARE(QCoro::waitFor(finished(reply.get())), QNetworkReply::NoError);
        // Cancelling after the end leaves the error and the body as they were.
        source.cancel();
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("ok"));
        // The watch ends with the reply: cancelling later must not reach a deleted one.
        CancellationSource second;
        QNetworkReply *deleted = manager.get(QNetworkRequest(server.url()));
        abortOnCancel(deleted, second.token());
        // Deleted while still watched; the cancel that follows must not reach it.
        delete deleted;
        second.cancel();
    }
};

QTEST_GUILESS_MAIN(AbortOnCancelTest)
#include "tst_abort_on_cancel.moc"
