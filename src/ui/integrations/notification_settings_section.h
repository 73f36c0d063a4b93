#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

namespace zorvik {

class CurrencyNotificationToggle;
class SettingsValueRow;
class VessaButton;

// The currency alerts seen from the settings: their system notifications, how many
// conditions are on, and the way to the alerts panel.
class NotificationSettingsSection final : public QWidget {
    Q_OBJECT

public:
    explicit NotificationSettingsSection(const ViewEnvironment &environment, QWidget *parent = nullptr);

    CurrencyNotificationToggle *notificationToggle() const { return m_toggle; }
    SettingsValueRow *activeConditionsRow() const { return m_active; }
    VessaButton *manageButton() const { return m_manage; }

private:
    void refresh();

    ViewEnvironment m_environment;
    CurrencyNotificationToggle *m_toggle;
    SettingsValueRow *m_active;
    VessaButton *m_manage;
};

} // namespace zorvik
