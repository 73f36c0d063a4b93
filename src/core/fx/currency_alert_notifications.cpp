/*
 * Delivers currency alerts as desktop notifications through a Notifier. Permission is derived from
 * whether the notifier reports itself available, and requesting it asks nothing more. Posting
 * sends one notification with the fixed summary and the event's message, and a notification the
 * user opens is forwarded to `onOpen`.
 */
#include "core/fx/currency_alert_notifications.h"

#include "platform/notifier.h"

namespace zorvik {

CurrencyAlertNotifications::CurrencyAlertNotifications(Notifier &notifier, QObject *parent)
    : QObject(parent)
    , m_notifier(notifier)
{
    // `onOpen` is read at each signal, so it may be set or replaced after construction.
    connect(&notifier, &Notifier::opened, this, [this] {
        if (onOpen)
            onOpen();
    });
}

QCoro::Task<CurrencyNotificationPermission> CurrencyAlertNotifications::permission()
{
    const bool available = co_await m_notifier.isAvailable();
    co_return available ? CurrencyNotificationPermission::allowed : CurrencyNotificationPermission::denied;
}

QCoro::Task<bool> CurrencyAlertNotifications::requestPermission()
{
    co_return co_await permission() == CurrencyNotificationPermission::allowed;
}

QCoro::Task<void> CurrencyAlertNotifications::post(CurrencyAlertEvent event)
{
    // Built before the await: GCC 12 mishandles aggregate temporaries inside co_await.
    DesktopNotification notification{summary, event.message()};
    co_await m_notifier.post(std::move(notification));
}

} // namespace zorvik
