#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace zorvik {

// A local stand-in for the bank's read-only REST interface. It serves
//   /v1/rest/last/{token}/transactions.json
//   /v1/rest/periods/{token}/{from}/{to}/transactions.json
// with generated statements (stable per token and day) and can be told to fail in the
// ways the real bank does. Plain HTTP on loopback; every answer closes its connection.
class FakeVurBank : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Case-insensitive header lookup; empty when absent.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };

    explicit FakeVurBank(QObject *parent = nullptr);
    ~FakeVurBank() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>/v1/rest/" (or the bound address).
    QUrl baseUrl() const;

    // Behaviour of the following answers; each setting stays until changed or reset().
    void reset();
    // Every request is answered with this status (and body) instead of a statement.
    void answerStatus(int status, const QByteArray &body = {});
    // 409 with the given "Retry-After" text, or without the header.
    void answerThrottled(const std::optional<QByteArray> &retryAfter);
    void answerRedirect(const QUrl &location, int status = 302);
    // A 200 whose body is exactly these bytes.
    void answerBody(const QByteArray &body);
    // Period requests longer than this many days get 413 (0: no limit).
    void setMaxRangeDays(int days);
    // Statements carry the caller's token in a movement message, as a careless server might.
    void setEchoToken(bool echo);
    // Answers are held back this long; a client that gives up earlier sees nothing.
    void setDelayMs(int ms);
    // Statements set a cookie, to show that the client never sends one back.
    void setSendCookie(bool send);
    // The day the bank counts as today (default: the current Prague day).
    void setToday(const QDate &today);
    // Statements also carry card payments in EUR and USD (with two monthly foreign
    // services) and a EUR transfer to ownAccountIBAN, for the foreign-spending views.
    void setForeignPayments(bool foreign);
    // The counter-account of the foreign transfer: an own account once the user lists it.
    static const QString ownAccountIBAN;

    const QList<Request> &requests() const { return m_requests; }

    // The statement JSON of the generated movements of [from, to] for the token, in the
    // bank's shape. A present lastDownloadId goes into "idLastDownload".
    QByteArray statementJson(const QString &token, QDate from, QDate to,
                             std::optional<qint64> lastDownloadId) const;

Q_SIGNALS:
    void requestReceived();

private:
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    Answer answerFor(const Request &request);
    Answer statementAnswer(const QString &token, QDate from, QDate to, bool isLast);
    void send(QTcpSocket *socket, const Answer &answer);
    QDate today() const;

    QTcpServer *m_server = nullptr;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;

    std::optional<Answer> m_forced;
    int m_maxRangeDays = 0;
    bool m_echoToken = false;
    int m_delayMs = 0;
    bool m_sendCookie = false;
    bool m_foreign = false;
    std::optional<QDate> m_today;

    // Per token: the marker of the last download and the first day not yet downloaded.
    struct Bookmark {
        qint64 id = 0;
        QDate nextDay;
    };
    QHash<QString, Bookmark> m_bookmarks;
};

} // namespace zorvik
