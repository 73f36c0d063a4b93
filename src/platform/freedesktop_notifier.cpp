/*
 * Posts desktop notifications over D-Bus to the freedesktop Notifications server and turns its
 * signals back into Notifier events. The constructor subscribes to the server's signals. Post
 * records each returned id in m_ours, the handlers act only on ids in that set, and a close signal
 * removes the id, so other applications' notifications are ignored. isAvailable first asks whether
 * the service has an owner, then whether it can be activated.
 */
#include "platform/freedesktop_notifier.h"

#include "platform/window_activation.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace zorvik {

namespace {

const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

QDBusMessage busCall(const QString &method, const QVariantList &arguments = {})
{
    // Builds a call on the bus daemon itself, whose interface name equals its service name.
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, busService, method);
    call.setArguments(arguments);
    return call;
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QString desktopEntry, QObject *parent)
    : Notifier(parent)
    , m_bus(std::move(bus))
    , m_desktopEntry(std::move(desktopEntry))
{
    m_bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    // Sent just before the action, with the token that lets our window come forward.
    m_bus.connect(service, path, service, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
}

QCoro::Task<bool> FreedesktopNotifier::isAvailable()
{
    if (!m_bus.isConnected())
        co_return false;
    // Pending calls kept in locals: the awaiter holds a reference to them.
    const QDBusPendingCall ownerCall = m_bus.asyncCall(busCall(QStringLiteral("NameHasOwner"), {service}));
    const QDBusMessage owned = co_await ownerCall;
    if (owned.type() == QDBusMessage::ReplyMessage && owned.arguments().value(0).toBool())
        co_return true;
    // With no current owner, a server that D-Bus can start on demand still counts as available.
    const QDBusPendingCall namesCall = m_bus.asyncCall(busCall(QStringLiteral("ListActivatableNames")));
    const QDBusMessage activatable = co_await namesCall;
    co_return activatable.type() == QDBusMessage::ReplyMessage
        && activatable.arguments().value(0).toStringList().contains(service);
}

QCoro::Task<void> FreedesktopNotifier::post(DesktopNotification notification)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopEntry},
                            {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    // A replaces-id of 0 asks for a new notification. The body is HTML-escaped because servers may
    // render markup. The action list pairs the key "default" with its label.
    call.setArguments({QStringLiteral("Zorvik"), uint(0), m_desktopEntry, notification.summary,
                       notification.body.toHtmlEscaped(),
                       QStringList{QStringLiteral("default"), QStringLiteral("Otevřít")}, hints,
                       int(0)}); // 0: the notification stays until the user closes it
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    // A failed or argument-less reply becomes a NotifierError carrying the bus error message.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw NotifierError(reply.errorMessage().toStdString());
    // The reply's first argument is the server's id for this notification, needed to recognise its
    // later signals.
    m_ours.insert(reply.arguments().constFirst().toUInt());
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    // Any other action key, or an id we did not post, is ignored.
    if (action == QLatin1String("default") && m_ours.contains(id))
        Q_EMIT opened();
}

void FreedesktopNotifier::onActivationToken(uint id, const QString &token)
{
    // Tokens for notifications that are not ours are dropped.
    if (m_ours.contains(id))
        adoptActivationToken(token.toUtf8());
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint)
{
    // Whatever the reason, the id leaves the set, so later signals carrying it are ignored.
    m_ours.remove(id);
}

} // namespace zorvik
