/*
 * Keeps one process per user through a lock file and a local socket in the same folder, and
 * carries messages between launches as single compact JSON lines. claim() either takes the lock
 * and listens, or forwards the launch's message to the process holding it. Once listening,
 * accept() reads each connection until a newline, the size limit, a timeout or a disconnect. It
 * then answers an action through the handler on the same connection, or emits messageReceived for
 * a plain message. request() is the blocking caller's side of an action: it connects, launching an
 * instance once if the lock is free, and waits for the reply line.
 */
#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace zorvik {

namespace {

const QString lockName = QStringLiteral("zorvik.lock");
const QString socketName = QStringLiteral("zorvik.socket");
// A failed connect waits up to 300 ms and then sleeps 100 ms, so claim() gives up after about 4 s.
constexpr int connectAttempts = 10;
constexpr int connectWait = 300;

} // namespace

namespace {

const QString qrTemplateAction = QStringLiteral("open-qr-template");
const QString movementsVSAction = QStringLiteral("open-movements-vs");

QByteArray line(const QJsonObject &object)
{
    // Compact JSON escapes newlines inside strings, so the trailing '\n' marks the message's end
    // and nothing else.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// An optional text member; false when it is there but not text.
bool readText(const QJsonObject &object, const QString &key, std::optional<QString> &into)
{
    const QJsonValue value = object.value(key);
    // An absent member leaves `into` as the caller set it, usually empty.
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

} // namespace

QByteArray InstanceMessage::encode() const
{
    QJsonObject object;
    if (link)
        object.insert(QStringLiteral("link"), *link);
    // The "token" member is always written, empty when too long, so decode() always finds text
    // there.
    object.insert(QStringLiteral("token"), activationToken.size() <= maxTokenLength
                                               ? QString::fromUtf8(activationToken)
                                               : QString());
    if (action) {
        // Any kind but OpenQRTemplate is written as the movements action with its vs value.
        const bool qr = action->kind == InstanceAction::Kind::OpenQRTemplate;
        object.insert(QStringLiteral("action"), qr ? qrTemplateAction : movementsVSAction);
        if (qr) {
            if (action->name)
                object.insert(QStringLiteral("name"), *action->name);
            if (action->amount)
                object.insert(QStringLiteral("amount"), *action->amount);
        } else {
            object.insert(QStringLiteral("vs"), action->vs);
        }
    }
    return line(object);
}

std::optional<InstanceMessage> InstanceMessage::decode(const QByteArray &data)
{
    // The byte size is checked before parsing, so an oversized line costs no JSON work.
    if (data.size() > SingleInstance::maxMessageSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    InstanceMessage message;
    if (!readText(object, QStringLiteral("link"), message.link))
        return std::nullopt;
    // A link without the "zorvik:" prefix refuses the whole message, not just the link.
    if (message.link && !message.link->startsWith(QStringLiteral("zorvik:")))
        return std::nullopt;
    std::optional<QString> token;
    if (!readText(object, QStringLiteral("token"), token))
        return std::nullopt;
    // An absent token becomes an empty byte array.
    message.activationToken = token.value_or(QString()).toUtf8();
    // As encode() leaves it out.
    if (message.activationToken.size() > maxTokenLength)
        message.activationToken.clear();
    std::optional<QString> action;
    if (!readText(object, QStringLiteral("action"), action))
        return std::nullopt;
    if (action) {
        InstanceAction decoded;
        if (*action == qrTemplateAction) {
            decoded.kind = InstanceAction::Kind::OpenQRTemplate;
            if (!readText(object, QStringLiteral("name"), decoded.name)
                || !readText(object, QStringLiteral("amount"), decoded.amount))
                return std::nullopt;
        } else if (*action == movementsVSAction) {
            decoded.kind = InstanceAction::Kind::OpenMovementsVS;
            std::optional<QString> vs;
            // vs is required for the movements action, while name and amount stay optional.
            if (!readText(object, QStringLiteral("vs"), vs) || !vs)
                return std::nullopt;
            decoded.vs = *vs;
        } else {
            // An unknown action name refuses the message rather than dropping the action.
            return std::nullopt;
        }
        message.action = decoded;
    }
    return message;
}

QByteArray InstanceReply::encode() const
{
    QJsonObject object;
    object.insert(QStringLiteral("success"), success);
    object.insert(QStringLiteral("reply"), reply);
    return line(object);
}

std::optional<InstanceReply> InstanceReply::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue success = object.value(QStringLiteral("success"));
    const QJsonValue reply = object.value(QStringLiteral("reply"));
    // Both members are required with exactly these types; extra members are ignored.
    if (!success.isBool() || !reply.isString())
        return std::nullopt;
    return InstanceReply{success.toBool(), reply.toString()};
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_lock(QDir(folder).filePath(lockName))
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(socketName);
}

SingleInstance::Role SingleInstance::claim(const InstanceMessage &message)
{
    // If the folder cannot be made, tryLock fails and the connect loop below ends in Failed.
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0)) {
        // Holding the lock, any socket left at the path is a crashed process's.
        QLocalServer::removeServer(socketPath());
        m_server = std::make_unique<QLocalServer>();
        // Restricts the socket to the same user.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
        return m_server->listen(socketPath()) ? Role::Primary : Role::Failed;
    }
    // The first process may still be starting up: give it a moment to listen.
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(connectWait)) {
            socket.write(message.encode());
            const bool sent = socket.waitForBytesWritten(connectWait * 3);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(connectWait);
            // Forwarded means only that the bytes were written within 900 ms; no answer is read.
            return sent ? Role::Forwarded : Role::Failed;
        }
        // Sleeps 100 ms between attempts.
        QThread::msleep(connectWait / 3);
    }
    return Role::Failed;
}

void SingleInstance::accept()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        struct Reading {
            QByteArray buffer;
            bool done = false;
        };
        // Shared by the three lambdas below; done makes finish run once, whichever of timeout,
        // newline, overflow or disconnect comes first.
        auto reading = std::make_shared<Reading>();
        // A child of the socket, so it goes with the socket.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        // A sender that stalls, floods or disconnects early is cut off; only a whole, valid
        // message is delivered. An action keeps the connection for its reply.
        const auto finish = [this, socket, reading, timer](bool deliver) {
            if (reading->done)
                return;
            reading->done = true;
            timer->stop();
            // Only the text before the first newline is decoded; with no newline, as after a
            // disconnect, the whole buffer is.
            const qsizetype end = reading->buffer.indexOf('\n');
            const auto message =
                deliver ? InstanceMessage::decode(end < 0 ? reading->buffer : reading->buffer.left(end))
                        : std::nullopt;
            // Without a handler or with the peer already gone, an action is dropped, because
            // messageReceived only carries plain messages.
            if (message && message->action && m_actionHandler
                && socket->state() == QLocalSocket::ConnectedState) {
                socket->write(m_actionHandler(*message).encode());
                socket->disconnectFromServer();
                // Deletion waits for the disconnect, so the reply is flushed first.
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                // A disconnect that completed at once fired before the connect above, so the
                // socket is deleted here instead.
                if (socket->state() == QLocalSocket::UnconnectedState)
                    socket->deleteLater();
                return;
            }
            // abort() closes at once and discards anything unsent.
            socket->abort();
            socket->deleteLater();
            if (message && !message->action)
                Q_EMIT messageReceived(*message);
        };
        connect(timer, &QTimer::timeout, socket, [finish] { finish(false); });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, reading, finish] {
            if (reading->done)
                return;
            // Reads only up to maxMessageSize + 1 bytes in all (15329 with the current limits), so
            // a flood stops at one byte over the limit.
            reading->buffer.append(socket->read(maxMessageSize + 1 - reading->buffer.size()));
            if (reading->buffer.contains('\n'))
                finish(true);
            else if (reading->buffer.size() > maxMessageSize)
                finish(false);
        });
        connect(socket, &QLocalSocket::disconnected, socket, [socket, reading, finish] {
            if (reading->done)
                return;
            // Bytes left unread at disconnect are taken too, so a message without its newline is
            // still decoded.
            if (reading->buffer.size() <= maxMessageSize)
                reading->buffer.append(socket->read(maxMessageSize + 1 - reading->buffer.size()));
            finish(true);
        });
        timer->start(m_readTimeout);
        // Data that arrived before readyRead was connected would otherwise wait for the next
        // chunk, or the timeout.
        if (socket->bytesAvailable() > 0)
            Q_EMIT socket->readyRead();
        // A socket already disconnected emits no further disconnected signal.
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish(true);
    }
}

std::optional<InstanceReply> SingleInstance::request(const QString &folder, const InstanceMessage &message,
                                                     int timeout, const std::function<bool()> &start)
{
    // One deadline covers connecting, any launch and waiting for the reply.
    const QDeadlineTimer deadline(timeout);
    const QString path = QDir(folder).filePath(socketName);
    bool started = false;
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(connectWait)) {
            socket.write(message.encode());
            QByteArray answer;
            while (!answer.contains('\n') && answer.size() <= maxMessageSize) {
                // The wait never falls below 1 ms.
                if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                    return std::nullopt;
                answer.append(socket.readAll());
            }
            const qsizetype end = answer.indexOf('\n');
            // Only the first line is decoded; a reply with no newline gives none.
            return end < 0 ? std::nullopt : InstanceReply::decode(answer.left(end));
        }
        // The lock is probed only until an instance has been started once.
        if (!started) {
            QDir().mkpath(folder);
            QLockFile lock(QDir(folder).filePath(lockName));
            lock.setStaleLockTime(0);
            // Nobody holds the lock: nothing runs, so start an instance once and wait for it.
            if (lock.tryLock(0)) {
                // Released at once, so the started instance can take it.
                lock.unlock();
                started = true;
                // No start callback, or a failing one, ends the request with none.
                if (!start || !start())
                    return std::nullopt;
            }
        }
        // Checked only after a failed connect; each round then sleeps 100 ms.
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(connectWait / 3);
    }
}

} // namespace zorvik
