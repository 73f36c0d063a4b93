#pragma once

#include "ui/accounts/account_editor.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zorvik {

class AccountEditor;
class VessaButton;
class VessaStatusMessage;

// The greeting before any account is connected: how to make a read-only token and
// connect it here, with the one button that starts.
class VurWelcomeCard : public QWidget {
    Q_OBJECT

public:
    explicit VurWelcomeCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // "Připojit Vur účet…" or "Otevřít nastavení účtu".
    VessaButton *button() const { return m_button; }
    // Null without a message of the accounts model.
    VessaStatusMessage *errorMessage() const { return m_error; }
    // The account editor while it is open.
    AccountEditor *editor() const { return m_editor; }

private:
    void refresh();
    void act();

    ViewEnvironment m_environment;
    QVBoxLayout *m_stepColumn;
    QVBoxLayout *m_column;
    VessaButton *m_button = nullptr;
    VessaStatusMessage *m_error = nullptr;
    QPointer<AccountEditor> m_editor;
};

} // namespace zorvik
