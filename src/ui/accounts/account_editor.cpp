/*
 * Builds the sheet that adds an account (name, token, help text, sync toggle) or renames one (name
 * only), then keeps it in step with what is typed. refresh() runs on every change to either field,
 * recomputing the lines under them and enabling Save only when isValid() holds; showError()
 * mirrors the accounts model's error message. save() hands the texts to the model and closes the
 * sheet only when the model accepts them, then may start a synchronisation. The token field is
 * emptied both in done() and on hide.
 */
#include "ui/accounts/account_editor.h"

#include "core/accounts/account_form_lines.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_secret_field.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

// A single-line field with its placeholder, an identifier and label for assistive tools, and a
// font bound at base size 14.
QLineEdit *field(const QString &placeholder, const QString &identifier, const QString &label, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    vessaSetIdentifier(edit, identifier, label);
    VessaTextPreferences::bindFont(edit, 14);
    return edit;
}

// A nested column with 8 px between its rows, appended to `parent`, so a heading, its field and
// its line stay grouped.
QVBoxLayout *group(QVBoxLayout *parent)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(8);
    parent->addLayout(layout);
    return layout;
}

// A warning line takes the warning colour; every other tone shows as secondary text.
void showLine(QLabel *label, const AccountFormLine &line)
{
    label->setText(line.text);
    VessaTheme::bindForeground(label, line.tone == AccountFormLine::Tone::Warning ? Token::Warning
                                                                                  : Token::SecondaryText);
}

} // namespace

AccountEditor::AccountEditor(const AccountEditorRequest &request, const ViewEnvironment &environment,
                             bool dismissibleMask, QWidget *parent)
    : SheetFrame(request.isRenaming() ? QStringLiteral("Přejmenovat účet") : QStringLiteral("Přidat Vur účet"),
                 parent, Lifetime::keptByPresenter)
    , m_request(request)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("account-editor"));
    keepSize(sheetWidth);
    setConfirmsOnEnter(true);
    const bool renaming = request.isRenaming();
    QVBoxLayout *column = this->column();
    // Widgets are parented to the scroll area's content widget, while their layouts come from
    // column().
    QWidget *body = scrollArea()->widget();

    auto *labelGroup = group(column);
    labelGroup->addWidget(accountText(QStringLiteral("Název účtu"), 16, QFont::DemiBold, Token::Text, body));
    m_label = field(QStringLiteral("Název účtu (volitelné při přidání)"), QStringLiteral("account-label"),
                    QStringLiteral("Název účtu"), body);
    // When renaming, the field starts with the account's current name.
    if (request.account)
        m_label->setText(request.account->label);
    labelGroup->addWidget(m_label);
    m_labelLine = accountText(QString(), 12, QFont::Normal, Token::SecondaryText, body);
    labelGroup->addWidget(m_labelLine);

    // The token field, its line, the help text and the toggle exist only when adding; when
    // renaming they stay null, which isValid(), refresh(), save(), done() and hideEvent() each
    // check.
    if (!renaming) {
        auto *tokenGroup = group(column);
        tokenGroup->addWidget(accountText(QStringLiteral("Vur API token"), 16, QFont::DemiBold, Token::Text, body));
        m_token = field(QStringLiteral("Vlož 64znakový token pro čtení"), QStringLiteral("account-token"),
                        QStringLiteral("Vur API token"), body);
        vessaHideTyping(m_token);
        tokenGroup->addWidget(m_token);
        new VessaSensitive(m_token, false, {}, environment.privacy);
        m_tokenLine = accountText(QString(), 12, QFont::Normal, Token::SecondaryText, body);
        vessaSetIdentifier(m_tokenLine, QStringLiteral("account-token-validation"));
        tokenGroup->addWidget(m_tokenLine);
        column->addWidget(accountText(helpText, 12, QFont::Normal, Token::SecondaryText, body));
        m_syncAfterSave = new QCheckBox(QStringLiteral("Po uložení synchronizovat"), body);
        VessaTextPreferences::bindFont(m_syncAfterSave, 14);
        VessaTheme::bindForeground(m_syncAfterSave, Token::Text);
        column->addWidget(m_syncAfterSave);
        connect(m_token, &QLineEdit::textChanged, this, &AccountEditor::refresh);
    }

    m_error = accountText(QString(), 12, QFont::Normal, Token::Expense, body);
    column->addWidget(m_error);

    m_cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    vessaSetIdentifier(m_cancel, QStringLiteral("account-editor-cancel"), QStringLiteral("Zrušit"));
    m_save = new VessaPrimaryButton(QStringLiteral("Uložit"));
    vessaSetIdentifier(m_save, QStringLiteral("account-editor-save"), QStringLiteral("Uložit"));
    setButtons(m_cancel, m_save);

    // With a dismissible mask the sheet itself is covered in privacy mode; otherwise only the body
    // is masked.
    if (dismissibleMask)
        coverWhenPrivate(environment.privacy);
    else
        new VessaSensitive(body, false, {}, environment.privacy);

    connect(m_label, &QLineEdit::textChanged, this, &AccountEditor::refresh);
    connect(m_save, &QAbstractButton::clicked, this, &AccountEditor::save);
    // Without an accounts model the error label stays empty and save() does nothing.
    if (environment.accounts)
        connect(environment.accounts, &VurAccountsModel::errorMessageChanged, this, &AccountEditor::showError);
    VessaTheme::bindForeground(this, Token::Text);
    // Run once at construction so the lines, the Save button and the error match the initial
    // texts, e.g. a name prefilled for renaming.
    refresh();
    showError();
    m_label->setFocus();
}

bool AccountEditor::isValid() const
{
    // When renaming no token field exists, so an empty token is passed.
    return AccountFormLines::editorIsValid(m_label->text(), m_token ? m_token->text() : QString(),
                                           m_request.isRenaming());
}

void AccountEditor::refresh()
{
    const auto line = AccountFormLines::labelLine(m_label->text(), m_request.isRenaming());
    // The label line is hidden whenever labelLine() returns none.
    m_labelLine->setVisible(line.has_value());
    if (line) {
        showLine(m_labelLine, *line);
        // Only a refusal is named for assistive tools and tests.
        m_labelLine->setObjectName(line->tone == AccountFormLine::Tone::Warning
                                       ? QStringLiteral("account-label-validation")
                                       : QString());
    }
    if (m_token)
        showLine(m_tokenLine, AccountFormLines::tokenLine(m_token->text()));
    m_save->setEnabled(isValid());
}

void AccountEditor::showError()
{
    const QString message = m_environment.accounts ? m_environment.accounts->errorMessage() : QString();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

void AccountEditor::save()
{
    // save() is public, so validity is checked again here rather than trusted to the Save button's
    // state.
    if (!isValid() || !m_environment.accounts)
        return;
    VurAccountsModel &accounts = *m_environment.accounts;
    const bool adding = !m_request.isRenaming();
    // Adding takes the token from its field; renaming uses the account id carried by the request.
    const bool ok = adding ? accounts.add(m_label->text(), m_token->text())
                           : accounts.rename(m_request.account->id, m_label->text());
    // On refusal the sheet stays open; a message the model sets reaches m_error through
    // errorMessageChanged.
    if (!ok)
        return;
    // The toggle is read before accept() closes the sheet.
    const bool startSync = adding && m_syncAfterSave->isChecked();
    accept();
    // The model's change hook has already made the new account the active one. The run
    // outlives the sheet; its outcome shows only in the service's state.
    if (startSync && m_environment.sync)
        m_environment.sync->startSync();
}

void AccountEditor::done(int result)
{
    // The token is cleared on close, whatever the result, so it is not kept in the widget.
    if (m_token)
        m_token->clear();
    SheetFrame::done(result);
}

void AccountEditor::hideEvent(QHideEvent *event)
{
    // Hiding without done() clears it as well.
    if (m_token)
        m_token->clear();
    SheetFrame::hideEvent(event);
}

} // namespace zorvik
