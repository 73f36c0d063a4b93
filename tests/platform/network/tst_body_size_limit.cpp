/*
 * Checks BodySizeLimit against FloodingServer, a raw-socket server on its own thread that writes a
 * given head and then either a fixed body or endless 64 KiB chunks. fetch runs one GET through a
 * proxy-free manager with the limit attached, spins an event loop until the reply finishes, and
 * collects takeBody, exceeded and the error. One test measures the process's memory against what
 * the server sent. The data-driven one checks that bodies at or below the limit arrive whole, with
 * or without Content-Length, and that one byte over is refused with an empty body.
 */
#include <QTest>

#include "platform/body_size_limit.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace zorvik;

namespace {

// A hostile server on its own thread, so it sends as fast as the loopback carries
// and never waits for the client's event loop: it answers every request with the
// given head and then body bytes until the client goes away (or a fixed body).
class FloodingServer {
public:
    // Binds to the loopback with port zero so the kernel picks one, and getsockname reads it back.
    // Any failure here ends the test run.
    explicit FloodingServer(QByteArray head, std::optional<QByteArray> body = std::nullopt)
        : m_head(std::move(head)), m_body(std::move(body))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("flooding server cannot listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // m_stop ends the send and accept loops within one 50 ms poll, and the thread is joined before
    // the listener it polls is closed.
    ~FloodingServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/file.txt").arg(m_port)); }
    qint64 written() const { return m_written; }

private:
    void run()
    {
        // The 50 ms poll timeout makes the loop look at m_stop regularly.
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            serve(client);
            ::close(client);
        }
    }
    // Reads until the request's blank line; a client that goes away first gets nothing. Then it
    // sends the head, followed by the fixed body or by chunks until sending fails or the server
    // stops.
    void serve(int client)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            request.append(buffer, n);
        }
        if (!sendAll(client, m_head))
            return;
        if (m_body) {
            sendAll(client, *m_body);
            return;
        }
        const QByteArray chunk(64 * 1024, 'x');
        while (!m_stop && sendAll(client, chunk))
            m_written += chunk.size();
    }
    // True only when everything was sent. MSG_NOSIGNAL turns a closed peer into a failed send
    // instead of SIGPIPE ending the test.
    bool sendAll(int client, const QByteArray &data)
    {
        qsizetype sent = 0;
        while (sent < data.size() && !m_stop) {
            pollfd ready{client, POLLOUT, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t n = ::send(client, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return sent == data.size();
    }

    QByteArray m_head;
    std::optional<QByteArray> m_body;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
    std::thread m_thread;
};

struct Outcome {
    bool exceeded = false;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// `busyMs`: how long the main thread is kept from its event loop once the body has
// begun, as a busy interface would; Qt's network thread must not take the body
// meanwhile.
Outcome fetch(const QUrl &url, qint64 maxBytes, int busyMs = 0)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    BodySizeLimit limit(reply.get(), maxBytes);
    if (busyMs > 0) {
        QObject::connect(
            reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [busyMs] { QThread::msleep(busyMs); },
            Qt::SingleShotConnection);
    }
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Only a bound for a broken build: a passing run ends long before.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The reply may already be finished here, and exec would then wait out the whole 60 s bound.
    if (!reply->isFinished())
        loop.exec();
    Outcome outcome;
    outcome.body = limit.takeBody();
    outcome.exceeded = limit.exceeded();
    outcome.error = reply->error();
    return outcome;
}

// The current resident set: statm's second field counts pages, multiplied by the page size. Gives
// 0 when the file cannot be read.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// ru_maxrss is the peak over the whole process in kilobytes, hence the factor of 1024.
qint64 peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Without Content-Length and with Connection: close, the body ends only when the connection
// closes, so the flood never ends on its own.
const QByteArray endlessHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";

} // namespace

class BodySizeLimitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An endless answer is cut near the limit: what the process holds meanwhile stays
    // far below what the server manages to send before the cut.
    void anEndlessBodyIsCutWithoutFillingMemory()
    {
        // A 2 MiB limit, with the main thread kept busy for 400 ms.
        constexpr qint64 cap = 2 * 1024 * 1024;
        FloodingServer server(endlessHead);
        const qint64 before = residentBytes();
        const Outcome outcome = fetch(server.url(), cap, 400);
        QVERIFY(outcome.exceeded);
        QVERIFY(outcome.body.isEmpty());
        const qint64 peak = peakResidentBytes();
        // The peak may exceed the start by the limit plus 64 MiB at most. Starting from 30 MiB,
        // that means under 96 MiB.
        QVERIFY2(peak < before + cap + 64 * 1024 * 1024,
                 qPrintable(QStringLiteral("peak %1 MiB above the start, server wrote %2 MiB")
                                .arg((peak - before) >> 20)
                                .arg(server.written() >> 20)));
    }

    void bodiesAreTakenWholeUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("exceeded");
        QTest::newRow("small, announced") << qint64(10) << true << qint64(100) << false;
        QTest::newRow("large, announced") << qint64(3 << 20) << true << qint64(4 << 20) << false;
        QTest::newRow("large, till the close") << qint64(3 << 20) << false << qint64(4 << 20) << false;
        QTest::newRow("exactly the limit") << qint64(1 << 20) << false << qint64(1 << 20) << false;
        // 1 MiB + 1 against a 1 MiB limit is exceeded; the row before, at exactly 1 MiB, is not.
        QTest::newRow("one byte over, announced") << qint64((1 << 20) + 1) << true << qint64(1 << 20) << true;
        QTest::newRow("one byte over, till the close") << qint64((1 << 20) + 1) << false << qint64(1 << 20) << true;
        QTest::newRow("empty") << qint64(0) << true << qint64(100) << false;
    }
    void bodiesAreTakenWholeUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(qint64, cap);
        QFETCH(bool, exceeded);
        QByteArray body(size, 'a');
        // A digit on every 4093rd byte makes a shifted or shortened body fail the comparison.
        for (qint64 i = 0; i < size; i += 4093)
            body[i] = char('0' + i % 10);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (announced)
            head += "Content-Length: " + QByteArray::number(size) + "\r\n";
        // Ends the head with its blank line. The server closes after the fixed body, which is what
        // ends the bodies that carry no length.
        FloodingServer server(head + "\r\n", body);
        const Outcome outcome = fetch(server.url(), cap);
        QCOMPARE(outcome.exceeded, exceeded);
        if (exceeded) {
            // Once exceeded, nothing partial is handed out.
            QVERIFY(outcome.body.isEmpty());
        } else {
            QCOMPARE(outcome.error, QNetworkReply::NoError);
            QVERIFY(outcome.body == body);
        }
    }
};

QTEST_GUILESS_MAIN(BodySizeLimitTest)
#include "tst_body_size_limit.moc"
