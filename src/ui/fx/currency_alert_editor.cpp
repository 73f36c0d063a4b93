/*
 * Builds the sheet for one threshold rule: a currency menu, a below/above condition menu and a
 * threshold text field, all seeded from the rule passed in. Save is enabled only while the
 * threshold text parses. Pressing it hands the picked values, the rule as passed in and the
 * clock's current time to CurrencyAlertViews::save. The sheet closes with accept only when that
 * call reports success; otherwise it stays open with the user's input intact.
 */
#include "ui/fx/currency_alert_editor.h"

#include "core/fx/currency_alert_views.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/fx_texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

CurrencyAlertEditor::CurrencyAlertEditor(const CurrencyAlertRule &rule, const QStringList &codes,
                                         const ViewEnvironment &environment, QWidget *parent)
    : SheetFrame(QStringLiteral("Kurzové upozornění"), parent, Lifetime::keptByPresenter)
    , m_rule(rule)
    , m_environment(environment)
    , m_code(new QComboBox)
    , m_condition(new QComboBox)
    , m_threshold(new QLineEdit)
    , m_cancel(new VessaButton(QStringLiteral("Zrušit")))
    , m_save(new VessaButton(QStringLiteral("Uložit upozornění"), VessaButton::Kind::Primary))
{
    vessaSetIdentifier(this, QStringLiteral("currency-alert-editor"));
    keepSize(sheetWidth);

    // Filled from the rule each time the sheet is built.
    m_code->addItems(CurrencyAlertViews::editorCodes(codes, rule.currency));
    // A non-editable QComboBox selects only an item that already exists, so rule.currency appears
    // chosen only when editorCodes listed it.
    m_code->setCurrentText(rule.currency);
    vessaSetIdentifier(m_code, QStringLiteral("currency-alert-code"), QStringLiteral("Měna"));
    for (auto condition : {CurrencyAlertRule::Condition::below, CurrencyAlertRule::Condition::above})
        m_condition->addItem(CurrencyAlertRule::conditionTitle(condition), int(condition));
    m_condition->setCurrentIndex(m_condition->findData(int(rule.condition)));
    vessaSetIdentifier(m_condition, QStringLiteral("currency-alert-condition"), QStringLiteral("Podmínka"));
    m_threshold->setText(CurrencyAlertViews::thresholdText(rule.threshold));
    vessaSetIdentifier(m_threshold, QStringLiteral("currency-alert-threshold"),
                       QStringLiteral("Hranice v Kč za 1 jednotku"));
    for (QWidget *control : {static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_condition),
                             static_cast<QWidget *>(m_threshold)})
        VessaTextPreferences::bindFont(control, 14);

    auto *form = new QFormLayout;
    form->setSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(fxLabel(QStringLiteral("Měna"), 14), m_code);
    form->addRow(fxLabel(QStringLiteral("Podmínka"), 14), m_condition);
    form->addRow(fxLabel(QStringLiteral("Hranice v Kč za 1 jednotku"), 14), m_threshold);
    column()->addLayout(form);
    column()->addWidget(fxLabel(CurrencyAlertViews::editorNote, 12, VessaTheme::Token::SecondaryText));
    vessaSetIdentifier(m_save, QStringLiteral("currency-alert-save"), QStringLiteral("Uložit upozornění"));
    setButtons(m_cancel, m_save);
    coverWhenPrivate(m_environment.privacy);

    connect(m_save, &QAbstractButton::clicked, this, &CurrencyAlertEditor::save);
    // The button follows whether readThreshold yields a value for the current text. It is run once
    // right away so that a pre-filled threshold that does not parse starts with Save disabled.
    const auto validate = [this] { m_save->setEnabled(bool(CurrencyAlertViews::readThreshold(m_threshold->text()))); };
    connect(m_threshold, &QLineEdit::textChanged, this, validate);
    validate();
}

void CurrencyAlertEditor::save()
{
    // This reads the condition from the item data rather than the index, so the order of the menu
    // items does not matter.
    const auto condition = static_cast<CurrencyAlertRule::Condition>(m_condition->currentData().toInt());
    // The raw threshold text is passed on unparsed. When the call reports failure, accept is
    // skipped and the sheet stays open.
    if (CurrencyAlertViews::save(*m_environment.currencyAlerts, *m_environment.cnbRates, m_rule, m_code->currentText(),
                                 condition, m_threshold->text(), m_environment.clock->now()))
        accept();
}

} // namespace zorvik
