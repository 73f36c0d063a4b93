#pragma once

#include "core/fx/currency_alert_event.h"

#include <QCoroTask>
#include <functional>

namespace zorvik {

enum class CurrencyNotificationPermission { notDetermined, allowed, denied };

// What the alerts model needs of the system notifications.
class CurrencyAlertNotifying {
public:
    virtual ~CurrencyAlertNotifying() = default;

    // Called when the user opens an alert notification.
    std::function<void()> onOpen;

    virtual QCoro::Task<CurrencyNotificationPermission> permission() = 0;
    // True when granted; may throw.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Posts one event at once; throws when it could not be posted.
    virtual QCoro::Task<void> post(CurrencyAlertEvent event) = 0;
};

} // namespace zorvik
