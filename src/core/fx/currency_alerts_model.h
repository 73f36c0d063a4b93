#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "core/fx/currency_alert_event.h"
#include "core/fx/currency_alert_rule.h"
#include "foundation/cancellation_token.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class CNBRateCache;
class Clock;
class CurrencyAlertNotifying;
class SettingsStore;

// The user's currency alert rules and the log of their events, kept as one JSON text in
// the user defaults. Evaluates each new daily ticket and hands new events to the notifier.
class CurrencyAlertsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool openPending READ openPending WRITE setOpenPending NOTIFY openPendingChanged)
    Q_PROPERTY(bool systemNotifications READ systemNotifications NOTIFY systemNotificationsChanged)
    Q_PROPERTY(bool changingPermission READ changingPermission NOTIFY changingPermissionChanged)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)

public:
    static inline const QString documentKey = QStringLiteral("zorvik.currencies.alerts.v1");
    static constexpr qsizetype maxDocumentBytes = 262'144; // exclusive
    static constexpr qsizetype maxRules = 25;
    static constexpr qsizetype maxEvents = 50;
    static constexpr double monitorInterval = 60;

    static inline const QString unreadableMessage =
        QStringLiteral("Nastavení upozornění není čitelné. Obnov prázdný seznam upozornění.");
    static inline const QString invalidRuleMessage =
        QStringLiteral("Vyber měnu a kladnou hranici nejvýše 1 000 000 000 Kč za jednu jednotku.");
    static inline const QString tooManyRulesMessage = QStringLiteral("Můžeš mít nejvýše 25 kurzových upozornění.");
    static inline const QString deniedMessage = QStringLiteral(
        "Systémová oznámení jsou vypnutá. Povol je pro Zorvik v nastavení oznámení svého pracovního prostředí. "
        "Záznamy upozornění uvidíš i tady.");
    static inline const QString requestFailedMessage =
        QStringLiteral("Systémová oznámení se nepodařilo zapnout. Upozornění zůstávají dostupná v aplikaci.");
    static inline const QString notAllowedMessage =
        QStringLiteral("Systémová oznámení nejsou povolená. Upozornění najdeš v tomto seznamu.");

    // Loads the document; an unreadable one leaves the model unavailable until reset().
    CurrencyAlertsModel(SettingsStore &defaults, CurrencyAlertNotifying &notifications, Clock &clock,
                        QObject *parent = nullptr);
    ~CurrencyAlertsModel() override;

    const QList<CurrencyAlertRule> &rules() const { return m_rules; }
    const QList<CurrencyAlertEvent> &events() const { return m_events; }
    bool systemNotifications() const { return m_systemNotifications; }
    bool changingPermission() const { return m_changingPermission; }
    bool isAvailable() const { return m_isAvailable; }
    const std::optional<QString> &message() const { return m_message; }
    bool openPending() const { return m_openPending; }
    void setOpenPending(bool pending);

    // What opening an alert notification does besides setting openPending.
    std::function<void()> onOpen;

    // Adds a rule or replaces the one with its id. True when stored.
    bool save(const CurrencyAlertRule &rule);
    // Evaluates the enabled rules against today's ticket.
    void receive(const CNBDailyRates &rates, Instant now);
    void setEnabled(bool enabled, const QUuid &id);
    void remove(const QUuid &id);
    void reset();
    QCoro::Task<void> setSystemNotifications(bool enabled);
    // With system notifications on, asks the notifier and warns unless they are allowed;
    // with them off asks nothing.
    QCoro::Task<void> checkPermission();
    // Evaluates every ticket the cache stores and keeps today's ticket fresh while a rule is
    // enabled. Only the first call counts.
    void start(CNBRateCache &rates);
    // The clock the monitor sleeps on between its minutes (one that counts system suspend);
    // the model's own clock unless set before start().
    void setMonitorClock(Clock &clock) { m_monitorClock = &clock; }

Q_SIGNALS:
    void openPendingChanged();
    void rulesChanged();
    void eventsChanged();
    void systemNotificationsChanged();
    void changingPermissionChanged();
    void isAvailableChanged();
    void messageChanged();

private:
    void load();
    void persist();
    bool hasEnabledRule() const;
    void setRules(QList<CurrencyAlertRule> rules);
    void setEvents(QList<CurrencyAlertEvent> events);
    void setSystemNotificationsValue(bool value);
    void setChangingPermission(bool value);
    void setAvailable(bool value);
    void setMessage(std::optional<QString> message);
    QCoro::Task<void> deliver(CurrencyAlertEvent event);

    SettingsStore &m_defaults;
    CurrencyAlertNotifying &m_notifications;
    Clock &m_clock;
    Clock *m_monitorClock = nullptr;
    bool m_started = false;
    CancellationSource m_monitorStop;
    bool m_openPending = false;
    QList<CurrencyAlertRule> m_rules;
    QList<CurrencyAlertEvent> m_events;
    bool m_systemNotifications = false;
    bool m_changingPermission = false;
    bool m_isAvailable = true;
    std::optional<QString> m_message;
};

} // namespace zorvik
