#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zorvik {

// A command-line action for the running instance, with its values as typed: absent is
// not empty, and checking them is the running instance's work.
struct InstanceAction {
    enum class Kind { OpenQRTemplate, OpenMovementsVS };

    Kind kind = Kind::OpenQRTemplate;
    std::optional<QString> name;
    std::optional<QString> amount;
    QString vs;

    friend bool operator==(const InstanceAction &, const InstanceAction &) = default;
};

// What a later launch hands to the running one: the link it was started with, if any,
// an action, and the desktop's activation token, so the running window may come forward.
// Sent as one JSON line, so the reader needs no disconnect.
struct InstanceMessage {
    // The longest value of an action, in UTF-16 code units.
    static constexpr qsizetype maxValueLength = 1000;
    // A longer token is left out, written or read: it only lets the window come forward.
    static constexpr qsizetype maxTokenLength = 512;

    std::optional<QString> link;
    QByteArray activationToken;
    std::optional<InstanceAction> action = std::nullopt;

    QByteArray encode() const;
    // None for anything but a JSON object with an optional "zorvik:" link, an optional
    // known action with text values, and a token.
    static std::optional<InstanceMessage> decode(const QByteArray &data);
};

// The running instance's answer to an action: one line back on the same connection.
struct InstanceReply {
    bool success = false;
    QString reply;

    QByteArray encode() const;
    static std::optional<InstanceReply> decode(const QByteArray &data);
    friend bool operator==(const InstanceReply &, const InstanceReply &) = default;
};

// Keeps Zorvik to one process per user: the first launch holds a lock and listens on a
// local socket beside it; a later one only forwards its message there. Decided before
// anything opens a store, so a second process never touches the user's files.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Forwarded, Failed };

    // The longest line an action makes: two values and the token with every character
    // escaped as \uXXXX, and the names around them.
    static constexpr qsizetype maxMessageSize =
        6 * (2 * InstanceMessage::maxValueLength + InstanceMessage::maxTokenLength) + 256;
    using ActionHandler = std::function<InstanceReply(const InstanceMessage &)>;

    // `folder` holds the lock and the socket; the user's runtime folder in the program.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();

    // Primary: this process holds the lock and listens (a socket a crash left behind is
    // replaced). Forwarded: another process holds it and took `message`. Failed: another
    // holds the lock but could not be reached.
    Role claim(const InstanceMessage &message);

    QString socketPath() const;

    // Runs an action on the main thread and answers on its connection. Without a handler
    // an action gets no answer.
    void setActionHandler(ActionHandler handler) { m_actionHandler = std::move(handler); }

    // The caller's side of an action: sends `message` to the instance listening in
    // `folder` and waits for its reply. When no instance holds the lock, `start` is called
    // once to launch one. None when no reply came within `timeout` milliseconds.
    static std::optional<InstanceReply> request(const QString &folder, const InstanceMessage &message,
                                                int timeout, const std::function<bool()> &start);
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
    ActionHandler m_actionHandler;
};

} // namespace zorvik
