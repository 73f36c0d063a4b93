/*
 * Shows a sheet that renames a saved filter and stores it in the workspace for the account in
 * m_scope. Typing writes straight into m_item.name, so m_item always carries the name the field
 * shows, while the filter conditions are left as they came. Changes of availability or account run
 * refresh, which sets whether Save is enabled. save checks the scope first, then either saves and
 * closes or shows a sentence in the issue label and stays open.
 */
#include "ui/views/saved_filter_editor.h"

#include "core/workspace/account_workspace.h"
#include "core/workspace/saved_filter_state.h"
#include "foundation/workspace_settings_error.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

using Token = VessaTheme::Token;

SavedFilterEditor::SavedFilterEditor(const ViewEnvironment &environment, const SavedMovementFilter &item,
                                     const std::optional<QUuid> &scope, QWidget *parent)
    : ViewSheet(environment, sheetWidth, QStringLiteral("saved-filter-editor"), QStringLiteral("Uložený filtr"), parent)
    , m_item(item)
    , m_scope(scope)
{

    auto *field = new QVBoxLayout;
    field->setSpacing(8);
    field->addWidget(accountText(QStringLiteral("Název filtru"), 14, QFont::DemiBold, Token::Text, body()));
    // The field starts with the item's current name.
    m_name = new QLineEdit(item.name, body());
    m_name->setPlaceholderText(QStringLiteral("Například Software za říjen"));
    vessaSetIdentifier(m_name, QStringLiteral("filter-name"), QStringLiteral("Název filtru"));
    VessaTextPreferences::bindFont(m_name, 14);
    field->addWidget(m_name);
    column()->addLayout(field);
    column()->addWidget(accountText(hint, 12, QFont::Normal, Token::SecondaryText, body()));

    m_issueLabel = accountText(QString(), 12, QFont::Normal, Token::Warning, body());
    vessaSetIdentifier(m_issueLabel, QStringLiteral("filter-save-error"));
    // The issue label stays hidden until setIssue gives it a message.
    m_issueLabel->hide();
    column()->addWidget(m_issueLabel);

    // Both buttons are created without a parent and handed to setButtons, which places them.
    m_cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    m_save = new VessaPrimaryButton(QStringLiteral("Uložit"));
    vessaSetIdentifier(m_save, QStringLiteral("filter-save"), QStringLiteral("Uložit"));
    setButtons(m_cancel, m_save);
    setDefaultButton(m_save);

    connect(m_save, &QAbstractButton::clicked, this, &SavedFilterEditor::save);
    // The name is stored as typed, without trimming.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) { m_item.name = name; });
    AccountWorkspace *workspace = environment.workspace;
    connect(workspace, &AccountWorkspace::isAvailableChanged, this, &SavedFilterEditor::refresh);
    connect(workspace, &AccountWorkspace::accountIDChanged, this, &SavedFilterEditor::refresh);
    refresh();
    m_name->setFocus();
}

bool SavedFilterEditor::canSave() const
{
    // The name is not part of this check. Only the availability, the scope and the active account
    // decide.
    return SavedFilterState::canSave(environment().workspace->isAvailable(), m_scope, activeAccountID(environment()));
}

void SavedFilterEditor::refresh()
{
    m_save->setEnabled(canSave());
}

void SavedFilterEditor::setIssue(const std::optional<QString> &issue)
{
    m_issue = issue;
    m_issueLabel->setText(issue.value_or(QString()));
    m_issueLabel->setVisible(issue.has_value());
}

void SavedFilterEditor::save()
{
    // This message is the fallback for two cases: a scope that is no longer active, and a failed
    // save for which the workspace has no message of its own.
    const QString unavailable = WorkspaceSettingsError(WorkspaceSettingsError::Kind::unavailable).message();
    if (!SavedFilterState::scopeIsActive(m_scope, activeAccountID(environment()))) {
        setIssue(unavailable);
        return;
    }
    AccountWorkspace &workspace = *environment().workspace;
    if (workspace.saveFilter(m_item, *m_scope)) {
        accept();
        return;
    }
    // The workspace's own error message is shown when it has one.
    setIssue(workspace.errorMessage().value_or(unavailable));
}

} // namespace zorvik
