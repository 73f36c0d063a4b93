/*
 * Declares the alerts card. Its public slots can be called directly as well as through the card's
 * buttons, and its accessors expose the controls and whichever dialogs are open at the moment.
 */
#pragma once

#include "core/fx/currency_alert_event.h"
#include "core/fx/currency_alert_rule.h"
#include "ui/design/vessa_card.h"
#include "ui/fx/currency_alert_editor.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <optional>

class QLabel;

class QVBoxLayout;

namespace zorvik {


class CurrencyNotificationToggle;
class VessaButton;

// The alerts panel: the threshold rules with their switches, the notification switch,
// the reset of a damaged store and the log of fired alerts.
class CurrencyAlertsCard : public VessaCard {
    Q_OBJECT

public:
    explicit CurrencyAlertsCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // This only stores the list. An open editor keeps the codes it was built with; only the next
    // editor gets the new list.
    void setCodes(const QStringList &codes) { m_codes = codes; }
    QStringList codes() const { return m_codes; }

    VessaButton *addButton() const { return m_add; }
    VessaButton *resetButton() const { return m_reset; }
    CurrencyNotificationToggle *notificationToggle() const { return m_toggle; }
    QLabel *eventCountLabel() const { return m_eventCount; }
    // The open editor (the draft), the delete confirmation and the reset alert.
    CurrencyAlertEditor *editor() const { return m_editor; }
    QMessageBox *removeDialog() const { return m_removeDialog; }
    // This is empty except while a delete confirmation is open.
    const std::optional<CurrencyAlertRule> &removing() const { return m_removing; }
    QMessageBox *resetDialog() const { return m_resetDialog; }

public Q_SLOTS:
    void rebuildRules();
    void rebuildEvents();
    void addRule();
    void edit(const CurrencyAlertRule &rule);
    void confirmRemove(const CurrencyAlertRule &rule);
    void confirmReset();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshControls();
    QWidget *ruleRow(const CurrencyAlertRule &rule);
    QWidget *eventRow(const CurrencyAlertEvent &event);

    ViewEnvironment m_environment;
    // Every new editor receives these codes when it is constructed.
    QStringList m_codes;
    VessaButton *m_add;
    CurrencyNotificationToggle *m_toggle;
    VessaButton *m_reset;
    QLabel *m_noRules;
    QVBoxLayout *m_rules;
    QLabel *m_eventCount;
    QLabel *m_noEvents;
    QVBoxLayout *m_events;
    // All three QPointer fields read null once their dialog is destroyed or its answer has been
    // handled, which is what lets the next request open a new one.
    QPointer<CurrencyAlertEditor> m_editor;
    QPointer<QMessageBox> m_removeDialog;
    std::optional<CurrencyAlertRule> m_removing;
    QPointer<QMessageBox> m_resetDialog;
};

} // namespace zorvik
