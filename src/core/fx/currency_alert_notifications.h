#pragma once

#include "core/fx/currency_alert_notifying.h"

#include <QObject>

namespace zorvik {

class Notifier;

// Currency alerts as desktop notifications. The desktop has no consent step: the
// permission is allowed while a notification server is there, else denied.
class CurrencyAlertNotifications : public QObject, public CurrencyAlertNotifying {
    Q_OBJECT
public:
    static inline const QString summary = QStringLiteral("Zorvik · kurzové upozornění");

    explicit CurrencyAlertNotifications(Notifier &notifier, QObject *parent = nullptr);

    QCoro::Task<CurrencyNotificationPermission> permission() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<void> post(CurrencyAlertEvent event) override;

private:
    Notifier &m_notifier;
};

} // namespace zorvik
