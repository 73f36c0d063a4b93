#pragma once

#include "core/fx/currency_alert_rule.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QStringList>

class QComboBox;
class QLineEdit;

namespace zorvik {

// The sheet that sets up one threshold rule: currency, condition and threshold. Saving
// hands the rule to the alerts model and, once stored, evaluates today's cached ticket.
class CurrencyAlertEditor : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;

    CurrencyAlertEditor(const CurrencyAlertRule &rule, const QStringList &codes, const ViewEnvironment &environment,
                        QWidget *parent = nullptr);

    const CurrencyAlertRule &rule() const { return m_rule; }
    QComboBox *codePicker() const { return m_code; }
    QComboBox *conditionPicker() const { return m_condition; }
    QLineEdit *thresholdField() const { return m_threshold; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void save();

private:
    CurrencyAlertRule m_rule;
    ViewEnvironment m_environment;
    QComboBox *m_code;
    QComboBox *m_condition;
    QLineEdit *m_threshold;
    VessaButton *m_cancel;
    VessaButton *m_save;
};

} // namespace zorvik
