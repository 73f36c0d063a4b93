#pragma once

#include "core/tax/set_aside_summary.h"
#include "ui/kit/sheet_frame.h"
#include "ui/qr/qr_payee_template_editor.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace zorvik {


class VessaButton;

// The sheet that hands the month's set-aside to the QR payment screen with one of the
// account's crown templates. Each presentation starts with no template chosen.
class TaxQRTemplatePicker : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 540;

    TaxQRTemplatePicker(const SetAsideSummary &summary, const ViewEnvironment &environment, QWidget *parent);

    // None outside the state with templates.
    QComboBox *templateMenu() const { return m_menu; }
    QLabel *amountLabel() const { return m_amount; }
    QWidget *templateArea() const { return m_area; }
    VessaButton *prepareButton() const { return confirmButton(); }
    QRPayeeTemplateEditor *editor() const { return m_editor; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString selectedID() const;
    std::optional<QUuid> activeAccountID() const;
    bool templatesAvailable() const;
    void rebuildArea();
    void updatePrepare();
    void prepare();
    void manageAccounts();
    void openEditor();

    SetAsideSummary m_summary;
    ViewEnvironment m_environment;
    QVBoxLayout *m_areaHolder;
    QWidget *m_area = nullptr;
    QComboBox *m_menu = nullptr;
    QLabel *m_amount;
    QString m_selected;
    QPointer<QRPayeeTemplateEditor> m_editor;
};

// "Zaplatit (QR)": the way from the set-aside to a QR payment. Never disabled.
class TaxQRPaymentAction : public QWidget {
    Q_OBJECT

public:
    TaxQRPaymentAction(const SetAsideSummary &summary, const ViewEnvironment &environment, QWidget *parent = nullptr);

    void setSummary(const SetAsideSummary &summary) { m_summary = summary; }
    VessaButton *button() const { return m_button; }
    TaxQRTemplatePicker *picker() const { return m_picker; }

private:
    void choose();

    SetAsideSummary m_summary;
    ViewEnvironment m_environment;
    VessaButton *m_button;
    QPointer<TaxQRTemplatePicker> m_picker;
};

} // namespace zorvik
