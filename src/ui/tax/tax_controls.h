/*
 * Declares the set-aside form. Getters expose the inner controls, and the private members split
 * the work into mirroring the settings, showing messages, gating saving and reloading the typed
 * reserve.
 */
#pragma once

#include "foundation/decimal.h"
#include "ui/kit/view_environment.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace zorvik {

class TaxMonthPicker;
class VessaButton;
class VessaDisclosureGroup;

// Month, percentage and basis of the set-aside, and the amount really put aside by hand
// for the month. Every figure lives in the settings or the synchronisation service.
class TaxControls : public QWidget {
    Q_OBJECT

public:
    // Reads the sync service right away for the account key and reserves, so environment.sync must
    // already be set.
    explicit TaxControls(const ViewEnvironment &environment, QWidget *parent = nullptr);

    TaxMonthPicker *monthPicker() const { return m_monthPicker; }
    QSpinBox *percent() const { return m_percent; }
    QLabel *percentLabel() const { return m_percentLabel; }
    QComboBox *basis() const { return m_basis; }
    VessaDisclosureGroup *explanation() const { return m_explanation; }
    QLineEdit *savedField() const { return m_saved; }
    VessaButton *saveButton() const { return m_save; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *noticeLabel() const { return m_notice; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startOver();
    void reloadDraft();
    void showSettings();
    void showMessages();
    void updateSaveEnabled();
    void onStoredHistoryChanged();
    void onReservesChanged();

    ViewEnvironment m_environment;
    TaxMonthPicker *m_monthPicker;
    QSpinBox *m_percent;
    QLabel *m_percentLabel;
    QComboBox *m_basis;
    VessaDisclosureGroup *m_explanation;
    QLineEdit *m_saved;
    VessaButton *m_save;
    QLabel *m_error;
    QLabel *m_notice;
    // Last seen account key. Only a different key resets the draft.
    QString m_accountKey;
    // Last seen manual reserves, compared whole against each change signal.
    QMap<QString, Decimal> m_reserves;
};

} // namespace zorvik
