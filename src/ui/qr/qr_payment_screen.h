#pragma once

#include "core/qr/spd_payment_input.h"
#include "ui/kit/view_environment.h"

#include <QImage>

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zorvik {

class QRCodeView;
class QRPaymentScreenModel;
class QRPayeeTemplateEditor;
class QRPayeeTemplatesCard;
class QRPrefillConfirmation;
class ScreenFrame;
class VessaButton;
class VessaCard;
class VessaDayPicker;
class VessaDisclosureGroup;
class VessaSymbolView;
struct QRTemplateEditorRequest;

// The section "QR platba": a payment order typed or filled from a template, its payment
// descriptor and QR code while the user types, the saved templates and outside requests
// to fill the form. Nothing is ever sent.
class QRPaymentScreen : public QWidget {
    Q_OBJECT

public:
    static inline const QString previewNote = QStringLiteral("Jen náhled QR · Zorvik platbu neodesílá");
    static inline const QString imageName = QStringLiteral("Zorvik-QR.png");

    explicit QRPaymentScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);
    ~QRPaymentScreen() override;

    QRPaymentScreenModel *model() const { return m_model; }
    QRPayeeTemplatesCard *templatesCard() const { return m_templates; }
    QRPrefillConfirmation *confirmation() const { return m_confirmation; }
    QRPayeeTemplateEditor *editor() const;
    ScreenFrame *frame() const { return m_frame; }
    // The full-size bitmap of the current descriptor; null without one.
    const QImage &qrImage() const;

    void copyDescriptor();
    void saveImage();
    void copyImage();
    void openEditor(const QRTemplateEditorRequest &request);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildQRCard();
    void takePendingRequest();
    void refreshFields();
    void refresh();
    void refreshConfirmation();

    ViewEnvironment m_environment;
    QRPaymentScreenModel *m_model;
    ScreenFrame *m_frame;
    QRPrefillConfirmation *m_confirmation;
    QLabel *m_disclaimer;
    QRPayeeTemplatesCard *m_templates;
    QList<std::pair<QLineEdit *, QString SPDPaymentInput::*>> m_fields;
    VessaDisclosureGroup *m_details = nullptr;
    QCheckBox *m_includeDueDate = nullptr;
    QWidget *m_dueDateRow = nullptr;
    VessaDayPicker *m_dueDate = nullptr;
    QCheckBox *m_instant = nullptr;
    VessaButton *m_saveTemplate = nullptr;
    VessaButton *m_copy;
    VessaSymbolView *m_check;
    QLabel *m_status;
    QWidget *m_qrCard;
    QRCodeView *m_qrView = nullptr;
    QLabel *m_descriptor = nullptr;
    VessaCard *m_placeholder;
    QLabel *m_error;
    QLabel *m_notice;
    QString m_imageText;
    QPointer<QRPayeeTemplateEditor> m_editor;
};

} // namespace zorvik
