#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUrl>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace zorvik {

// A local stand-in for the ČNB web host. It serves the daily ticket ("…/denni_kurz.txt"
// with "date=dd.MM.yyyy") and the year file ("…/rok.txt" with "rok=yyyy") with generated
// rates that are stable per day: about thirty currencies, JPY per 100, weekends and
// public holidays answered with the previous working day's ticket. It can also be told
// to answer a status, a redirect, given bytes, late, or with a body that never ends.
// Plain HTTP on loopback; every answer closes its connection.
class FakeCnb : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QUrl url() const { return QUrl(QString::fromLatin1(target)); }
    };

    explicit FakeCnb(QObject *parent = nullptr);
    ~FakeCnb() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;

    // Each setting stays until changed or reset().
    void reset();
    void answerStatus(int status, const QByteArray &body = {});
    void answerRedirect(const QUrl &location, int status = 302);
    // A 200 whose body is exactly these bytes.
    void answerBody(const QByteArray &body);
    // A 200 that sends text for ever (without a length) until the client gives up.
    void answerEndlessBody();
    void setDelayMs(int ms);
    // The last day of the year files (default: the current Prague day).
    void setToday(const QDate &today);

    const QList<Request> &requests() const { return m_requests; }

    // The ticket the ČNB would answer when asked for `day`.
    static QByteArray dailyTicket(QDate day);
    // The year's working days up to and including `until`.
    static QByteArray yearFile(int year, QDate until);
    static bool isWorkingDay(QDate day);

Q_SIGNALS:
    void requestReceived();

private:
    enum class Mode { normal, status, redirect, body, endless };

    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void stream(QTcpSocket *socket);
    QDate today() const;

    QTcpServer *m_server = nullptr;
    QList<Request> m_requests;
    Mode m_mode = Mode::normal;
    int m_status = 200;
    QByteArray m_body;
    QUrl m_location;
    int m_delayMs = 0;
    std::optional<QDate> m_today;
};

} // namespace zorvik
