#pragma once

#include "core/accounts/local_vur_account.h"
#include "ui/accounts/account_editor.h"
#include "ui/kit/view_environment.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zorvik {

class SettingsFormSection;
class VessaButton;
class VessaStatusMessage;

// The "Účty" section of the settings: every local account with its state, the choice of
// the active one, renaming, removal and adding. It changes accounts only through the
// accounts model; the whole section is masked in privacy mode.
class AccountSettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit AccountSettingsCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaButton *addButton() const { return m_add; }
    SettingsFormSection *section() const { return m_section; }
    // The open editor sheet or removal dialog, if any.
    AccountEditor *editor() const { return m_editor; }
    QMessageBox *removalDialog() const { return m_removal; }
    QCheckBox *eraseHistoryBox() const { return m_erase; }

    void openAddEditor();
    void openRenameEditor(const LocalVurAccount &account);
    void openRemoval(const LocalVurAccount &account);

private:
    void rebuild();
    QWidget *row(const LocalVurAccount &account, const struct AccountSettingsRow &shown);
    void openEditor(const struct AccountEditorRequest &request);
    void privacyChanged(bool enabled);

    ViewEnvironment m_environment;
    SettingsFormSection *m_section = nullptr;
    VessaButton *m_add = nullptr;
    VessaStatusMessage *m_error = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPointer<AccountEditor> m_editor;
    QPointer<QMessageBox> m_removal;
    QPointer<QCheckBox> m_erase;
    std::optional<LocalVurAccount> m_removalTarget;
};

} // namespace zorvik
