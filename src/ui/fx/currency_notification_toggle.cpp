/*
 * Keeps a checkbox, a progress row and a status message in step with the alerts model's
 * system-notification setting, its permission check and its message. A click is handed to the
 * model. refresh redraws all three parts from the model's state and is connected to four model
 * signals, so the switch never holds a value of its own. The permission is checked again when the
 * widget is shown, and each time the scene becomes active if the environment has a scene.
 */
#include "ui/fx/currency_notification_toggle.h"

#include "core/fx/currency_alerts_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/fx_texts.h"
#include "ui/kit/scene_activity.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvik {

CurrencyNotificationToggle::CurrencyNotificationToggle(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_switch(new QCheckBox(QStringLiteral("Zobrazovat také systémová oznámení")))
    , m_progressRow(new QWidget)
    , m_message(new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Warning))
{
    vessaSetIdentifier(m_switch, QStringLiteral("currency-alert-notifications"),
                       QStringLiteral("Zobrazovat také systémová oznámení"));
    VessaTextPreferences::bindFont(m_switch, 14);
    auto *progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(8);
    progressLayout->addWidget(fxProgressIndicator());
    progressLayout->addWidget(fxLabel(QStringLiteral("Ověřuji povolení oznámení…"), 12, VessaTheme::Token::SecondaryText));
    progressLayout->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_switch);
    column->addWidget(fxLabel(QStringLiteral("Bez systémových oznámení najdeš hlášení v Měny → Upozornění. O povolení tě "
                                             "požádáme až při zapnutí této volby."),
                              12, VessaTheme::Token::SecondaryText));
    column->addWidget(m_progressRow);
    column->addWidget(m_message);

    CurrencyAlertsModel *alerts = m_environment.currencyAlerts;
    // The switch itself changes nothing: the model's setting is what it shows.
    connect(m_switch, &QCheckBox::clicked, this, [this, alerts](bool on) {
        // refresh runs before the model is told, so the box first snaps back to the model's
        // current value. If the model takes the change, its systemNotificationsChanged signal
        // refreshes the box again.
        refresh();
        alerts->setSystemNotifications(on);
    });
    // refresh reads every piece of state it shows, so one slot serves all four model changes.
    for (auto signal : {&CurrencyAlertsModel::systemNotificationsChanged, &CurrencyAlertsModel::changingPermissionChanged,
                        &CurrencyAlertsModel::isAvailableChanged, &CurrencyAlertsModel::messageChanged})
        connect(alerts, signal, this, &CurrencyNotificationToggle::refresh);
    // The scene is optional. Without it the permission is checked only when the widget is shown.
    if (m_environment.scene) {
        connect(m_environment.scene, &SceneActivity::isActiveChanged, this, [alerts](bool active) {
            if (active)
                alerts->checkPermission();
        });
    }
    // Sets the initial state from the model before the widget is first shown.
    refresh();
}

void CurrencyNotificationToggle::refresh()
{
    const CurrencyAlertsModel &alerts = *m_environment.currencyAlerts;
    {
        // Blocks the box's own signals so that showing the model's value is not passed on as a
        // change.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(alerts.systemNotifications());
    }
    // Disabled while notifications are unavailable or while a permission change is under way, so a
    // second click cannot land in the middle of one.
    m_switch->setEnabled(alerts.isAvailable() && !alerts.changingPermission());
    vessaSetShown(m_progressRow, alerts.changingPermission());
    // The message appears only when the model has one. An empty optional hides it and clears its
    // text.
    vessaSetShown(m_message, bool(alerts.message()));
    m_message->setText(alerts.message().value_or(QString()));
}

void CurrencyNotificationToggle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The base handler runs first; then every show asks the model to check the permission again.
    m_environment.currencyAlerts->checkPermission();
}

} // namespace zorvik
