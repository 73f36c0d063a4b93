/*
 * Builds the settings section for currency alerts: a notification toggle, a row counting the
 * enabled alert rules, a note, and a button that leads to the currencies screen. The count is
 * recomputed once at construction and again on each rulesChanged from the alerts model. The button
 * first raises the model's open-pending flag and then switches the navigation to the currencies
 * section. Either environment service may be absent, and then its part does nothing.
 */
#include "ui/integrations/notification_settings_section.h"

#include "core/fx/currency_alerts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/fx/currency_notification_toggle.h"
#include "ui/integrations/settings_section_texts.h"
#include "ui/kit/settings_value_row.h"

#include <QLayout>

#include <algorithm>

namespace zorvik {

NotificationSettingsSection::NotificationSettingsSection(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    auto *body = settingsSectionBody();
    QLayout *rows = body->layout();
    m_toggle = new CurrencyNotificationToggle(environment, body);
    rows->addWidget(m_toggle);
    // The value starts at "0"; the refresh at the end of the constructor replaces it before the
    // section is shown.
    m_active = new SettingsValueRow(QStringLiteral("Aktivní podmínky"), QStringLiteral("0"), body);
    vessaSetIdentifier(m_active, QStringLiteral("settings-active-conditions"), m_active->title());
    rows->addWidget(m_active);
    rows->addWidget(settingsNote(QStringLiteral("Kontrola kurzů běží při spuštěné aplikaci. Režim Nerušit může "
                                                "systémová oznámení skrýt."),
                                 body));
    m_manage = new VessaSecondaryButton(QStringLiteral("Spravovat kurzová upozornění"), body);
    m_manage->setSymbol(QStringLiteral("bell"));
    vessaSetIdentifier(m_manage, QStringLiteral("settings-open-currency-alerts"), m_manage->text());
    rows->addWidget(m_manage);
    rows->setAlignment(m_manage, Qt::AlignLeft);
    fillWithSettingsSection(this, QStringLiteral("Kurzová oznámení"), body);

    connect(m_manage, &QAbstractButton::clicked, this, [this] {
        // The currencies screen sees the flag and opens its alerts panel; the switch
        // happens even when the flag was already up.
        if (m_environment.currencyAlerts)
            m_environment.currencyAlerts->setOpenPending(true);
        if (m_environment.navigation)
            m_environment.navigation->setSelection(DashboardSection::Currencies);
    });
    // Without an alerts model nothing ever signals, so the row keeps the zero from the first
    // refresh.
    if (environment.currencyAlerts)
        connect(environment.currencyAlerts, &CurrencyAlertsModel::rulesChanged, this,
                &NotificationSettingsSection::refresh);
    refresh();
}

void NotificationSettingsSection::refresh()
{
    const CurrencyAlertsModel *alerts = m_environment.currencyAlerts;
    // Only enabled rules count, so three rules with two enabled shows "2"; a missing model gives
    // 0.
    const auto active = alerts ? std::count_if(alerts->rules().cbegin(), alerts->rules().cend(),
                                               [](const CurrencyAlertRule &rule) { return rule.isEnabled; })
                               : 0;
    m_active->setValue(QString::number(active));
}

} // namespace zorvik
