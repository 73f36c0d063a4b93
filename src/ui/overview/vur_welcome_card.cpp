/*
 * Shows the first-run welcome: a header, two instruction cards and a note, then one button and an
 * optional error line that track the accounts model and the account registry. The constructor
 * builds the static text and connects the model's error changes and the registry's document
 * changes to refresh. refresh sets the button's label and enabled state and rebuilds the error
 * message at the end of the column. A click goes to act, which opens account settings once a local
 * account exists and otherwise opens a single account editor for adding one.
 */
#include "ui/overview/vur_welcome_card.h"

#include "core/accounts/account_editor_request.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "ui/accounts/account_editor.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Builds a titled, accented card that holds the step text over a secondary note. When column is
// non-null it receives the card's inner layout, so the caller can add widgets under the note, as
// the constructor does for step two's button.
VessaCard *stepCard(const QString &title, VessaTheme::Token accent, const QString &text, const QString &note,
                    QVBoxLayout **column)
{
    auto *card = new VessaCard;
    card->setTitle(title);
    card->setAccent(accent);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(vessaLabel(text, 14, VessaTheme::Token::Text));
    layout->addWidget(vessaLabel(note, 14, VessaTheme::Token::SecondaryText));
    card->setContent(body);
    if (column)
        *column = layout;
    return card;
}

} // namespace

VurWelcomeCard::VurWelcomeCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("first-launch-welcome"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(24);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(new VessaMark(56), 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(8);
    QLabel *title = vessaLabel(QStringLiteral("Vítej ve Zorvik"), 26, VessaTheme::Token::Text, QFont::Bold);
    title->setAccessibleDescription(QStringLiteral("heading"));
    titles->addWidget(title);
    titles->addWidget(vessaLabel(QStringLiteral("Přehled Vur účtů, pohybů a pravidelných výdajů na tvém počítači."), 14,
                                 VessaTheme::Token::SecondaryText));
    header->addLayout(titles, 1);
    m_column->addLayout(header);

    m_column->addWidget(vessaLabel(QStringLiteral("Zorvik je úplně zdarma. Bez nákupů a registrace."), 14,
                                   VessaTheme::Token::Income, QFont::DemiBold));
    m_column->addWidget(stepCard(
        QStringLiteral("1. Vytvoř si token pouze pro čtení"), VessaTheme::Token::Brand,
        QStringLiteral("Ve Vur Internetbankingu otevři Nastavení → API a vytvoř token s právem Pouze sledovat účet "
                       "(Sledování účtu, jen pro čtení). Po autorizaci počkej přibližně 5 minut, než začne fungovat."),
        QStringLiteral("Zorvik načítá zůstatek a pohyby. Bankovní platby neodesílá."), nullptr));
    // This sets m_stepColumn, which must happen before refresh runs below, because refresh adds
    // the button to it.
    m_column->addWidget(stepCard(
        QStringLiteral("2. Připoj účet na tomto počítači"), VessaTheme::Token::Info,
        QStringLiteral("Token ukládáme pouze do Klíčenky na tvém počítači. Při synchronizaci ho posíláme zabezpečeným "
                       "spojením přímo Vur API. Přihlašovací jméno ani heslo do banky sem nezadáváš."),
        QStringLiteral("Po uložení spusť Synchronizovat. Přehled se naplní až tvou vlastní historií."),
        &m_stepColumn));
    m_column->addWidget(vessaLabel(QStringLiteral("Bez serveru Zorvik, analytiky a registrace. Místní historii pak "
                                                  "otevřeš i bez připojení k internetu."),
                                   12, VessaTheme::Token::SecondaryText));

    // Either source may be null; a missing one just leaves that signal unconnected, and refresh
    // still runs once below.
    if (VurAccountsModel *accounts = environment.accounts)
        connect(accounts, &VurAccountsModel::errorMessageChanged, this, &VurWelcomeCard::refresh);
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::documentChanged, this, &VurWelcomeCard::refresh);
    // The first refresh creates the button, so button() is non-null as soon as the constructor
    // returns.
    refresh();
}

void VurWelcomeCard::refresh()
{
    VurAccountsModel *accounts = m_environment.accounts;
    VurAccountRegistry *registry = m_environment.accountRegistry();
    // A null registry counts as having no local account.
    const bool hasLocalAccount = registry && !registry->accounts().isEmpty();
    // One button, changed in place: a click on it may be what led here.
    if (!m_button) {
        m_button = new VessaPrimaryButton;
        connect(m_button, &QAbstractButton::clicked, this, &VurWelcomeCard::act);
        // The button is placed under step two's note only once; later refreshes change only its
        // text, identifier and enabled state.
        m_stepColumn->addWidget(m_button, 0, Qt::AlignLeft);
    }
    if (hasLocalAccount) {
        m_button->setText(QStringLiteral("Otevřít nastavení účtu"));
        vessaSetIdentifier(m_button, QStringLiteral("welcome-account-settings"), m_button->text());
        m_button->setEnabled(true);
    } else {
        m_button->setText(QStringLiteral("Připojit Vur účet…"));
        vessaSetIdentifier(m_button, QStringLiteral("welcome-connect-account"), m_button->text());
        // With no registry there is nowhere to add an account, so the connect button stays
        // disabled.
        m_button->setEnabled(registry != nullptr);
    }

    // The old message widget is deleted and a new one appended on each refresh, which keeps the
    // error last in the column. Deleting a null m_error does nothing.
    delete m_error;
    m_error = nullptr;
    if (accounts && !accounts->errorMessage().isEmpty()) {
        m_error = new VessaStatusMessage(accounts->errorMessage(), VessaStatusMessage::Kind::Error);
        m_column->addWidget(m_error);
    }
}

void VurWelcomeCard::act()
{
    // This repeats refresh's test instead of going by the button's label, so the action matches
    // the registry at the moment of the click.
    VurAccountRegistry *registry = m_environment.accountRegistry();
    if (registry && !registry->accounts().isEmpty()) {
        m_environment.navigation->showSettings(SettingsPane::Accounts);
        return;
    }
    // m_editor is a QPointer and clears itself when the editor is deleted on close. A click while
    // the editor is open therefore does nothing, and a click after it closes opens a new one.
    if (m_editor)
        return;
    // Any earlier message of the accounts model is cleared before a new editor opens; a null model
    // is skipped.
    if (m_environment.accounts)
        m_environment.accounts->clearMessage();
    // The editor masks itself in privacy mode and can then be closed from the mask.
    m_editor = new AccountEditor(AccountEditorRequest::adding(), m_environment, true, window());
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

} // namespace zorvik
