/*
 * Shows the alerts card: an explanation, the add button, the notification toggle, a reset button
 * and two lists, one of rules and one of fired events. Each list is rebuilt whole from
 * CurrencyAlertsModel when the model signals a change to rules or events. Rule rows write their
 * switch straight to the model, open the editor, or ask before deleting. At most one editor, one
 * delete confirmation and one reset confirmation exist at a time; each is tracked by a QPointer
 * field that is cleared when it finishes. Each time the card is shown, the model is asked to check
 * notification permission.
 */
#include "ui/fx/currency_alerts_card.h"

#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_alert_views.h"
#include "core/fx/currency_alerts_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/currency_alert_editor.h"
#include "ui/fx/currency_notification_toggle.h"
#include "ui/fx/fx_texts.h"
#include "ui/kit/confirmation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Later, since a row's own switch may be what changed the list.
void clear(QVBoxLayout *layout)
{
    // takeAt(0) is repeated until it returns null, so every item is removed, including nested
    // ones.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hiding at once keeps the old row from showing while its deletion waits for the event
            // loop.
            widget->hide();
            widget->deleteLater();
        }
        // This frees only the layout item; the widget itself goes through deleteLater.
        delete item;
    }
}

} // namespace

CurrencyAlertsCard::CurrencyAlertsCard(const ViewEnvironment &environment, QWidget *parent)
    : VessaCard(parent)
    , m_environment(environment)
    , m_add(new VessaButton(QStringLiteral("Přidat upozornění")))
    , m_toggle(new CurrencyNotificationToggle(environment))
    , m_reset(new VessaButton(QStringLiteral("Obnovit prázdný seznam…")))
    , m_noRules(fxLabel(CurrencyAlertViews::noRules, 14, VessaTheme::Token::SecondaryText))
    , m_rules(new QVBoxLayout)
    , m_eventCount(fxLabel(QString(), 16, VessaTheme::Token::Text, QFont::DemiBold))
    , m_noEvents(fxLabel(CurrencyAlertViews::noEvents, 14, VessaTheme::Token::SecondaryText))
    , m_events(new QVBoxLayout)
{
    setTitle(QStringLiteral("Vlastní kurzová upozornění"));
    vessaSetIdentifier(this, QStringLiteral("currency-alerts"));
    m_add->setSymbol(QStringLiteral("plus"));
    m_add->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_add, QStringLiteral("currency-alert-add"), QStringLiteral("Přidat upozornění"));
    m_reset->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_reset, QStringLiteral("currency-alert-reset"), QStringLiteral("Obnovit prázdný seznam…"));
    vessaSetIdentifier(m_eventCount, QStringLiteral("currency-alert-count"));
    m_rules->setContentsMargins(0, 0, 0, 0);
    m_rules->setSpacing(0);
    m_events->setContentsMargins(0, 0, 0, 0);
    m_events->setSpacing(0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    column->addWidget(fxLabel(CurrencyAlertViews::explanation, 12, VessaTheme::Token::SecondaryText));
    column->addWidget(m_add, 0, Qt::AlignLeft);
    column->addWidget(m_toggle);
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    column->addWidget(m_noRules);
    column->addLayout(m_rules);
    column->addWidget(new VessaDivider);
    column->addWidget(m_eventCount);
    column->addWidget(m_noEvents);
    column->addLayout(m_events);
    setContent(content);

    // After the connections, the constructor fills both lists once. rebuildRules also sets the
    // controls' initial state through refreshControls.
    CurrencyAlertsModel *alerts = m_environment.currencyAlerts;
    connect(m_add, &QAbstractButton::clicked, this, &CurrencyAlertsCard::addRule);
    connect(m_reset, &QAbstractButton::clicked, this, &CurrencyAlertsCard::confirmReset);
    connect(alerts, &CurrencyAlertsModel::rulesChanged, this, &CurrencyAlertsCard::rebuildRules);
    connect(alerts, &CurrencyAlertsModel::eventsChanged, this, &CurrencyAlertsCard::rebuildEvents);
    // An availability change touches only the buttons and the empty-list label; the rule rows stay
    // as they are.
    connect(alerts, &CurrencyAlertsModel::isAvailableChanged, this, &CurrencyAlertsCard::refreshControls);
    rebuildRules();
    rebuildEvents();
}

void CurrencyAlertsCard::refreshControls()
{
    const CurrencyAlertsModel &alerts = *m_environment.currencyAlerts;
    // The reset button is shown only while the model is not available, and the no-rules label only
    // while the rule list is empty.
    m_add->setEnabled(CurrencyAlertViews::canAdd(alerts));
    vessaSetShown(m_reset, !alerts.isAvailable());
    vessaSetShown(m_noRules, alerts.rules().isEmpty());
}

void CurrencyAlertsCard::rebuildRules()
{
    clear(m_rules);
    // Rows follow the model's order. Each rebuild replaces every row, so a row never needs
    // updating in place.
    for (const CurrencyAlertRule &rule : m_environment.currencyAlerts->rules())
        m_rules->addWidget(ruleRow(rule));
    refreshControls();
}

void CurrencyAlertsCard::rebuildEvents()
{
    clear(m_events);
    const QList<CurrencyAlertEvent> &events = m_environment.currencyAlerts->events();
    for (const CurrencyAlertEvent &event : events)
        m_events->addWidget(eventRow(event));
    // The count text is set even for zero events; the separate empty label covers the no-events
    // case.
    m_eventCount->setText(CurrencyAlertViews::eventCount(events.size()));
    vessaSetShown(m_noEvents, events.isEmpty());
}

QWidget *CurrencyAlertsCard::ruleRow(const CurrencyAlertRule &rule)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *enabled = new QCheckBox(rule.title());
    enabled->setChecked(rule.isEnabled);
    VessaTextPreferences::bindFont(enabled, 14);
    // The identifier is keyed by the rule's id, upper-cased and without braces, so two rules for
    // the same currency still get different switch identifiers.
    vessaSetIdentifier(enabled, QStringLiteral("currency-alert-enabled-") + rule.id.toString(QUuid::WithoutBraces).toUpper(),
                       rule.title());
    // Only the id is captured, by value, so the lambda does not depend on the reference bound in
    // the rebuild loop.
    const QUuid id = rule.id;
    connect(enabled, &QCheckBox::toggled, this,
            [this, id](bool on) { m_environment.currencyAlerts->setEnabled(on, id); });
    texts->addWidget(enabled);
    texts->addWidget(fxLabel(CurrencyAlertViews::ruleStatus(rule), 12, VessaTheme::Token::SecondaryText));
    layout->addLayout(texts, 1);
    auto *editButton = new VessaButton(QStringLiteral("Upravit"));
    vessaSetIdentifier(editButton, QStringLiteral("currency-alert-edit-") + rule.currency,
                       QStringLiteral("Upravit upozornění ") + rule.currency);
    // The rule is captured by value, as a snapshot taken when the row was built; a later change in
    // the model rebuilds the row with a fresh copy.
    connect(editButton, &QAbstractButton::clicked, this, [this, rule] { edit(rule); });
    layout->addWidget(editButton, 0, Qt::AlignVCenter);
    auto *removeButton = new VessaButton;
    removeButton->setSymbol(QStringLiteral("trash"));
    removeButton->setToolTip(QStringLiteral("Smazat upozornění ") + rule.currency);
    vessaSetIdentifier(removeButton, QStringLiteral("currency-alert-remove-") + rule.currency,
                       QStringLiteral("Smazat upozornění ") + rule.currency);
    connect(removeButton, &QAbstractButton::clicked, this, [this, rule] { confirmRemove(rule); });
    layout->addWidget(removeButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget *CurrencyAlertsCard::eventRow(const CurrencyAlertEvent &event)
{
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    auto *message = fxLabel(event.message(), 14);
    auto *detail = fxLabel(CurrencyAlertViews::eventDetail(event), 12, VessaTheme::Token::SecondaryText);
    column->addWidget(message);
    column->addWidget(detail);
    // Read as one element.
    vessaSetIdentifier(row, QStringLiteral("currency-alert-event"), message->text() + u' ' + detail->text());
    return row;
}

void CurrencyAlertsCard::addRule()
{
    // The slot is public, so the check repeats the button's enabled rule for callers that bypass
    // the button.
    if (!CurrencyAlertViews::canAdd(*m_environment.currencyAlerts))
        return;
    // The draft rule is seeded from the latest cached ČNB ticket.
    edit(CurrencyAlertViews::newRule(m_environment.cnbRates->latest()));
}

void CurrencyAlertsCard::edit(const CurrencyAlertRule &rule)
{
    // A second edit request is ignored while an editor is already open.
    if (m_editor)
        return;
    auto *editor = new CurrencyAlertEditor(rule, m_codes, m_environment, this);
    // The editor deletes itself once closed; the finished handler below clears the field even
    // before that deletion happens.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Closed by any means, the draft is gone.
    connect(editor, &QDialog::finished, this, [this] { m_editor = nullptr; });
    m_editor = editor;
    // QDialog::open shows the sheet window-modal and returns at once, so the result arrives only
    // through finished.
    editor->open();
}

void CurrencyAlertsCard::confirmRemove(const CurrencyAlertRule &rule)
{
    if (m_removeDialog)
        return;
    // While the confirmation is open, the rule awaiting deletion stays readable through
    // removing().
    m_removing = rule;
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("currency-alert-remove-dialog");
    confirmation.title = QStringLiteral("Smazat toto kurzové upozornění?");
    confirmation.action = QStringLiteral("Smazat upozornění");
    confirmation.icon = QMessageBox::NoIcon;
    // The callback clears both pieces of pending state on either answer. Only a confirmed answer
    // removes the rule, and it does so by the captured id.
    m_removeDialog = confirmDestructive(this, confirmation, [this, id = rule.id](bool confirmed) {
        m_removing.reset();
        m_removeDialog = nullptr;
        if (confirmed)
            m_environment.currencyAlerts->remove(id);
    });
}

void CurrencyAlertsCard::confirmReset()
{
    if (m_resetDialog)
        return;
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("currency-alert-reset-dialog");
    confirmation.title = QStringLiteral("Obnovit prázdný seznam upozornění?");
    // Unlike the delete confirmation, the reset confirmation carries an explanatory message and
    // leaves the icon at its default.
    confirmation.message = CurrencyAlertViews::resetMessage;
    confirmation.action = QStringLiteral("Obnovit");
    m_resetDialog = confirmDestructive(this, confirmation, [this](bool confirmed) {
        m_resetDialog = nullptr;
        if (confirmed)
            m_environment.currencyAlerts->reset();
    });
}

void CurrencyAlertsCard::showEvent(QShowEvent *event)
{
    VessaCard::showEvent(event);
    // Permission is re-checked on every show, after the base class has handled the event.
    m_environment.currencyAlerts->checkPermission();
}

} // namespace zorvik
