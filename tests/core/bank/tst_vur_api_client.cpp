#include <QTest>

#include "core/bank/vur_secret.h"
#include "core/bank/vur_api_client.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_dates.h"
#include "core/bank/vur_request_gate.h"
#include "foundation/operation_cancelled.h"
#include "platform/clock.h"
#include "support/fake_vur_bank.h"
#include "support/loop_pass.h"
#include "support/settle.h"
#include "support/worker_hold.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

using namespace zorvik;
using namespace std::chrono_literals;

namespace {

const QString token = QStringLiteral("Tk9").repeated(21) + QStringLiteral("x"); // 64 letters and digits
const Instant clientStart(800000000);

struct Outcome {
    std::optional<VurStatement> statement;
    std::optional<VurAPIError> error;
    bool cancelled = false;
};

// Catches the outcome of the call, then runs `then` as the caller's next step.
QCoro::Task<> capture(QCoro::Task<VurStatement> task, Outcome &outcome, bool &done,
                      std::function<void()> then = {})
{
    try {
        outcome.statement = co_await std::move(task);
    } catch (const VurAPIError &e) {
        outcome.error = e;
    } catch (const OperationCancelled &) {
        outcome.cancelled = true;
    }
    done = true;
    if (then)
        then();
}

// QCoro::waitFor() never returns from a task that throws, so the outcome is caught here.
Outcome outcomeOf(QCoro::Task<VurStatement> task)
{
    Outcome outcome;
    QEventLoop loop;
    bool done = false;
    auto waiting = capture(std::move(task), outcome, done, [&loop] { loop.quit(); });
    if (!done)
        loop.exec();
    return outcome;
}

VurDateRange days(const char *from, const char *to)
{
    return VurDateRange(*VurDates::parse(QString::fromLatin1(from)), *VurDates::parse(QString::fromLatin1(to)));
}

VurTransportLimits quickLimits()
{
    VurTransportLimits limits;
    limits.requestTimeout = 2000ms;
    limits.transferTimeout = 3000ms;
    return limits;
}

// A hostile bank on loopback: answers 200 with a (false) Content-Length or none, then
// either sends body bytes for as long as anyone reads them or goes quiet. Counts the
// body bytes it wrote.
class FloodingServer {
public:
    FloodingServer(std::optional<qint64> contentLength, bool endless)
        : m_contentLength(contentLength), m_endless(endless)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/rest/").arg(m_server.serverPort())); }
    qint64 bodyBytesWritten() const { return m_written; }

private:
    void serve(QTcpSocket *socket)
    {
        // A small send buffer keeps what sits in the kernel out of the count.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            if (socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
            if (m_contentLength)
                head += "Content-Length: " + QByteArray::number(*m_contentLength) + "\r\n";
            socket->write(head + "\r\n{\"accountStatement\":{\"info\":{},\"padding\":\"");
            feed(socket);
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
    }
    void feed(QTcpSocket *socket)
    {
        static const QByteArray chunk(64 * 1024, 'x');
        while (m_endless && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < chunk.size()) {
            socket->write(chunk);
            m_written += chunk.size();
        }
    }

    QTcpServer m_server;
    std::optional<qint64> m_contentLength;
    bool m_endless;
    qint64 m_written = 0;
};

// A fake bank on loopback, a manual clock and a client with its own gate.
struct Harness {
    FakeVurBank bank;
    ManualClock clock{clientStart, 5000};
    VurRequestGate gate{clock};
    std::unique_ptr<VurAPIClient> client;

    explicit Harness(VurTransportLimits limits = quickLimits())
    {
        if (!bank.listen())
            qFatal("fake bank cannot listen");
        client = std::make_unique<VurAPIClient>(gate, bank.baseUrl(), limits);
    }
    Outcome fetch(const VurStatementRequest &request, const QString &withToken = token,
                  CancellationToken cancel = {})
    {
        return outcomeOf(client->fetch(withToken, request, cancel));
    }
    Instant nextAllowed() const { return gate.nextAllowed(VurSecret::fingerprint(token)); }
};

} // namespace

class VurAPIClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void downloadsPeriodsAndLast()
    {
        Harness h;
        const Outcome periods = h.fetch(VurStatementRequest::periods(days("2024-03-01", "2024-03-03")),
                                        QStringLiteral("  ") + token + QStringLiteral("\n"));
        QVERIFY2(periods.statement, periods.error ? qPrintable(periods.error->message()) : "no statement");
        QCOMPARE(periods.statement->account.currency, QStringLiteral("CZK"));
        QVERIFY(periods.statement->hasServerBookmark);
        QVERIFY(!periods.statement->transactions.isEmpty());
        QCOMPARE(periods.statement->transactions.first().date, *VurDates::parse(u"2024-03-01"));
        QCOMPARE(h.bank.requests().size(), 1);
        const FakeVurBank::Request &sent = h.bank.requests().first();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.path, "/v1/rest/periods/" + token.toLatin1() + "/2024-03-01/2024-03-03/transactions.json");
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(h.nextAllowed(), clientStart.addingSeconds(30));

        h.clock.advance(30);
        const Outcome last = h.fetch(VurStatementRequest::last());
        QVERIFY(last.statement);
        QVERIFY(last.statement->hasServerBookmark);
        QCOMPARE(h.bank.requests().last().path, "/v1/rest/last/" + token.toLatin1() + "/transactions.json");
        QCOMPARE(last.statement->account.accountID, periods.statement->account.accountID);
    }

    void statusesBecomeErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<VurAPIError>("expected");
        QTest::newRow("401") << 401 << VurAPIError::invalidToken();
        QTest::newRow("403") << 403 << VurAPIError::invalidToken();
        QTest::newRow("500") << 500 << VurAPIError::invalidToken();
        QTest::newRow("413 range too long") << 413 << VurAPIError::tooManyRecords();
        QTest::newRow("422") << 422 << VurAPIError::historyLocked();
        // Qt reports several of these as network errors; the status still decides.
        QTest::newRow("400") << 400 << VurAPIError::unexpectedHTTP(400);
        QTest::newRow("404") << 404 << VurAPIError::unexpectedHTTP(404);
        QTest::newRow("405") << 405 << VurAPIError::unexpectedHTTP(405);
        QTest::newRow("407") << 407 << VurAPIError::unexpectedHTTP(407);
        QTest::newRow("418") << 418 << VurAPIError::unexpectedHTTP(418);
        QTest::newRow("429") << 429 << VurAPIError::unexpectedHTTP(429);
        QTest::newRow("502") << 502 << VurAPIError::unexpectedHTTP(502);
        QTest::newRow("503") << 503 << VurAPIError::unexpectedHTTP(503);
        QTest::newRow("200 with an empty body") << 200 << VurAPIError::invalidResponse();
        QTest::newRow("204") << 204 << VurAPIError::unexpectedHTTP(204);
        QTest::newRow("301 redirect not followed") << 301 << VurAPIError::unexpectedHTTP(301);
    }
    void statusesBecomeErrors()
    {
        QFETCH(int, status);
        QFETCH(VurAPIError, expected);
        Harness h;
        const auto range = days("2024-01-01", "2024-02-29");
        if (status == 413) {
            h.bank.setMaxRangeDays(31); // the bank's own limit, not a forced answer
        } else if (status == 301) {
            QUrl target = h.bank.baseUrl();
            target.setPath(QStringLiteral("/v1/rest/periods/%1/2024-01-01/2024-01-02/transactions.json").arg(token));
            h.bank.answerRedirect(target, 301);
        } else {
            h.bank.answerStatus(status, status == 200 ? QByteArray() : QByteArray("{\"accountStatement\":{}}"));
        }
        const Outcome outcome = h.fetch(VurStatementRequest::periods(range));
        QVERIFY(!outcome.statement);
        QCOMPARE(outcome.error, expected);
        QCOMPARE(h.bank.requests().size(), 1);
        // The token is free again, the spacing stays.
        QCOMPARE(h.nextAllowed(), clientStart.addingSeconds(30));
    }

    void throttledAnswerExtendsTheGate_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("retryAfter");
        QTest::addColumn<double>("wait");
        QTest::newRow("120") << std::optional(QByteArray("120")) << 120.0;
        QTest::newRow("fraction") << std::optional(QByteArray("90.5")) << 90.5;
        QTest::newRow("5: at least 30") << std::optional(QByteArray("5")) << 30.0;
        QTest::newRow("missing") << std::optional<QByteArray>() << 30.0;
        QTest::newRow("words") << std::optional(QByteArray("soon")) << 30.0;
        QTest::newRow("HTTP date") << std::optional(QByteArray("Wed, 21 Oct 2026 07:28:00 GMT")) << 30.0;
        QTest::newRow("number and unit") << std::optional(QByteArray("120s")) << 30.0;
        QTest::newRow("above a day") << std::optional(QByteArray("999999")) << 86400.0;
    }
    void throttledAnswerExtendsTheGate()
    {
        QFETCH(std::optional<QByteArray>, retryAfter);
        QFETCH(double, wait);
        Harness h;
        h.bank.answerThrottled(retryAfter);
        const Outcome outcome = h.fetch(VurStatementRequest::last());
        QCOMPARE(outcome.error, VurAPIError::throttled(clientStart.addingSeconds(wait)));
        QCOMPARE(h.nextAllowed(), clientStart.addingSeconds(wait));
    }

    void tokenShapedTextIsScrubbed()
    {
        Harness h;
        h.bank.setEchoToken(true);
        const Outcome echoed = h.fetch(VurStatementRequest::periods(days("2024-03-01", "2024-03-01")));
        QVERIFY(echoed.statement);
        const VurTransaction &first = echoed.statement->transactions.first();
        QCOMPARE(first.message, QStringLiteral("Dotaz /v1/rest/last/***TOKEN***/transactions.json"));

        // Any other run of 64 letters or digits goes too: a run of 130 keeps its last two.
        const QString run = QStringLiteral("Q").repeated(130);
        QByteArray body = h.bank.statementJson(token, QDate(2024, 3, 1), QDate(2024, 3, 1), 7);
        body.replace("Bytové družstvo Vltava", run.toUtf8());
        h.bank.answerBody(body);
        h.clock.advance(30);
        const Outcome other = h.fetch(VurStatementRequest::periods(days("2024-03-01", "2024-03-01")));
        QVERIFY(other.statement);
        QCOMPARE(other.statement->transactions.first().counterpart, QStringLiteral("***TOKEN******TOKEN***QQ"));
    }

    void unreadableBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not UTF-8") << QByteArray("{\"accountStatement\":\xff}");
        QTest::newRow("not JSON") << QByteArray("<html>Vur</html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no movements key shape") << QByteArray("{\"accountStatement\":{\"info\":{}}}");
    }
    void unreadableBodies()
    {
        QFETCH(QByteArray, body);
        Harness h;
        h.bank.answerBody(body);
        QCOMPARE(h.fetch(VurStatementRequest::last()).error, VurAPIError::invalidResponse());
    }

    void largeBodiesDecodeOnAWorker()
    {
        VurTransportLimits limits = quickLimits();
        limits.offThreadDecodeBytes = 1024;
        Harness h(limits);
        h.bank.setEchoToken(true);
        const auto range = days("2024-01-01", "2024-03-31");
        const Outcome outcome = h.fetch(VurStatementRequest::periods(range));
        QVERIFY(outcome.statement);
        QVERIFY(outcome.statement->transactions.size() > 20);
        QCOMPARE(outcome.statement->transactions.first().message,
                 QStringLiteral("Dotaz /v1/rest/last/***TOKEN***/transactions.json"));
        QCOMPARE(outcome.statement->transactions.last().date, *VurDates::parse(u"2024-03-31"));
    }

    // Ends as the bank's "too many records" so that the period is split, and stops
    // taking bytes near the cap instead of holding whatever the server sends.
    void oversizedBodiesAreCut_data()
    {
        QTest::addColumn<qint64>("contentLength"); // -1: none announced
        QTest::newRow("endless body") << qint64(-1);
        QTest::newRow("oversized Content-Length") << (qint64(1) << 40);
    }
    void oversizedBodiesAreCut()
    {
        QFETCH(qint64, contentLength);
        constexpr qint64 cap = 4 * 1024 * 1024;
        // An announced size is enough to refuse: that server sends nothing after it.
        FloodingServer server(contentLength < 0 ? std::nullopt : std::optional<qint64>(contentLength),
                              contentLength < 0);
        QVERIFY(server.listen());
        VurTransportLimits limits;
        limits.maxBodyBytes = cap;
        limits.transferTimeout = 20s; // far longer than the cut may take
        Harness h(limits);
        h.client = std::make_unique<VurAPIClient>(h.gate, server.baseUrl(), limits);

        QCOMPARE(h.fetch(VurStatementRequest::last()).error, VurAPIError::tooManyRecords());
        const qint64 written = server.bodyBytesWritten();
        // The cap plus what the loopback socket buffers and the reply's own buffer hold
        // between the two ends (about 25 MiB on an idle machine); unbounded, it would be
        // gigabytes before the time-out.
        QVERIFY2(written < cap + 64 * 1024 * 1024, qPrintable(QString::number(written)));
        // Not left in flight: the token may ask again once the spacing is over.
        h.clock.advance(30);
        h.gate.reserve(VurSecret::fingerprint(token));
    }

    void transportFailures_data()
    {
        QTest::addColumn<int>("requestTimeoutMs");
        QTest::addColumn<int>("transferTimeoutMs");
        QTest::addColumn<bool>("listening");
        QTest::newRow("nothing listening") << 2000 << 3000 << false;
        QTest::newRow("silent server: request time-out") << 150 << 3000 << true;
        QTest::newRow("slow server: whole-transfer limit") << 3000 << 200 << true;
    }
    void transportFailures()
    {
        QFETCH(int, requestTimeoutMs);
        QFETCH(int, transferTimeoutMs);
        QFETCH(bool, listening);
        VurTransportLimits limits;
        limits.requestTimeout = std::chrono::milliseconds(requestTimeoutMs);
        limits.transferTimeout = std::chrono::milliseconds(transferTimeoutMs);
        Harness h(limits);
        h.bank.setDelayMs(10000);
        // Bound but never listening, and bound exclusively: connecting is refused, and no
        // other process (tests run side by side) can take the port while this test uses it.
        QTcpSocket reserved;
        if (!listening) {
            QVERIFY(reserved.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
            QUrl closed = h.bank.baseUrl();
            closed.setPort(reserved.localPort());
            h.client = std::make_unique<VurAPIClient>(h.gate, closed, limits);
        }
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = h.fetch(VurStatementRequest::last());
        QCOMPARE(outcome.error, VurAPIError::networkUnavailable());
        // Ended by the shorter limit, well before the other one or the bank's answer.
        QVERIFY(timer.elapsed() < std::max(requestTimeoutMs, transferTimeoutMs));
        // No longer in flight: once the spacing is over the token may ask again.
        h.clock.advance(30);
        h.gate.reserve(VurSecret::fingerprint(token));
    }

    void cancellationIsNotAFailure()
    {
        Harness h;
        h.bank.setDelayMs(10000);

        CancellationSource before;
        before.cancel();
        QVERIFY(h.fetch(VurStatementRequest::last(), token, before.token()).cancelled);
        QCOMPARE(h.bank.requests().size(), 0);
        QCOMPARE(h.nextAllowed(), clientStart); // nothing reserved

        CancellationSource onTheWire;
        connect(&h.bank, &FakeVurBank::requestReceived, this, [&] { onTheWire.cancel(); });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(h.fetch(VurStatementRequest::last(), token, onTheWire.token()).cancelled);
        QVERIFY(timer.elapsed() < 1500);
        QCOMPARE(h.bank.requests().size(), 1);
        QCOMPARE(h.nextAllowed(), clientStart.addingSeconds(30)); // the slot is not given back
        h.clock.advance(30);
        h.gate.reserve(VurSecret::fingerprint(token)); // but the in-flight mark is gone
    }

    // A client that goes ends every call it still runs as cancelled, the quiet end its
    // callers know, not as a failure to report: the call on the wire and the one waiting
    // for the send slot. The gate frees both tokens, and no frame stays behind (the
    // sanitizer build's leak checker fails the test on one).
    void aClientThatGoesEndsItsCalls()
    {
        Harness h;
        h.bank.setDelayMs(3600 * 1000);
        const QString otherToken = QStringLiteral("7").repeated(64);
        Outcome onTheWire;
        Outcome waiting;
        bool firstDone = false;
        bool secondDone = false;
        auto first = capture(h.client->fetch(token, VurStatementRequest::last()), onTheWire, firstDone);
        auto second = capture(h.client->fetch(otherToken, VurStatementRequest::last()), waiting, secondDone);
        QTRY_COMPARE(h.bank.requests().size(), 1);

        h.client.reset();
        QVERIFY(!firstDone); // nothing goes on inside the destructor
        QVERIFY(!secondDone);
        runOneLoopPass();
        QVERIFY(firstDone);
        QVERIFY(onTheWire.cancelled);
        QVERIFY(secondDone);
        QVERIFY(waiting.cancelled);
        QCOMPARE(h.bank.requests().size(), 1);
        h.clock.advance(30);
        h.gate.reserve(VurSecret::fingerprint(token));
        h.gate.reserve(VurSecret::fingerprint(otherToken));
    }

    // An owner of both may let the client and its gate go together, before the calls the
    // client ended go on: they touch neither, and each still ends.
    void aClientThatGoesWithItsGate()
    {
        Harness h;
        h.bank.setDelayMs(3600 * 1000);
        auto gate = std::make_unique<VurRequestGate>(h.clock);
        auto client = std::make_unique<VurAPIClient>(*gate, h.bank.baseUrl(), quickLimits());
        Outcome outcome;
        bool done = false;
        auto call = capture(client->fetch(token, VurStatementRequest::last()), outcome, done);
        QTRY_COMPARE(h.bank.requests().size(), 1);

        client.reset();
        gate.reset();
        runOneLoopPass();
        QVERIFY(done);
        QVERIFY(outcome.cancelled);
    }

    // The answer is in and decoding on a worker when the client goes: the call still
    // gets its statement, and its end touches nothing of the client.
    void aClientThatGoesWhileTheAnswerDecodes()
    {
        VurTransportLimits limits = quickLimits();
        limits.offThreadDecodeBytes = 1024;
        Harness h(limits);
        PoolHold workers;
        Outcome outcome;
        bool done = false;
        auto call = capture(h.client->fetch(token, VurStatementRequest::last()), outcome, done);
        // The reply is let go as the body is handed to a worker.
        QTRY_VERIFY(h.bank.requests().size() == 1 && h.client->findChildren<QNetworkReply *>().isEmpty());
        QVERIFY(!done);

        h.client.reset();
        workers.letGo();
        settleLoopAndWorkers();
        QVERIFY(done);
        QVERIFY(outcome.statement);
        h.clock.advance(30);
        h.gate.reserve(VurSecret::fingerprint(token));
    }

    void whoeverHearsTheEndMayDeleteTheClient_data()
    {
        QTest::addColumn<bool>("byTheCaller");
        // Qt allows it there only later, and the call may still be waiting to go on.
        QTest::newRow("the session's listener, later") << false;
        QTest::newRow("the caller, at once") << true;
    }

    // The call goes on after the reply's end has reached every listener, never inside it,
    // where deleting the client would delete the reply under its own signal; and a client
    // deleted before the call goes on ends it as cancelled, without touching either.
    void whoeverHearsTheEndMayDeleteTheClient()
    {
        QFETCH(bool, byTheCaller);
        Harness h;
        const QPointer<VurAPIClient> client = h.client.get();
        Outcome outcome;
        bool done = false;
        auto call = capture(client->fetch(token, VurStatementRequest::last()), outcome, done, [&] {
            if (byTheCaller)
                h.client.reset();
        });
        QNetworkReply *reply = client->findChild<QNetworkReply *>();
        QVERIFY(reply);
        bool heard = false;
        connect(reply, &QNetworkReply::finished, this, [&heard] { heard = true; });
        if (!byTheCaller) {
            connect(client->findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished, this,
                    [&h] { h.client.release()->deleteLater(); });
        }

        QTRY_VERIFY(done);
        QVERIFY(heard);
        QTRY_VERIFY(!client);
        if (byTheCaller)
            QVERIFY(outcome.statement);
        else
            QVERIFY(outcome.statement || outcome.cancelled);
        h.clock.advance(30);
        h.gate.reserve(VurSecret::fingerprint(token));
    }

    void invalidTokenNeverReachesTheGate_data()
    {
        QTest::addColumn<QString>("badToken");
        QTest::newRow("63") << token.left(63);
        QTest::newRow("65") << token + QStringLiteral("a");
        QTest::newRow("hyphen") << token.left(63) + QStringLiteral("-");
        QTest::newRow("diacritic") << token.left(63) + QStringLiteral("ř");
    }
    void invalidTokenNeverReachesTheGate()
    {
        QFETCH(QString, badToken);
        Harness h;
        QCOMPARE(h.fetch(VurStatementRequest::last(), badToken).error, VurAPIError::invalidToken());
        QCOMPARE(h.bank.requests().size(), 0);
        QCOMPARE(h.gate.nextAllowed(VurSecret::fingerprint(badToken.left(64))), clientStart);
    }

    void sameTokenCannotOverlap()
    {
        Harness h;
        h.bank.setDelayMs(300);
        auto first = h.client->fetch(token, VurStatementRequest::last());
        const Outcome second = h.fetch(VurStatementRequest::last());
        // The first one's spacing is what the second one is told to wait for.
        QCOMPARE(second.error, VurAPIError::throttled(clientStart.addingSeconds(30)));
        QVERIFY(outcomeOf(std::move(first)).statement);
        QCOMPARE(h.bank.requests().size(), 1);

        h.clock.advance(10);
        QCOMPARE(h.fetch(VurStatementRequest::last()).error, VurAPIError::throttled(clientStart.addingSeconds(30)));
        QCOMPARE(h.bank.requests().size(), 1);
    }

    void oneRequestOnTheWireAtATime()
    {
        Harness h;
        h.bank.setDelayMs(300);
        QElapsedTimer timer;
        timer.start();
        QList<qint64> arrivals;
        connect(&h.bank, &FakeVurBank::requestReceived, this, [&] { arrivals.append(timer.elapsed()); });
        const QString otherToken = QStringLiteral("7").repeated(64);
        auto first = h.client->fetch(token, VurStatementRequest::last());
        auto second = h.client->fetch(otherToken, VurStatementRequest::last());
        QVERIFY(outcomeOf(std::move(second)).statement);
        QVERIFY(outcomeOf(std::move(first)).statement);
        QCOMPARE(arrivals.size(), 2);
        QVERIFY2(arrivals.at(1) - arrivals.at(0) >= 250, "the second request was sent before the first answer");
    }

    void nothingIsKeptBetweenRequests()
    {
        Harness h;
        h.bank.setSendCookie(true);
        QVERIFY(h.fetch(VurStatementRequest::last()).statement);
        h.clock.advance(30);
        QVERIFY(h.fetch(VurStatementRequest::last()).statement);
        QCOMPARE(h.bank.requests().size(), 2);
        QVERIFY(!h.bank.requests().last().hasHeader("Cookie"));
    }

    void baseUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accepted"); // null: refused
        QTest::newRow("https") << "https://api.example.invalid/v1/rest/" << "https://api.example.invalid/v1/rest/";
        QTest::newRow("https, slash added") << "https://api.example.invalid/v1/rest"
                                            << "https://api.example.invalid/v1/rest/";
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8765/v1/rest/" << "http://127.0.0.1:8765/v1/rest/";
        QTest::newRow("http loopback v6") << "http://[::1]:8765/v1/rest/" << "http://[::1]:8765/v1/rest/";
        QTest::newRow("http localhost") << "http://localhost:8765/v1/rest/" << "http://localhost:8765/v1/rest/";
        QTest::newRow("http elsewhere") << "http://192.168.1.10/v1/rest/" << QString();
        QTest::newRow("http named host") << "http://bank.example/v1/rest/" << QString();
        QTest::newRow("other scheme") << "ftp://127.0.0.1/v1/rest/" << QString();
        QTest::newRow("user info") << "https://user:pw@api.example.invalid/v1/rest/" << QString();
        QTest::newRow("query") << "https://api.example.invalid/v1/rest/?x=1" << QString();
        QTest::newRow("relative") << "/v1/rest/" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void baseUrls()
    {
        QFETCH(QString, text);
        QFETCH(QString, accepted);
        const auto url = VurAPIClient::acceptedBaseUrl(text);
        QCOMPARE(url.has_value(), !accepted.isNull());
        if (url)
            QCOMPARE(url->toString(), accepted);
    }

    void environmentReplacesTheBase()
    {
        const QByteArray saved = qgetenv("ZORVIK_VUR_API_BASE");
        auto restore = qScopeGuard([&] {
            if (saved.isNull())
                qunsetenv("ZORVIK_VUR_API_BASE");
            else
                qputenv("ZORVIK_VUR_API_BASE", saved);
        });
        qunsetenv("ZORVIK_VUR_API_BASE");
        QCOMPARE(VurAPIClient::configuredBaseUrl().scheme(), QStringLiteral("https"));
        qputenv("ZORVIK_VUR_API_BASE", "http://127.0.0.1:8765/v1/rest");
        QCOMPARE(VurAPIClient::configuredBaseUrl(), QUrl(QStringLiteral("http://127.0.0.1:8765/v1/rest/")));
        qputenv("ZORVIK_VUR_API_BASE", "http://10.0.0.8/v1/rest/");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
        QVERIFY(!VurAPIClient::configuredBaseUrl().isValid());

        // A client without an acceptable base sends nothing.
        Harness h;
        VurAPIClient refusing(h.gate, QUrl(QStringLiteral("http://10.0.0.8/v1/rest/")));
        QVERIFY(!refusing.baseUrl().isValid());
        QCOMPARE(outcomeOf(refusing.fetch(token, VurStatementRequest::last())).error,
                 VurAPIError::networkUnavailable());
        QCOMPARE(h.nextAllowed(), clientStart);
    }
};

QTEST_GUILESS_MAIN(VurAPIClientTest)
#include "tst_vur_api_client.moc"
