#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zorvik {

// What a later launch hands to the running one: the link it was started with, if any,
// and the desktop's activation token, so the running window may come forward.
struct InstanceMessage {
    std::optional<QString> link;
    QByteArray activationToken;

    QByteArray encode() const;
    // None for anything but a JSON object with an optional "zorvik:" link and a token.
    static std::optional<InstanceMessage> decode(const QByteArray &data);
};

// Keeps Zorvik to one process per user: the first launch holds a lock and listens on a
// local socket beside it; a later one only forwards its message there. Decided before
// anything opens a store, so a second process never touches the user's files.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Forwarded, Failed };

    static constexpr qsizetype maxMessageSize = 4096;

    // `folder` holds the lock and the socket; the user's runtime folder in the program.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();

    // Primary: this process holds the lock and listens (a socket a crash left behind is
    // replaced). Forwarded: another process holds it and took `message`. Failed: another
    // holds the lock but could not be reached.
    Role claim(const InstanceMessage &message);

    QString socketPath() const;
    // How long a connection may take to deliver its message before it is dropped.
    void setReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }

Q_SIGNALS:
    void messageReceived(const zorvik::InstanceMessage &message);

private:
    void accept();

    QString m_folder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    int m_readTimeout = 2000;
};

} // namespace zorvik
