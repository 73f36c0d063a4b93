#pragma once

#include "platform/notifier.h"

#include <QDBusConnection>
#include <QSet>

namespace zorvik {

// Notifications through the desktop's org.freedesktop.Notifications server on the
// session bus. Opening one of our notifications is its "default" action.
class FreedesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");

    explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QString desktopEntry = QStringLiteral("cz.brennholt.zorvik"),
                                 QObject *parent = nullptr);

    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<void> post(DesktopNotification notification) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onActivationToken(uint id, const QString &token);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QString m_desktopEntry;
    // Server ids of the notifications we posted and the server still shows.
    QSet<uint> m_ours;
};

} // namespace zorvik
