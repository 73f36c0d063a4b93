#pragma once

#include "core/workspace/transfer_account_views.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"


class QLabel;
class QLineEdit;

namespace zorvik {

class VessaButton;

// The sheet that adds one own account by IBAN, or renames a listed one. Changes go
// through the list model; a refusal keeps the sheet open with the model's sentence.
class TransferAccountEditor final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 500;

    TransferAccountEditor(const ViewEnvironment &environment, const TransferAccountEditorRequest &request,
                          QWidget *parent = nullptr);

    const TransferAccountEditorRequest &request() const { return m_request; }
    bool isValid() const;
    // Null in rename mode.
    QLineEdit *ibanField() const { return m_iban; }
    QLabel *ibanValue() const { return m_ibanValue; }
    QLineEdit *labelField() const { return m_label; }
    QLabel *errorLabel() const { return m_error; }
    VessaButton *saveButton() const { return m_save; }

public Q_SLOTS:
    void save();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    ViewEnvironment m_environment;
    TransferAccountEditorRequest m_request;
    QLineEdit *m_iban = nullptr;
    QLabel *m_ibanValue = nullptr;
    QLineEdit *m_label;
    QLabel *m_error;
    VessaButton *m_save;
};

} // namespace zorvik
