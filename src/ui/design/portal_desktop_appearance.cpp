/*
 * Follows the desktop's colour scheme and contrast through the settings portal on the D-Bus
 * session bus. The constructor first sets dark mode from the application palette. If the bus is
 * connected, it subscribes to SettingChanged and sends two asynchronous Read calls. Replies and
 * later change signals both go through apply. apply reads the value as an unsigned number and
 * emits changed only when the dark or contrast flag actually differs. Without a connection, the
 * palette-based answer stays for the object's lifetime.
 */
#include "ui/design/portal_desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

namespace zorvik {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");

// Read answers a variant inside a variant; peel every layer.
QVariant unwrap(QVariant value)
{
    // The loop peels nested QDBusVariant layers until a plain value is left, however many
    // wrappings the reply used.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QObject *parent)
    : PortalDesktopAppearance(QDBusConnection::sessionBus(), parent)
{
}

PortalDesktopAppearance::PortalDesktopAppearance(const QDBusConnection &bus, QObject *parent)
    : DesktopAppearance(parent)
    , m_bus(bus)
    , m_desktopPalette(QGuiApplication::palette())
    , m_dark(desktopPaletteIsDark(m_desktopPalette))
{
    if (!m_bus.isConnected())
        return;
    // The subscription comes before the reads, so a change that arrives while a Read is pending is
    // still heard.
    m_bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
    readSetting(colorSchemeKey);
    readSetting(contrastKey);
}

void PortalDesktopAppearance::readSetting(const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    call << appearanceNamespace << key;
    // Asynchronous, so a missing or slow portal never holds up the first window.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher *w) {
        // deleteLater, because the watcher is still inside its own finished signal.
        w->deleteLater();
        const QDBusPendingReply<QVariant> reply = *w;
        // On an error or timeout the current values stay, which are the palette-based or earlier
        // portal answers.
        if (reply.isError())
            return;
        apply(key, unwrap(reply.value()));
    });
}

void PortalDesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    // Taken as a whole message: the value's variant arrives in more than one wrapping.
    const QVariantList args = message.arguments();
    // The change signal carries namespace, key and value. Anything else, or another namespace, is
    // ignored.
    if (args.size() == 3 && args[0].toString() == appearanceNamespace)
        apply(args[1].toString(), unwrap(args[2]));
}

void PortalDesktopAppearance::apply(const QString &key, const QVariant &value)
{
    bool ok = false;
    // A value that is not a number is dropped without changing anything.
    const uint number = value.toUInt(&ok);
    if (!ok)
        return;
    bool dark = m_dark;
    bool contrast = m_highContrast;
    if (key == colorSchemeKey) {
        // 1 prefers dark, 2 prefers light, 0 leaves it to the desktop's palette.
        dark = number == 1 || (number == 0 && desktopPaletteIsDark(m_desktopPalette));
    } else if (key == contrastKey) {
        // Only 1 means raised contrast; 0 or any other number means normal.
        contrast = number == 1;
    } else {
        return;
    }
    // When neither flag moved, observers are not notified, so repeated or redundant answers cost
    // nothing.
    if (dark == m_dark && contrast == m_highContrast)
        return;
    m_dark = dark;
    m_highContrast = contrast;
    Q_EMIT changed();
}

} // namespace zorvik
