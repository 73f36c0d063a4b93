/*
 * Serves a small HTTP/1.1 server on a QTcpServer that answers statement downloads with JSON
 * generated from the token and the dates, the same each time for the same inputs. onNewConnection
 * wires each socket; onReadyRead buffers until the headers end, parses the request line and
 * headers, logs the request and emits requestReceived. answerFor then returns the forced answer or
 * routes the "last" and "periods" paths to statementAnswer. statementAnswer keeps a per-token
 * bookmark, so each "last" download covers the days since the previous one. send writes one
 * response and closes the connection. Test settings persist until reset, which leaves the today
 * override, bookmarks and logged requests in place.
 */
#include "support/fake_vur_bank.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

#include <nlohmann/json.hpp>

namespace zorvik {

namespace {

using Json = nlohmann::ordered_json;

// A function-local static built on first use and shared by every call.
const QTimeZone &pragueZone()
{
    static const QTimeZone zone("Europe/Prague");
    return zone;
}

// "2024-03-05+0100": the day with Prague's offset of that day, as the bank writes dates.
std::string bankDate(QDate day)
{
    // The offset is taken at noon of that day, so it follows the day's own standard or summer
    // time: 2024-01-15 gives +0100 and 2024-07-01 gives +0200.
    const int offset = pragueZone().offsetFromUtc(QDateTime(day, QTime(12, 0), pragueZone()));
    // The sign is written separately from the absolute value, so a negative offset prints as
    // "-hhmm".
    const int minutes = std::abs(offset) / 60;
    return QStringLiteral("%1%2%3%4")
        .arg(day.toString(QStringLiteral("yyyy-MM-dd")), offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// The first eight bytes of SHA-256 over "token|salt" are packed big-endian into 64 bits, so a
// given token and salt always give the same seed, and each salt gives its own stream.
quint64 seedOf(const QString &token, const QByteArray &salt)
{
    const QByteArray digest = QCryptographicHash::hash(token.toUtf8() + '|' + salt, QCryptographicHash::Sha256);
    quint64 seed = 0;
    for (int i = 0; i < 8; ++i)
        seed = (seed << 8) | static_cast<quint8>(digest.at(i));
    return seed;
}

// ordered_json keeps insertion order, so each column dumps as value, name, id.
Json column(int id, const char *name, Json value)
{
    return Json{{"value", std::move(value)}, {"name", name}, {"id", id}};
}

struct Merchant {
    const char *name;
    const char *account; // counter-account with bank code, empty for card payments
    const char *kind;
    int minCrowns;
    int maxCrowns;
};

// Every entry has an empty counter-account, so these payments get null contra-account and
// bank-code columns; equal minimum and maximum means a fixed price.
constexpr Merchant cardMerchants[] = {
    {"Albert Česká republika", "", "Platba kartou", 89, 1450},
    {"Lidl Česká republika", "", "Platba kartou", 120, 1890},
    {"Rohlik.cz", "", "Platba kartou", 450, 2900},
    {"Shell Praha Smíchov", "", "Platba kartou", 900, 1800},
    {"Lékárna U Anděla", "", "Platba kartou", 60, 640},
    {"Kavárna Na Rohu", "", "Platba kartou", 55, 210},
    {"Spotify", "", "Platba kartou", 199, 199},
    {"Bistro Karlín", "", "Platba kartou", 145, 390},
    {"DPP Pražská integrovaná doprava", "", "Platba kartou", 40, 40},
};

struct Movement {
    qint64 id;
    QDate day;
    qint64 halers; // signed amount in hundredths of a crown
    std::string counterpart;
    std::string contraAccount;
    std::string bankCode;
    std::string variableSymbol;
    std::string kind;
    std::string message;
    // Defaults to CZK; foreign payments overwrite it right after they are added.
    std::string currency = "CZK";
};

// Card payments abroad on fixed days of every month; amounts in cents.
struct ForeignPayment {
    int day;
    const char *name;
    const char *currency;
    qint64 cents;
};

// At most one entry per day of the month. Amounts are hundredths of their own currency, so 18450
// EUR cents shows as -184.5 in the amount column.
constexpr ForeignPayment foreignPayments[] = {
    {2, "Booking.com", "EUR", 18450},   {3, "Notion Labs", "EUR", 950},    {4, "Wiener Linien", "EUR", 2400},
    {5, "Amazon Web Services", "USD", 3117}, {6, "Hofer Wien", "EUR", 4260}, {7, "GitHub", "USD", 400},
    {8, "Café Central", "EUR", 1380},   {11, "Ryanair", "EUR", 8999},      {13, "App Store", "USD", 1299},
};

// Movements of one day: stable for a token and day, so repeated downloads agree.
QList<Movement> movementsOf(const QString &token, QDate day, bool foreign)
{
    QList<Movement> out;
    // Each day gets a block of ten IDs starting at base, which rises by ten per day, and the day's
    // movements take base, base+1, … in the order they are added.
    const qint64 base = 26000000000LL + (day.toJulianDay() - 2451545) * 10;
    auto add = [&](qint64 halers, std::string counterpart, std::string account, std::string bank,
                   std::string vs, std::string kind, std::string message) {
        out.append(Movement{base + out.size(), day, halers, std::move(counterpart), std::move(account),
                            std::move(bank), std::move(vs), std::move(kind), std::move(message)});
    };
    // The fixed movements are added before the random ones, so on days 1, 10 and 15 they take the
    // lowest IDs of the day.
    if (day.day() == 1)
        add(-1420000, "Bytové družstvo Vltava", "2801234567", "0800", "1024", "Trvalý příkaz", "Nájem a služby");
    if (day.day() == 10)
        add(4850000, "Severka Software s.r.o.", "19-2000145399", "0100", "202401", "Příchozí platba", "Mzda");
    if (day.day() == 15)
        add(-89900, "Vodafone Czech Republic a.s.", "1234567890", "0300", "7700112233", "Inkaso", "");
    // Seeded from the token and the ISO date, so a day's card payments are the same in every
    // download and every range that includes it. The order of the draws below matters: adding or
    // moving one changes every later value.
    QRandomGenerator random(seedOf(token, day.toString(Qt::ISODate).toUtf8()));
    // The upper bound is exclusive, so a day has 0 to 3 card payments.
    const int count = random.bounded(0, 4);
    for (int i = 0; i < count; ++i) {
        const Merchant &m = cardMerchants[random.bounded(int(std::size(cardMerchants)))];
        // +1 makes the maximum reachable: a range of 120–1890 can give 1890 crowns.
        const qint64 crowns = m.minCrowns == m.maxCrowns ? m.minCrowns : random.bounded(m.minCrowns, m.maxCrowns + 1);
        // One payment in four gets a haler part of 1–99: 345 crowns plus 27 gives 34527 halers,
        // stored as a negative amount.
        const qint64 halers = crowns * 100 + (random.bounded(4) == 0 ? random.bounded(1, 100) : 0);
        add(-halers, m.name, m.account, "", "", m.kind, "");
    }
    // Only with setForeignPayments; the currency is set on the movement just added, via
    // out.last().
    if (foreign) {
        for (const ForeignPayment &p : foreignPayments) {
            if (p.day != day.day())
                continue;
            add(-p.cents, p.name, "", "", "", "Platba kartou", "");
            out.last().currency = p.currency;
        }
        // On day 9, an outgoing EUR transfer to ownAccountIBAN, with no bank code.
        if (day.day() == 9) {
            add(-30000, "Spořicí účet", FakeVurBank::ownAccountIBAN.toStdString(), "", "", "Odchozí platba",
                "Převod na vlastní účet");
            out.last().currency = "EUR";
        }
    }
    return out;
}

Json movementJson(const Movement &m)
{
    // Optional columns are written as JSON null rather than left out, column25 is always null, and
    // the amount is halers / 100 as a double: -1420000 becomes -14200.0.
    Json t = Json::object();
    t["column22"] = column(22, "ID pohybu", m.id);
    t["column0"] = column(0, "Datum", bankDate(m.day));
    t["column1"] = column(1, "Objem", double(m.halers) / 100.0);
    t["column14"] = column(14, "Měna", m.currency);
    t["column2"] = m.contraAccount.empty() ? Json(nullptr) : column(2, "Protiúčet", m.contraAccount);
    t["column3"] = m.bankCode.empty() ? Json(nullptr) : column(3, "Kód banky", m.bankCode);
    t["column10"] = column(10, "Název protiúčtu", m.counterpart);
    t["column5"] = m.variableSymbol.empty() ? Json(nullptr) : column(5, "VS", m.variableSymbol);
    t["column7"] = column(7, "Uživatelská identifikace", m.counterpart);
    t["column8"] = column(8, "Typ", m.kind);
    t["column16"] = m.message.empty() ? Json(nullptr) : column(16, "Zpráva pro příjemce", m.message);
    t["column25"] = nullptr;
    // Integer division lets neighbouring movement IDs share an instruction ID: 26000000004 and
    // 26000000005 both give 18666666668.
    t["column17"] = column(17, "ID pokynu", m.id / 3 + 10000000000LL);
    return t;
}

QByteArray reasonOf(int status)
{
    // Any code not listed, 400 included, gets the reason phrase "Status".
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Names are matched ignoring case, and the first match wins; it returns empty for a missing
// header, and hasHeader tells a missing header from an empty value.
QByteArray FakeVurBank::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool FakeVurBank::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The server is a child of this object and is destroyed with it.
FakeVurBank::FakeVurBank(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeVurBank::onNewConnection);
}

FakeVurBank::~FakeVurBank() = default;

bool FakeVurBank::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

quint16 FakeVurBank::port() const
{
    return m_server->serverPort();
}

QUrl FakeVurBank::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    QHostAddress address = m_server->serverAddress();
    // A wildcard bind address is replaced with loopback so the URL names a host a client can
    // connect to; the trailing slash lets relative paths resolve under /v1/rest/.
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4)
        address = QHostAddress::LocalHost;
    url.setHost(address.toString());
    url.setPort(port());
    url.setPath(QStringLiteral("/v1/rest/"));
    return url;
}

void FakeVurBank::reset()
{
    // Only answer settings are reset; the today override, per-token bookmarks and logged requests
    // survive, so bookmark sequences carry on.
    m_forced.reset();
    m_maxRangeDays = 0;
    m_echoToken = false;
    m_delayMs = 0;
    m_sendCookie = false;
    m_foreign = false;
}

void FakeVurBank::answerStatus(int status, const QByteArray &body)
{
    // A forced answer replaces all routing for every request until reset or another answer call.
    m_forced = Answer{status, {{"Content-Type", "application/json"}}, body};
}

void FakeVurBank::answerThrottled(const std::optional<QByteArray> &retryAfter)
{
    // Throttling is sent as 409 with plain text; Retry-After is copied as given, only when
    // present.
    Answer a{409, {{"Content-Type", "text/plain"}}, "Too many requests"};
    if (retryAfter)
        a.headers.append(qMakePair(QByteArray("Retry-After"), *retryAfter));
    m_forced = a;
}

void FakeVurBank::answerRedirect(const QUrl &location, int status)
{
    // A redirect has no body; Location is the encoded URL.
    m_forced = Answer{status, {{"Location", location.toEncoded()}}, {}};
}

void FakeVurBank::answerBody(const QByteArray &body)
{
    m_forced = Answer{200, {{"Content-Type", "application/json"}}, body};
}

void FakeVurBank::setMaxRangeDays(int days) { m_maxRangeDays = days; }
void FakeVurBank::setEchoToken(bool echo) { m_echoToken = echo; }
void FakeVurBank::setDelayMs(int ms) { m_delayMs = ms; }
void FakeVurBank::setSendCookie(bool send) { m_sendCookie = send; }
void FakeVurBank::setToday(const QDate &today) { m_today = today; }
void FakeVurBank::setForeignPayments(bool foreign) { m_foreign = foreign; }

const QString FakeVurBank::ownAccountIBAN = QStringLiteral("CZ6508000000192000145399");

QDate FakeVurBank::today() const
{
    // Without an override, the current date in Prague time, not in local time.
    return m_today ? *m_today : QDateTime::currentDateTime().toTimeZone(pragueZone()).date();
}

void FakeVurBank::onNewConnection()
{
    // Drains every pending connection per signal. On disconnect the socket's buffer is dropped and
    // the socket deleted later.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeVurBank::onReadyRead(QTcpSocket *socket)
{
    // Partial reads build up per socket; nothing is parsed until the blank line that ends the
    // headers arrives, and any request body is ignored.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    // After the first complete header block, readyRead is disconnected, so each connection serves
    // one request and later bytes are ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    Request request;
    // The request line is split on spaces into method and path, with any query left in the path;
    // header lines are trimmed, which removes the '\r', and lines with no colon, or one at the
    // start, are dropped.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Logged and signalled before the answer is built, so listeners see the request before the
    // response goes out.
    m_requests.append(request);
    Q_EMIT requestReceived();

    // Built now even when delayed, so changing the forced answer during the delay does not change
    // this response.
    const Answer answer = answerFor(request);
    if (m_delayMs <= 0) {
        send(socket, answer);
        return;
    }
    // QPointer turns null if the socket is deleted; the delayed answer is sent only to a socket
    // that is still connected.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(m_delayMs, this, [this, guarded, answer] {
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
            send(guarded, answer);
    });
}

FakeVurBank::Answer FakeVurBank::answerFor(const Request &request)
{
    if (m_forced)
        return *m_forced;
    if (request.method != "GET")
        return Answer{404, {}, {}};

    // The leading slash yields an empty first part.
    // "/v1/rest/periods/T/2024-03-01/2024-03-31/transactions.json" gives 8 parts, with the dates
    // at 5 and 6. A query string stays in the last part and leads to 404.
    const QList<QByteArray> parts = request.path.split('/');
    // "", "v1", "rest", kind, token, ..., "transactions.json"
    if (parts.size() < 6 || parts.at(1) != "v1" || parts.at(2) != "rest" || parts.last() != "transactions.json")
        return Answer{404, {}, {}};
    const QString token = QString::fromUtf8(parts.at(4));
    if (parts.at(3) == "last" && parts.size() == 6)
        return statementAnswer(token, {}, {}, true);
    if (parts.at(3) == "periods" && parts.size() == 8) {
        const QDate from = QDate::fromString(QString::fromUtf8(parts.at(5)), Qt::ISODate);
        const QDate to = QDate::fromString(QString::fromUtf8(parts.at(6)), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || from > to)
            return Answer{400, {}, {}};
        // Days are counted inclusively: 1–31 March is 31 days, answered with 413 when the limit is
        // 30; a limit of 0 turns the check off.
        if (m_maxRangeDays > 0 && from.daysTo(to) + 1 > m_maxRangeDays)
            return Answer{413, {}, {}};
        return statementAnswer(token, from, to, false);
    }
    return Answer{404, {}, {}};
}

FakeVurBank::Answer FakeVurBank::statementAnswer(const QString &token, QDate from, QDate to, bool isLast)
{
    // A bookmark is created on a token's first request of either kind. Its ID comes from the seed
    // in 1000000–1899999, and the first "last" download starts 13 days before today.
    Bookmark &bookmark = m_bookmarks[token];
    if (bookmark.id == 0) {
        bookmark.id = 1000000 + qint64(seedOf(token, "bookmark") % 900000);
        bookmark.nextDay = today().addDays(-13);
    }
    // Only "last" moves the bookmark; periods requests still report its current ID. With today on
    // 20 March, the first "last" covers 7–20 March; a second one that day asks for 21–20 March,
    // lists nothing and still raises the ID.
    if (isLast) {
        // Everything since the previous "last" download; the marker moves on.
        from = bookmark.nextDay;
        to = today();
        bookmark.nextDay = to.addDays(1);
        ++bookmark.id;
    }
    QByteArray body = statementJson(token, from, to, bookmark.id);
    Answer answer{200, {{"Content-Type", "application/json;charset=UTF-8"}}, body};
    if (m_sendCookie)
        answer.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=fake-vur-bank; Path=/")));
    return answer;
}

QByteArray FakeVurBank::statementJson(const QString &token, QDate from, QDate to,
                                      std::optional<qint64> lastDownloadId) const
{
    QList<Movement> movements;
    // Inclusive day loop; an invalid start date gives no movements, and a start after the end
    // gives none either.
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
        movements.append(movementsOf(token, d, m_foreign));
    // Echoes the request path into the first movement's message, only when there is a movement.
    if (m_echoToken && !movements.isEmpty())
        movements.first().message = "Dotaz /v1/rest/last/" + token.toStdString() + "/transactions.json";

    // The opening balance depends only on the token, from 84512.30 to 134512.29 crowns; the
    // closing balance adds the movements listed in this statement.
    qint64 opening = 8451230 + qint64(seedOf(token, "balance") % 5000000);
    qint64 closing = opening;
    Json list = Json::array();
    for (const Movement &m : movements) {
        closing += m.halers;
        list.push_back(movementJson(m));
    }

    const quint64 accountSeed = seedOf(token, "account");
    // "2" followed by nine zero-padded seed digits; the IBAN reuses those nine digits without the
    // leading "2".
    const std::string accountId = "2" + QStringLiteral("%1").arg(accountSeed % 1000000000ULL, 9, 10, QLatin1Char('0')).toStdString();
    Json info = Json::object();
    info["accountId"] = accountId;
    info["bankId"] = "6363";
    info["currency"] = "CZK";
    info["iban"] = "CZ0063630000000" + accountId.substr(1);
    info["bic"] = "VURBCZPP";
    info["openingBalance"] = double(opening) / 100.0;
    info["closingBalance"] = double(closing) / 100.0;
    // Dates are written with the bank's offset format, or null when invalid.
    info["dateStart"] = from.isValid() ? Json(bankDate(from)) : Json(nullptr);
    info["dateEnd"] = to.isValid() ? Json(bankDate(to)) : Json(nullptr);
    // The first and last listed movement IDs, or null for an empty statement.
    info["idFrom"] = movements.isEmpty() ? Json(nullptr) : Json(movements.first().id);
    info["idTo"] = movements.isEmpty() ? Json(nullptr) : Json(movements.last().id);
    info["idLastDownload"] = lastDownloadId ? Json(*lastDownloadId) : Json(nullptr);

    Json doc = {{"accountStatement", {{"info", info}, {"transactionList", {{"transaction", list}}}}}};
    return QByteArray::fromStdString(doc.dump());
}

void FakeVurBank::send(QTcpSocket *socket, const Answer &answer)
{
    // The reason phrase comes from reasonOf; Content-Length is always appended after the answer's
    // own headers and matches the body.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    for (const auto &h : answer.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += answer.body;
    socket->write(out);
    // Connection: close plus disconnectFromHost, which waits for pending writes, means each
    // connection carries exactly one response.
    socket->disconnectFromHost();
}

} // namespace zorvik
