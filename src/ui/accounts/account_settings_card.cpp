/*
 * Shows the settings section that lists every local account and lets the user add, select, rename
 * and remove them. The constructor builds a fixed frame of an error line, an empty-list text, a
 * row container and a footnote. The frame is wrapped in a settings section that is masked in
 * privacy mode. rebuild fills the container from the registry, and it runs again whenever the
 * model's error message or the registry document changes. Row actions only open dialogs or call
 * the accounts model. The card keeps guarded pointers to the one open editor and the one open
 * removal dialog.
 */
#include "ui/accounts/account_settings_card.h"

#include "core/accounts/account_editor_request.h"
#include "core/accounts/account_settings_rows.h"
#include "core/accounts/vur_accounts_model.h"
#include "ui/accounts/account_editor.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/settings_form_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

} // namespace

AccountSettingsCard::AccountSettingsCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("account-settings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The error line sits above the rows, and rebuild hides it whenever the model's message is
    // empty.
    m_error = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Error, body);
    column->addWidget(m_error);
    // Shown only while there are no accounts, which includes the case where no registry exists;
    // rebuild toggles it.
    m_empty = accountText(AccountSettingsTexts::empty, 14, QFont::Normal, Token::SecondaryText, body);
    column->addWidget(m_empty);
    // Holds only the per-account rows and the dividers between them, so rebuild can empty it item
    // by item without touching the error, empty text or footnote around it.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    column->addWidget(accountText(AccountSettingsTexts::footnote, 12, QFont::Normal, Token::SecondaryText, body));

    m_add = new VessaPrimaryButton(QStringLiteral("Přidat účet"));
    m_add->setSymbol(QStringLiteral("plus"));
    vessaSetIdentifier(m_add, QStringLiteral("account-add"), QStringLiteral("Přidat účet"));
    connect(m_add, &QAbstractButton::clicked, this, &AccountSettingsCard::openAddEditor);

    m_section = new SettingsFormSection(AccountSettingsTexts::title, body, m_add, this);
    outer->addWidget(m_section);
    // Masks the whole section, rows and add button included, while privacy mode is on; nothing
    // here keeps a pointer to it.
    new VessaSensitive(m_section, false, {}, environment.privacy);

    // Each source is optional: a missing model, registry or privacy object leaves its signal
    // unconnected, and the card still builds from whatever is present.
    if (environment.accounts)
        connect(environment.accounts, &VurAccountsModel::errorMessageChanged, this, &AccountSettingsCard::rebuild);
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::documentChanged, this, &AccountSettingsCard::rebuild);
    if (environment.privacy)
        connect(environment.privacy, &PrivacyPreferences::isEnabledChanged, this,
                &AccountSettingsCard::privacyChanged);
    // Fills the card once now; later fills come only from the two change signals above.
    rebuild();
}

// Rebuilds the whole card from the current model and registry rather than patching rows: error
// text, add button state, empty text and one row per account. Without a registry the add button is
// off and the list is empty.
void AccountSettingsCard::rebuild()
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    const QString message = m_environment.accounts ? m_environment.accounts->errorMessage() : QString();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_add->setEnabled(registry != nullptr);

    // Later, not now: the clicked "Vybrat" of an old row is still emitting.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // Detaching first takes the old row off the screen at once, while the deferred delete
        // waits for the running click to return.
        item->widget()->setParent(nullptr);
        item->widget()->deleteLater();
        delete item;
    }
    const QList<LocalVurAccount> accounts = registry ? registry->accounts() : QList<LocalVurAccount>();
    m_empty->setVisible(accounts.isEmpty());
    // The rows come back in the same order as the accounts and are read by index below, so there
    // must be at least one per account.
    const auto rows = AccountSettingsTexts::rows(accounts, registry ? registry->active() : std::nullopt);
    for (int i = 0; i < accounts.size(); ++i) {
        // A divider goes between rows, never before the first: three accounts give row, divider,
        // row, divider, row.
        if (i > 0)
            m_rows->addWidget(new VessaDivider);
        m_rows->addWidget(row(accounts.at(i), rows.at(i)));
    }
}

// Builds one account row. The name and info lines sit on the left and take the spare width,
// followed by either an active marker or a select button, and then an actions menu with rename and
// remove.
QWidget *AccountSettingsCard::row(const LocalVurAccount &account, const AccountSettingsRow &shown)
{
    auto *row = new QWidget;
    row->setMinimumHeight(52);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    // The name is cut to one line but keeps its full text as accessible name and tooltip.
    auto *label = new ElidedLabel(shown.label, row);
    VessaTextPreferences::bindFont(label, 16, QFont::DemiBold);
    VessaTheme::bindForeground(label, Token::Text);
    texts->addWidget(label);
    texts->addWidget(accountText(shown.info, 12, QFont::Normal, Token::SecondaryText, row));
    if (shown.lastSync)
        texts->addWidget(accountText(*shown.lastSync, 12, QFont::Normal, Token::SecondaryText, row));
    layout->addLayout(texts, 1);

    // The active account gets a non-interactive marker, so only inactive accounts can be selected.
    if (shown.isActive) {
        auto *active = new VessaSymbolLabel(QStringLiteral("Aktivní"), QStringLiteral("checkmark"), Token::Text,
                                            QFont::Normal, row);
        active->setObjectName(QStringLiteral("account-active"));
        layout->addWidget(active, 0, Qt::AlignVCenter);
    } else {
        auto *select = new VessaSecondaryButton(QStringLiteral("Vybrat"), row);
        select->setObjectName(QStringLiteral("account-select"));
        // Captures the id by value, so the click still carries it after the row is rebuilt, and
        // the model selects by that id.
        connect(select, &QAbstractButton::clicked, this, [this, id = account.id] {
            if (m_environment.accounts)
                m_environment.accounts->select(id);
        });
        layout->addWidget(select, 0, Qt::AlignVCenter);
    }

    auto *actions = new QToolButton(row);
    actions->setObjectName(QStringLiteral("account-actions"));
    actions->setAccessibleName(shown.actionsAccessibleName);
    actions->setToolTip(shown.actionsAccessibleName);
    actions->setAutoRaise(true);
    actions->setFixedWidth(36);
    actions->setPopupMode(QToolButton::InstantPopup);
    // Hides the drop-down arrow so the button shows only the ellipsis icon.
    actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    const QColor symbolColor = VessaTheme::secondaryText();
    // The icon side follows the text-size step from a base of 18, and the same value sizes both
    // the drawn icon and the icon area.
    const int iconSide = int(VessaTextPreferences::shared().scaled(18));
    actions->setIcon(VessaSymbols::icon(QStringLiteral("ellipsis"), symbolColor, iconSide));
    actions->setIconSize(QSize(iconSide, iconSide));
    // The menu is a child of the tool button, so it goes away with the row when rebuild deletes
    // it.
    auto *menu = new QMenu(actions);
    QAction *rename = menu->addAction(VessaSymbols::icon(QStringLiteral("pencil"), VessaTheme::text()),
                                      QStringLiteral("Přejmenovat"));
    rename->setObjectName(QStringLiteral("account-rename"));
    // Both actions capture a copy of the account, so they still carry its data after the registry
    // changes.
    connect(rename, &QAction::triggered, this, [this, account] { openRenameEditor(account); });
    QAction *remove = menu->addAction(VessaSymbols::icon(QStringLiteral("trash"), VessaTheme::expense()),
                                      QStringLiteral("Odebrat…"));
    remove->setObjectName(QStringLiteral("account-remove"));
    connect(remove, &QAction::triggered, this, [this, account] { openRemoval(account); });
    actions->setMenu(menu);
    layout->addWidget(actions, 0, Qt::AlignVCenter);
    return row;
}

// Clears the model's message before adding, unlike renaming.
void AccountSettingsCard::openAddEditor()
{
    if (m_environment.accounts)
        m_environment.accounts->clearMessage();
    openEditor(AccountEditorRequest::adding());
}

void AccountSettingsCard::openRenameEditor(const LocalVurAccount &account)
{
    // The message stays: it may explain why the user renames.
    openEditor(AccountEditorRequest::renaming(account));
}

// Rejects any editor still open, so at most one is shown; with delete-on-close the guarded pointer
// turns null once the editor closes.
void AccountSettingsCard::openEditor(const AccountEditorRequest &request)
{
    if (m_editor)
        m_editor->reject();
    m_editor = new AccountEditor(request, m_environment, true, window());
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

// Asks before removing, with a check box, ticked by default, that also erases the history.
void AccountSettingsCard::openRemoval(const LocalVurAccount &account)
{
    // Stored in a member that the answer callback reads only when the user answers, so the account
    // removed is the one last asked about.
    m_removalTarget = account;
    if (m_removal)
        m_removal->reject();
    auto *erase = new QCheckBox(AccountSettingsTexts::eraseHistoryChoice);
    erase->setChecked(true);
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("account-removal");
    confirmation.title = QStringLiteral("Odebrat účet");
    // The title is the dialog's main text, so it stays visible on every desktop.
    confirmation.text = AccountSettingsTexts::removalTitle(account);
    confirmation.message = AccountSettingsTexts::removalMessage;
    confirmation.action = QStringLiteral("Odebrat účet");
    confirmation.actionIdentifier = QStringLiteral("account-remove-confirm");
    confirmation.cancelIdentifier = QStringLiteral("account-remove-cancel");
    confirmation.checkBox = erase;
    confirmation.receiver = this;
    // Removal runs only on a confirmed answer with a model present, and the check box is read at
    // that moment, not when the dialog opened.
    m_removal = confirmDestructive(window(), confirmation, [this, erase](bool confirmed) {
        if (confirmed && m_environment.accounts && m_removalTarget)
            m_environment.accounts->remove(m_removalTarget->id, erase->isChecked());
    });
    // Kept guarded so the check box can be reached while the dialog is open.
    m_erase = erase;
}

// Turning privacy on dismisses any open removal dialog, because its text names the account and it
// is opened on the window, outside the masked section.
void AccountSettingsCard::privacyChanged(bool enabled)
{
    if (enabled && m_removal)
        m_removal->reject();
}

} // namespace zorvik
