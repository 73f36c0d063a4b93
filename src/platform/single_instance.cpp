#include "platform/single_instance.h"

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
constexpr int connectAttempts = 10;
constexpr int connectWait = 300;

} // namespace

QByteArray InstanceMessage::encode() const
{
    QJsonObject object;
    if (link)
        object.insert(QStringLiteral("link"), *link);
    object.insert(QStringLiteral("token"), QString::fromUtf8(activationToken));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<InstanceMessage> InstanceMessage::decode(const QByteArray &data)
{
    if (data.size() > SingleInstance::maxMessageSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    InstanceMessage message;
    const QJsonValue link = object.value(QStringLiteral("link"));
    if (!link.isUndefined()) {
        if (!link.isString() || !link.toString().startsWith(QStringLiteral("zorvik:")))
            return std::nullopt;
        message.link = link.toString();
    }
    const QJsonValue token = object.value(QStringLiteral("token"));
    if (!token.isUndefined() && !token.isString())
        return std::nullopt;
    message.activationToken = token.toString().toUtf8();
    return message;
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
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0)) {
        // Holding the lock, any socket left at the path is a crashed process's.
        QLocalServer::removeServer(socketPath());
        m_server = std::make_unique<QLocalServer>();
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
            return sent ? Role::Forwarded : Role::Failed;
        }
        QThread::msleep(connectWait / 3);
    }
    return Role::Failed;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        struct Reading {
            QByteArray buffer;
            bool done = false;
        };
        auto reading = std::make_shared<Reading>();
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        // A sender that stalls, floods or disconnects is cut off; only a whole, valid
        // message is delivered.
        const auto finish = [this, socket, reading, timer](bool deliver) {
            if (reading->done)
                return;
            reading->done = true;
            timer->stop();
            const auto message = deliver ? InstanceMessage::decode(reading->buffer) : std::nullopt;
            socket->abort();
            socket->deleteLater();
            if (message)
                Q_EMIT messageReceived(*message);
        };
        connect(timer, &QTimer::timeout, socket, [finish] { finish(false); });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, reading, finish] {
            reading->buffer.append(socket->read(maxMessageSize + 1 - reading->buffer.size()));
            if (reading->buffer.size() > maxMessageSize)
                finish(false);
        });
        connect(socket, &QLocalSocket::disconnected, socket, [socket, reading, finish] {
            if (reading->buffer.size() <= maxMessageSize)
                reading->buffer.append(socket->read(maxMessageSize + 1 - reading->buffer.size()));
            finish(true);
        });
        timer->start(m_readTimeout);
        if (socket->bytesAvailable() > 0)
            Q_EMIT socket->readyRead();
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish(true);
    }
}

} // namespace zorvik
