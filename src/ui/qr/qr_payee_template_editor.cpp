/*
 * A sheet for one payee template, built over a QRPayeeTemplateEditorModel that holds the draft,
 * the status line and saving. The constructor makes one form row per draft member, seeds each from
 * the draft and writes every user edit back through the model. The model's statusChanged signal
 * drives refresh, which updates the status text and the confirm button. save accepts the sheet
 * only when the model reports success.
 */
#include "ui/qr/qr_payee_template_editor.h"

#include "core/qr/qr_payee_template_editor_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/qr/qr_form_field.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

QRPayeeTemplateEditor::QRPayeeTemplateEditor(const QRTemplateEditorRequest &request,
                                             const ViewEnvironment &environment, QWidget *parent)
    : SheetFrame(request.templateID ? QRPayeeTemplateEditorModel::editTitle : QRPayeeTemplateEditorModel::newTitle,
                 parent)
    , m_model(new QRPayeeTemplateEditorModel(request, environment.qrTemplates, this))
    , m_status(vessaLabel({}, 12, VessaTheme::Token::SecondaryText))
{
    setObjectName(QStringLiteral("qr-template-editor"));
    keepSize(sheetWidth);
    setConfirmsOnEnter(true);

    auto *fields = new QWidget;
    QFormLayout *form = qrForm(fields);
    const QRPayeeTemplateDraft &draft = m_model->draft();
    using Member = QString QRPayeeTemplateDraft::*;
    const struct {
        QString label;
        Member member;
        QString identifier;
    } rows[] = {
        {QStringLiteral("Název a jméno příjemce"), &QRPayeeTemplateDraft::name, QStringLiteral("template-name")},
        {QStringLiteral("IBAN"), &QRPayeeTemplateDraft::iban, QStringLiteral("template-iban")},
        {QStringLiteral("Částka (volitelné)"), &QRPayeeTemplateDraft::amount, {}},
        {QStringLiteral("Měna"), &QRPayeeTemplateDraft::currency, {}},
        {QStringLiteral("Variabilní symbol"), &QRPayeeTemplateDraft::variableSymbol, {}},
        {QStringLiteral("Konstantní symbol"), &QRPayeeTemplateDraft::constantSymbol, {}},
        {QStringLiteral("Specifický symbol"), &QRPayeeTemplateDraft::specificSymbol, {}},
        {QStringLiteral("Zpráva (max. 60 pro QR)"), &QRPayeeTemplateDraft::message, {}},
    };
    for (const auto &row : rows) {
        QLineEdit *field = qrFormField(form, row.label, row.identifier);
        // The fields are filled once here from the draft taken before the loop; refresh never
        // rewrites them.
        field->setText(draft.*(row.member));
        const Member member = row.member;
        // textEdited fires only for user edits, not for the setText just above, so seeding the
        // fields does not go through the model.
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString &text) {
            m_model->edit([member, &text](QRPayeeTemplateDraft &d) { d.*member = text; });
        });
    }
    column()->addWidget(fields);
    column()->addWidget(vessaLabel(QRPayeeTemplateEditorModel::hint, 12, VessaTheme::Token::SecondaryText));
    vessaSetIdentifier(m_status, QStringLiteral("qr-template-status"));
    column()->addWidget(m_status);
    column()->addWidget(vessaLabel(QStringLiteral("Jen náhled QR · Zorvik platbu neodesílá"), 12, VessaTheme::Token::Steel));
    column()->addStretch(1);

    auto *cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    auto *confirm = new VessaPrimaryButton(QStringLiteral("Uložit"));
    vessaSetIdentifier(confirm, QStringLiteral("confirm-qr-template"), confirm->text());
    connect(confirm, &QAbstractButton::clicked, this, &QRPayeeTemplateEditor::save);
    setButtons(cancel, confirm);
    coverWhenPrivate(environment.privacy);

    connect(m_model, &QRPayeeTemplateEditorModel::statusChanged, this, &QRPayeeTemplateEditor::refresh);
    // The first refresh sets the status line and the confirm button's enabled state before the
    // sheet is opened.
    refresh();
}

void QRPayeeTemplateEditor::refresh()
{
    m_status->setText(m_model->statusLine());
    confirmButton()->setEnabled(m_model->canSave());
}

void QRPayeeTemplateEditor::save()
{
    if (m_model->save())
        accept();
}

} // namespace zorvik
