/*
 * Serves a fake exchange-rate host over a QTcpServer: each accepted socket is read until its whole
 * header block has arrived, the request is recorded and announced with requestReceived(), and the
 * answer is sent after the configured delay. The answer is chosen by the mode the test last set;
 * only normal mode routes the two known paths to generated texts. Rates come from a generator
 * seeded by the day and the currency code, so asking for the same day again yields the same text.
 * Day and year texts share one currency table, so their columns line up.
 */
#include "support/fake_cnb.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>

namespace zorvik {

namespace {

// Compared with the request URL's path as UTF-8 bytes; any other path, and any method but GET,
// gets a 404.
const QByteArray dailyPath = "/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/denni_kurz.txt";
const QByteArray yearPath = "/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/rok.txt";

struct Currency {
    const char *country;
    const char *name;
    int amount;
    const char *code;
    double base; // CZK for `amount`, around which the generated rates move
};

// The order of this table fixes the row order of each daily ticket and the column order of each
// year file; `amount` is the quantity the rate is quoted for, so JPY is per 100.
constexpr Currency currencies[] = {
    {"Austrálie", "dolar", 1, "AUD", 15.6},      {"Brazílie", "real", 1, "BRL", 4.3},
    {"Bulharsko", "lev", 1, "BGN", 12.9},        {"Čína", "žen-min-pi", 1, "CNY", 3.2},
    {"Dánsko", "koruna", 1, "DKK", 3.38},        {"EMU", "euro", 1, "EUR", 25.2},
    {"Filipíny", "peso", 100, "PHP", 40.1},      {"Hongkong", "dolar", 1, "HKD", 2.97},
    {"Indie", "rupie", 100, "INR", 27.9},        {"Indonesie", "rupie", 1000, "IDR", 1.43},
    {"Island", "koruna", 100, "ISK", 16.8},      {"Izrael", "nový šekel", 1, "ILS", 6.2},
    {"Japonsko", "jen", 100, "JPY", 15.1},       {"Jižní Afrika", "rand", 1, "ZAR", 1.26},
    {"Kanada", "dolar", 1, "CAD", 17.0},         {"Korejská republika", "won", 100, "KRW", 1.69},
    {"Maďarsko", "forint", 100, "HUF", 6.3},     {"Malajsie", "ringgit", 1, "MYR", 4.9},
    {"Mexiko", "peso", 1, "MXN", 1.3},           {"MMF", "ZPČ", 1, "XDR", 30.6},
    {"Norsko", "koruna", 1, "NOK", 2.15},        {"Nový Zéland", "dolar", 1, "NZD", 14.1},
    {"Polsko", "zlotý", 1, "PLN", 5.85},         {"Rumunsko", "leu", 1, "RON", 5.06},
    {"Singapur", "dolar", 1, "SGD", 17.2},       {"Švédsko", "koruna", 1, "SEK", 2.2},
    {"Švýcarsko", "frank", 1, "CHF", 25.9},      {"Thajsko", "baht", 100, "THB", 64.0},
    {"Turecko", "lira", 1, "TRY", 0.71},         {"USA", "dolar", 1, "USD", 23.2},
    {"Velká Británie", "libra", 1, "GBP", 29.6},
};

// Fixed-date Czech public holidays (Easter is left out: the fake needs only some).
bool isHoliday(QDate day)
{
    // Pairs are (month, day), matched against both fields of the date.
    static const QList<QPair<int, int>> holidays{{1, 1},  {5, 1},   {5, 8},   {7, 5},   {7, 6},  {9, 28},
                                                {10, 28}, {11, 17}, {12, 24}, {12, 25}, {12, 26}};
    return holidays.contains({day.month(), day.day()});
}

// The working day whose ticket answers a request for `day`.
QDate publicationDay(QDate day)
{
    // Steps back one day at a time, so a Sunday request is answered with Friday's ticket, or with
    // Thursday's if that Friday is a listed holiday.
    while (!FakeCnb::isWorkingDay(day))
        day = day.addDays(-1);
    return day;
}

QString rateText(QDate day, const Currency &c)
{
    // The seed mixes the Julian day and the code's hash in wrapping 32-bit arithmetic, so each
    // (day, currency) pair always draws the same number.
    QRandomGenerator random(quint32(day.toJulianDay()) * 31u + quint32(qHash(QByteArray(c.code))));
    // bounded(2000) gives 0..1999, so the factor runs from 0.95 to just under 1.05; a base of 25.2
    // with a draw of 1500 gives 25.2 × 1.025 = 25.83.
    const double rate = c.base * (1 + (random.bounded(2000) - 1000) / 20000.0);
    // Three decimals with a comma as the decimal mark: 25.83 becomes "25,830".
    return QString::number(rate, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Counts working days from 1 January up to and including `day`, so the year's first working day
// carries ticket #1.
int ticketNumber(QDate day)
{
    int number = 0;
    for (QDate d(day.year(), 1, 1); d <= day; d = d.addDays(1))
        number += FakeCnb::isWorkingDay(d) ? 1 : 0;
    return number;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any other status gets a generic phrase; clients still see the numeric code.
    default: return "Status";
    }
}

QByteArray head(int status, const QList<QPair<QByteArray, QByteArray>> &fields)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto &f : fields)
        out += f.first + ": " + f.second + "\r\n";
    // Every answer closes its connection after writing, so the header promises it.
    return out + "Connection: close\r\n\r\n";
}

} // namespace

// One newConnection signal may cover several sockets, hence the loop; deleteLater on disconnect is
// what frees each socket.
FakeCnb::FakeCnb(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeCnb::~FakeCnb() = default;

bool FakeCnb::listen(const QHostAddress &address, quint16 port) { return m_server->listen(address, port); }

quint16 FakeCnb::port() const { return m_server->serverPort(); }

QUrl FakeCnb::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void FakeCnb::reset()
{
    m_mode = Mode::normal;
    m_delayMs = 0;
}

void FakeCnb::answerStatus(int status, const QByteArray &body)
{
    m_mode = Mode::status;
    m_status = status;
    m_body = body;
}

void FakeCnb::answerRedirect(const QUrl &location, int status)
{
    m_mode = Mode::redirect;
    m_status = status;
    m_location = location;
}

void FakeCnb::answerBody(const QByteArray &body)
{
    m_mode = Mode::body;
    m_body = body;
}

void FakeCnb::answerEndlessBody() { m_mode = Mode::endless; }

void FakeCnb::setDelayMs(int ms) { m_delayMs = ms; }

void FakeCnb::setToday(const QDate &today) { m_today = today; }

QDate FakeCnb::today() const
{
    // Without setToday() the current day in Prague is used, read afresh on each call.
    return m_today ? *m_today : QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Prague")).date();
}

bool FakeCnb::isWorkingDay(QDate day)
{
    // dayOfWeek() runs 1 (Monday) to 7 (Sunday), so 1..5 are weekdays.
    return day.dayOfWeek() <= 5 && !isHoliday(day);
}

QByteArray FakeCnb::dailyTicket(QDate day)
{
    const QDate published = publicationDay(day);
    // Dated and numbered by the publication day, not the requested one, then the column header
    // line.
    QString text = published.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" #")
        + QString::number(ticketNumber(published)) + QStringLiteral("\nzemě|měna|množství|kód|kurz\n");
    for (const Currency &c : currencies) {
        text += QStringLiteral("%1|%2|%3|%4|%5\n")
                    .arg(QString::fromUtf8(c.country), QString::fromUtf8(c.name))
                    .arg(c.amount)
                    .arg(QLatin1String(c.code), rateText(published, c));
    }
    return text.toUtf8();
}

QByteArray FakeCnb::yearFile(int year, QDate until)
{
    QString text = QStringLiteral("Datum");
    for (const Currency &c : currencies)
        text += QStringLiteral("|%1 %2").arg(c.amount).arg(QLatin1String(c.code));
    text += QLatin1Char('\n');
    // Stops at the year's end or at `until`, whichever comes first; an `until` before 1 January
    // leaves only the header line.
    for (QDate d(year, 1, 1); d.year() == year && d <= until; d = d.addDays(1)) {
        if (!isWorkingDay(d))
            continue;
        text += d.toString(QStringLiteral("dd.MM.yyyy"));
        for (const Currency &c : currencies)
            text += QLatin1Char('|') + rateText(d, c);
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

void FakeCnb::onReadyRead(QTcpSocket *socket)
{
    // peek() leaves the bytes buffered, so an incomplete header block is checked again on the next
    // readyRead; any request body is ignored.
    if (!socket->canReadLine())
        return;
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    if (!buffered.contains("\r\n\r\n"))
        return;
    // Further data on this socket must not produce a second request.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    Request request;
    // Missing parts of a malformed request line become empty through value().
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    // Header lines run until the first blank line; lines without a name before a colon are
    // skipped, and a repeated name keeps its last value.
    for (QByteArray line = socket->readLine().trimmed(); !line.isEmpty(); line = socket->readLine().trimmed()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    Q_EMIT requestReceived();

    QPointer<QTcpSocket> guarded(socket);
    // The socket may be deleted during the delay after the client disconnects, so the QPointer is
    // checked; even a zero delay answers from the event loop, after requestReceived() has been
    // handled.
    QTimer::singleShot(m_delayMs, this, [this, guarded, request] {
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
            answer(guarded, request);
    });
}

void FakeCnb::answer(QTcpSocket *socket, const Request &request)
{
    const QByteArray plain = "text/plain;charset=UTF-8";
    auto send = [socket](const QByteArray &bytes) {
        socket->write(bytes);
        socket->disconnectFromHost();
    };
    switch (m_mode) {
    case Mode::status:
        // A set status answers with the stored body, with its exact length.
        return send(head(m_status, {{"Content-Type", plain}, {"Content-Length", QByteArray::number(m_body.size())}}) + m_body);
    case Mode::redirect:
        return send(head(m_status, {{"Location", m_location.toEncoded()}, {"Content-Length", "0"}}));
    case Mode::body:
        return send(head(200, {{"Content-Type", plain}, {"Content-Length", QByteArray::number(m_body.size())}}) + m_body);
    case Mode::endless:
        // No Content-Length, so the client can only stop by giving up.
        socket->write(head(200, {{"Content-Type", plain}}));
        return stream(socket);
    case Mode::normal:
        break;
    }
    const QUrl url = request.url();
    const QUrlQuery query(url);
    QByteArray body;
    int status = 200;
    if (request.method != "GET") {
        status = 404;
    } else if (url.path().toUtf8() == dailyPath) {
        const QDate day = QDate::fromString(query.queryItemValue(QStringLiteral("date")), QStringLiteral("dd.MM.yyyy"));
        if (day.isValid())
            body = dailyTicket(day);
        else
            status = 404;
    } else if (url.path().toUtf8() == yearPath) {
        bool ok = false;
        const int year = query.queryItemValue(QStringLiteral("rok")).toInt(&ok);
        // Only years from 1991 through the current year are served; the file runs up to today().
        if (ok && year >= 1991 && year <= today().year())
            body = yearFile(year, today());
        else
            status = 404;
    } else {
        status = 404;
    }
    send(head(status, {{"Content-Type", plain}, {"Content-Length", QByteArray::number(body.size())}}) + body);
}

void FakeCnb::stream(QTcpSocket *socket)
{
    // Keeps writing as long as the client reads; it ends when the client goes away.
    const QByteArray chunk(64 * 1024, 'x');
    QPointer<QTcpSocket> guarded(socket);
    // Parented to the socket so it dies with it; a write happens only while fewer than four chunks
    // (256 KiB) are pending, which keeps memory bounded by how fast the client reads.
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [guarded, chunk] {
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState && guarded->bytesToWrite() < 4 * chunk.size())
            guarded->write(chunk);
    });
    // A 1 ms interval keeps the socket's buffer topped up for as long as the client reads.
    timer->start(1);
}

} // namespace zorvik
