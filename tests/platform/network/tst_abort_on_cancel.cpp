#include <QCoroTask>
#include <QTest>

#include "platform/abort_on_cancel.h"
#include "platform/reply_finished.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

using namespace zorvik;

namespace {

// Accepts connections on the loopback; answers each request only when told to.
class LocalServer : public QTcpServer {
public:
    explicit LocalServer(bool answer) : m_answer(answer)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (m_answer && socket->readAll().contains("\r\n\r\n"))
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                });
            }
        });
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

QCoro::Task<QNetworkReply::NetworkError> finished(QNetworkReply *reply)
{
    co_await ReplyFinished(reply);
    co_return reply->error();
}

QCoro::Task<> noteTheEnd(QNetworkReply *reply, bool &ended)
{
    co_await ReplyFinished(reply);
    ended = true;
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
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(server.url())));
        abortOnCancel(reply.get(), source.token());
        QTimer::singleShot(50, [&] { source.cancel(); });
        QCOMPARE(QCoro::waitFor(finished(reply.get())), QNetworkReply::OperationCanceledError);
    }

    void alreadyCancelledTokenAbortsAtOnce()
    {
        LocalServer server(false);
        LocalManager manager;
        CancellationSource source;
        source.cancel();
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(server.url())));
        abortOnCancel(reply.get(), source.token());
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    }

    // The wait goes on inside the reply's finished signal, before whatever else hears it:
    // nothing can delete the session, and the reply with it, in between; and a reply
    // deleted unfinished wakes nothing.
    void aWaitGoesOnInsideTheFinishedSignal()
    {
        LocalServer server(true);
        auto manager = std::make_unique<LocalManager>();
        QNetworkReply *reply = manager->get(QNetworkRequest(server.url()));
        bool ended = false;
        QCoro::Task<> waiting = noteTheEnd(reply, ended);
        bool endedFirst = false;
        bool heard = false;
        connect(reply, &QNetworkReply::finished, this, [&] {
            endedFirst = ended;
            heard = true;
        });
        QTRY_VERIFY(heard);
        QVERIFY(endedFirst);
        manager.reset();
        QCoreApplication::sendPostedEvents();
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
        source.cancel();
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("ok"));
        // The watch ends with the reply: cancelling later must not reach a deleted one.
        CancellationSource second;
        QNetworkReply *deleted = manager.get(QNetworkRequest(server.url()));
        abortOnCancel(deleted, second.token());
        delete deleted;
        second.cancel();
    }
};

QTEST_GUILESS_MAIN(AbortOnCancelTest)
#include "tst_abort_on_cancel.moc"
