/*
 * Shows a sheet that edits the name and pin state of one work view, and saves or deletes that view
 * in the workspace for the account m_scope. Typing in the name field, a change of availability and
 * a change of account all run refresh, which enables Save only while canSave holds. The
 * workspace's movement views error is mirrored into m_error. save copies the original profile,
 * changes only its name and pin, and calls saved and accept only after the workspace reports
 * success. Deleting goes through a confirmation first, and deleteView checks the scope again
 * before it deletes.
 */
#include "ui/views/movement_view_editor.h"

#include "core/views/movement_view_bar_state.h"
#include "core/workspace/account_workspace.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace zorvik {

using Token = VessaTheme::Token;

MovementViewEditor::MovementViewEditor(const ViewEnvironment &environment, const MovementViewProfile &profile,
                                       const QUuid &scope, bool isNew,
                                       std::function<void(const MovementViewProfile &)> saved,
                                       std::function<void(const QUuid &)> deleted, QWidget *parent)
    : ViewSheet(environment, sheetWidth, QStringLiteral("movement-view-editor"), QString(), parent)
    , m_profile(profile)
    , m_scope(scope)
    , m_saved(std::move(saved))
    , m_deleted(std::move(deleted))
{
    keepMinimumHeight(sheetHeight);
    // isNew picks the title here. Further down it also decides whether a delete button exists.
    const QString title = isNew ? QStringLiteral("Uložit pracovní pohled") : QStringLiteral("Upravit pracovní pohled");
    setWindowTitle(title);

    auto *header = new QHBoxLayout;
    m_title = accountText(title, 16, QFont::DemiBold, Token::Text, body());
    header->addWidget(m_title, 1);
    // The cancel button sits in the header next to the title, and clicking it rejects the sheet.
    m_cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"), body());
    m_cancel->setRole(VessaButtonRole::Cancel);
    header->addWidget(m_cancel, 0, Qt::AlignVCenter);
    column()->addLayout(header);

    auto *form = new QVBoxLayout;
    form->setSpacing(8);
    form->addWidget(accountText(QStringLiteral("Název"), 14, QFont::DemiBold, Token::Text, body()));
    // The name field and the pin box start from the profile they edit.
    m_name = new QLineEdit(profile.name, body());
    vessaSetIdentifier(m_name, QStringLiteral("movement-view-name"), QStringLiteral("Název"));
    VessaTextPreferences::bindFont(m_name, 14);
    form->addWidget(m_name);
    m_pinned = new QCheckBox(QStringLiteral("Připnout nad tabulku"), body());
    m_pinned->setChecked(profile.isPinned);
    VessaTextPreferences::bindFont(m_pinned, 14);
    form->addWidget(m_pinned);
    form->addWidget(accountText(hint, 12, QFont::Normal, Token::SecondaryText, body()));
    column()->addLayout(form);

    m_error = accountText(QString(), 12, QFont::Normal, Token::Warning, body());
    vessaSetIdentifier(m_error, QStringLiteral("movement-view-error"));
    column()->addWidget(m_error);
    column()->addStretch(1);

    auto *footer = new QHBoxLayout;
    // A new view has nothing stored yet, so only an existing view gets a delete button.
    if (!isNew) {
        m_delete = new VessaSecondaryButton(QStringLiteral("Odstranit pohled…"), body());
        m_delete->setRole(VessaButtonRole::Destructive);
        footer->addWidget(m_delete);
        connect(m_delete, &QAbstractButton::clicked, this, &MovementViewEditor::askToDelete);
    }
    footer->addStretch(1);
    m_save = new VessaPrimaryButton(QStringLiteral("Uložit pohled"), body());
    vessaSetIdentifier(m_save, QStringLiteral("movement-view-save"), QStringLiteral("Uložit pohled"));
    footer->addWidget(m_save);
    column()->addLayout(footer);
    setDefaultButton(m_save);

    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_save, &QAbstractButton::clicked, this, &MovementViewEditor::save);
    // Every keystroke checks canSave again, so Save follows the name as it is typed.
    connect(m_name, &QLineEdit::textChanged, this, &MovementViewEditor::refresh);
    AccountWorkspace *workspace = environment.workspace;
    connect(workspace, &AccountWorkspace::isAvailableChanged, this, &MovementViewEditor::refresh);
    connect(workspace, &AccountWorkspace::accountIDChanged, this, &MovementViewEditor::refresh);
    // The lambda reads the workspace's movement views error and sets the label's text and
    // visibility from it, the same way the bar does.
    vessaKeepInStep(m_error, "zorvik.error", workspace, &AccountWorkspace::movementViewsErrorChanged, [this, workspace] {
        const auto message = workspace->movementViewsError();
        m_error->setText(message.value_or(QString()));
        m_error->setVisible(message.has_value());
    });
    refresh();
    m_name->setFocus();
}

// The sheet acts only for the account it was opened for. If the user switches accounts, this check
// fails.
bool MovementViewEditor::scopeIsActive() const
{
    return activeAccountID(environment()) == m_scope;
}

bool MovementViewEditor::canSave() const
{
    // The name, the availability, the active account and the scope all go to
    // MovementViewBarState::canSaveView, which decides.
    return MovementViewBarState::canSaveView(m_name->text(), environment().workspace->isAvailable(),
                                             activeAccountID(environment()), m_scope);
}

void MovementViewEditor::refresh()
{
    m_save->setEnabled(canSave());
}

void MovementViewEditor::save()
{
    // save is public and can be called while the button is disabled, so the check is repeated
    // here.
    if (!canSave())
        return;
    // The copy keeps the original id and layout. Only the name and the pin state change below.
    MovementViewProfile profile = m_profile;
    // The workspace trims the name itself.
    profile.name = m_name->text();
    profile.isPinned = m_pinned->isChecked();
    // If the workspace refuses the save, the sheet stays open and saved is not called.
    if (!environment().workspace->saveMovementView(profile, m_scope))
        return;
    if (m_saved)
        m_saved(profile);
    accept();
}

void MovementViewEditor::askToDelete()
{
    // m_confirmation is a QPointer, so it reads null once the box is destroyed. While the box
    // still exists, a second click opens no other.
    if (m_confirmation)
        return;
    m_confirmation = confirmDestructive(this, QStringLiteral("movement-view-delete"),
                                        QStringLiteral("Odstranit tento uložený pohled?"),
                                        QStringLiteral("Platby, poznámky i aktuální filtry zůstanou zachované."),
                                        QStringLiteral("Odstranit pohled"), [this] { deleteView(); });
}

void MovementViewEditor::deleteView()
{
    // The confirmation can stay open while the active account changes, so the scope is checked
    // again before deleting.
    if (!scopeIsActive())
        return;
    if (!environment().workspace->deleteMovementView(m_profile.id, m_scope))
        return;
    // The host receives only the id of the deleted view, and then the sheet closes.
    if (m_deleted)
        m_deleted(m_profile.id);
    accept();
}

} // namespace zorvik
