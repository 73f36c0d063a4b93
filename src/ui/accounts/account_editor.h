#pragma once

#include "core/accounts/account_editor_request.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zorvik {


// The sheet that adds an account (name and token) or renames one. Validity and the lines
// under the fields follow every keystroke; the texts go to the accounts model as typed.
// The token lives only in its field, which is emptied however the sheet closes.
class AccountEditor : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 490;
    static inline const QString helpText = QStringLiteral(
        "Ve Vur Internetbankingu otevři Nastavení → API a vytvoř token s právem Pouze sledovat účet (Sledování účtu, "
        "jen pro čtení). Po autorizaci počkej přibližně 5 minut, než začne fungovat. Token ukládáme pouze do "
        "Klíčenky na tvém počítači. Při synchronizaci ho posíláme zabezpečeným spojením přímo Vur API. Přihlašovací "
        "jméno ani heslo do banky sem nezadáváš.");

    // `dismissibleMask`: in privacy mode the masked sheet offers a line to close it.
    AccountEditor(const AccountEditorRequest &request, const ViewEnvironment &environment, bool dismissibleMask,
                  QWidget *parent = nullptr);

    const AccountEditorRequest &request() const { return m_request; }
    bool isValid() const;
    // "Uložit": hands the texts to the accounts model; on success the sheet closes and,
    // when asked, the new account's first synchronisation starts.
    void save();

    QLineEdit *labelField() const { return m_label; }
    // Null when renaming, as are the token line and the toggle.
    QLineEdit *tokenField() const { return m_token; }
    QLabel *labelLine() const { return m_labelLine; }
    QLabel *tokenLine() const { return m_tokenLine; }
    QCheckBox *syncToggle() const { return m_syncAfterSave; }
    QLabel *errorLabel() const { return m_error; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }

    void done(int result) override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void showError();

    AccountEditorRequest m_request;
    ViewEnvironment m_environment;
    QLineEdit *m_label = nullptr;
    QLabel *m_labelLine = nullptr;
    QLineEdit *m_token = nullptr;
    QLabel *m_tokenLine = nullptr;
    QCheckBox *m_syncAfterSave = nullptr;
    QLabel *m_error = nullptr;
    VessaButton *m_cancel = nullptr;
    VessaButton *m_save = nullptr;
};

} // namespace zorvik
