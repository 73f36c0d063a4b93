/*
 * Builds the sheet that adds an own account by IBAN or renames an existing entry; the request's
 * entry decides which. In rename mode the IBAN appears only as a masked label and only the label
 * can be edited. In add mode the IBAN field is covered in privacy mode. Every text change and
 * every change of the exclusions model's error message calls refresh, which sets whether Save is
 * enabled and shows the model's message. save hands the change to the model and accepts only when
 * the model reports success, and hiding the sheet empties the IBAN field.
 */
#include "ui/workspace/transfer_account_editor.h"

#include "core/transfers/transfer_account_identity.h"
#include "core/transfers/transfer_exclusions.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/workspace/workspace_labels.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

TransferAccountEditor::TransferAccountEditor(const ViewEnvironment &environment,
                                             const TransferAccountEditorRequest &request, QWidget *parent)
    : SheetFrame(request.entry ? TransferAccountTexts::renameTitle : TransferAccountTexts::addTitle, parent)
    , m_environment(environment)
    , m_request(request)
{
    const bool renaming = request.entry.has_value();
    setObjectName(QStringLiteral("transfer-account-editor"));
    keepSize(sheetWidth);
    setConfirmsOnEnter(true);
    QVBoxLayout *column = this->column();

    auto *form = new QFormLayout;
    form->setSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    QWidget *ibanRow = nullptr;
    if (renaming) {
        // In rename mode only the masked form of the stored IBAN is placed in a widget.
        m_ibanValue = workspaceLabel(TransferAccountIdentity::masked(request.entry->iban), 14, VessaTheme::Token::Text);
        m_ibanValue->setObjectName(QStringLiteral("transfer-iban-masked"));
        ibanRow = m_ibanValue;
    } else {
        m_iban = new QLineEdit;
        vessaSetIdentifier(m_iban, QStringLiteral("transfer-iban-input"), TransferAccountTexts::ibanLabel);
        VessaTextPreferences::bindFont(m_iban, 14);
        connect(m_iban, &QLineEdit::textChanged, this, &TransferAccountEditor::refresh);
        ibanRow = m_iban;
    }
    form->addRow(workspaceLabel(TransferAccountTexts::ibanLabel, 14, VessaTheme::Token::Text), ibanRow);
    // This cover is made only in add mode, when the IBAN field exists.
    if (m_iban)
        new VessaSensitive(m_iban, false, {}, environment.privacy);
    // When renaming, the label field starts with the current label.
    m_label = new QLineEdit(renaming ? request.entry->label : QString());
    vessaSetIdentifier(m_label, QStringLiteral("transfer-iban-label"), TransferAccountTexts::labelLabel);
    VessaTextPreferences::bindFont(m_label, 14);
    connect(m_label, &QLineEdit::textChanged, this, &TransferAccountEditor::refresh);
    form->addRow(workspaceLabel(TransferAccountTexts::labelLabel, 14, VessaTheme::Token::Text), m_label);
    column->addLayout(form);

    column->addWidget(workspaceLabel(TransferAccountTexts::editorNote, 12, VessaTheme::Token::SecondaryText));
    // The error label starts empty and hidden; refresh fills it in and shows it.
    m_error = workspaceLabel({}, 12, VessaTheme::Token::Expense, QFont::Normal, QStringLiteral("transfer-iban-error"));
    m_error->hide();
    column->addWidget(m_error);

    auto *cancel = new VessaSecondaryButton(TransferAccountTexts::cancel);
    vessaSetIdentifier(cancel, QStringLiteral("transfer-iban-cancel"), TransferAccountTexts::cancel);
    m_save = new VessaPrimaryButton(TransferAccountTexts::save);
    vessaSetIdentifier(m_save, QStringLiteral("transfer-iban-save"), TransferAccountTexts::save);
    connect(m_save, &QAbstractButton::clicked, this, &TransferAccountEditor::save);
    setButtons(cancel, m_save);
    coverWhenPrivate(environment.privacy);

    // A refusal from the model changes its error message, and this connection shows it while the
    // sheet stays open.
    connect(environment.transferExclusions, &TransferExclusions::errorMessageChanged, this,
            &TransferAccountEditor::refresh);
    // The first refresh sets Save's enabled state and shows any message the model already holds.
    refresh();
}

bool TransferAccountEditor::isValid() const
{
    // In rename mode the IBAN is passed as empty, and the flag tells the validator that only the
    // label matters.
    return transferAccountEditorValid(m_iban ? m_iban->text() : QString(), m_label->text(), m_request.entry.has_value());
}

void TransferAccountEditor::refresh()
{
    m_save->setEnabled(isValid());
    const std::optional<QString> message = m_environment.transferExclusions->errorMessage();
    m_error->setText(message.value_or(QString()));
    // An empty optional hides the label; any message shows it.
    m_error->setVisible(message.has_value());
}

void TransferAccountEditor::save()
{
    // save is a public slot, so it checks validity again even though the button is disabled when
    // the input is invalid.
    if (!isValid())
        return;
    TransferExclusions *exclusions = m_environment.transferExclusions;
    // A rename changes only the label of the entry with that id. An add passes the typed IBAN.
    // When either call returns false the sheet stays open.
    const bool saved = m_request.entry ? exclusions->rename(m_request.entry->id, m_label->text())
                                       : exclusions->add(m_iban->text(), m_label->text());
    if (saved)
        accept();
}

void TransferAccountEditor::hideEvent(QHideEvent *event)
{
    // A typed IBAN is never kept beyond the sheet.
    if (m_iban)
        m_iban->clear();
    SheetFrame::hideEvent(event);
}

} // namespace zorvik
