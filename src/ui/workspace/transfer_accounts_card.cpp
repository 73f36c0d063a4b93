/*
 * Shows the active local account's list of own accounts from TransferExclusions and lets the user
 * add, rename and remove entries. The constructor builds a fixed frame once: title, add button,
 * explanation, caption, a collapsible how-to text, and an empty holder layout. It then connects
 * the exclusions, the sync service, the account registry and the privacy preferences so that each
 * change runs refresh(), which rebuilds only the block inside that holder. Row menus open the
 * editor or a destructive confirmation. Both dialogs are kept in QPointers, so a new request
 * rejects the one still open, and turning privacy on rejects an open removal dialog.
 */
#include "ui/workspace/transfer_accounts_card.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/transfers/transfer_account_identity.h"
#include "core/transfers/transfer_exclusions.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/workspace/budget_sources.h"
#include "ui/workspace/transfer_account_editor.h"
#include "ui/workspace/workspace_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// A 12-point, secondary-coloured, wrapping label; workspaceLabel sets the identifier as the object
// name only when it is non-empty.
QLabel *secondary(const QString &text, const QString &identifier = {})
{
    return workspaceLabel(text, 12, VessaTheme::Token::SecondaryText, QFont::Normal, identifier);
}

// A two-line block: a title above a secondary line, 8 apart.
QVBoxLayout *titled(const QString &title, const QString &line)
{
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    QLabel *name = workspaceLabel(title, 14, VessaTheme::Token::Text);
    // The title stays on one line, unlike the wrapping default of workspaceLabel, while the
    // secondary line below it still wraps.
    name->setWordWrap(false);
    texts->addWidget(name);
    texts->addWidget(secondary(line));
    return texts;
}

} // namespace

// m_add is created in the initialiser list because refresh(), called at the end of the
// constructor, enables or disables it.
TransferAccountsCard::TransferAccountsCard(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_card(new VessaCard)
    , m_add(new VessaPrimaryButton(TransferAccountTexts::add))
{
    setObjectName(QStringLiteral("transfer-accounts-card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card->setTitle(TransferAccountTexts::cardTitle);
    vessaSetIdentifier(m_add, QStringLiteral("transfer-iban-add"), TransferAccountTexts::add);
    m_add->setSymbol(QStringLiteral("plus"));
    // Passing no entry makes a request without an entry, which is the add case; the row menus pass
    // their entry to rename it.
    connect(m_add, &QAbstractButton::clicked, this, [this] { openEditor(std::nullopt); });
    m_card->setAccessory(m_add);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(secondary(TransferAccountTexts::explanation));
    // Only this holder's layout is kept in a member. refresh() swaps the widget inside it, so the
    // explanation above and the caption below keep their places.
    auto *dynamic = new QWidget;
    m_dynamicLayout = new QVBoxLayout(dynamic);
    m_dynamicLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(dynamic);
    column->addWidget(secondary(TransferAccountTexts::caption));

    auto *disclosure = new QToolButton;
    vessaSetIdentifier(disclosure, QStringLiteral("transfer-how"), TransferAccountTexts::howTitle);
    disclosure->setText(TransferAccountTexts::howTitle);
    disclosure->setCheckable(true);
    disclosure->setAutoRaise(true);
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    VessaTextPreferences::bindFont(disclosure, 12);
    VessaTheme::bindForeground(disclosure, VessaTheme::Token::SecondaryText);
    QLabel *how = secondary(TransferAccountTexts::howText, QStringLiteral("transfer-how-text"));
    how->hide();
    // Sets the chevron and the visibility of the how-to text together, so the icon always matches
    // whether the text is shown.
    const auto showDisclosure = [disclosure, how](bool open) {
        disclosure->setIcon(VessaSymbols::icon(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                               VessaTheme::secondaryText(), 14));
        how->setVisible(open);
    };
    // Setting a button checkable does not emit toggled, so this first call is what gives the
    // button its closed icon before any click.
    showDisclosure(false);
    // The how-to label is the context object, so the connection ends if that label is destroyed.
    connect(disclosure, &QToolButton::toggled, how, showDisclosure);
    column->addWidget(disclosure, 0, Qt::AlignLeft);
    column->addWidget(how);
    m_card->setContent(body);
    layout->addWidget(m_card);
    // Nothing of the card is readable or usable while privacy mode is on.
    m_cover = new VessaSensitive(m_card, false, {}, environment.privacy);

    // Any change to the entries, to the list's error message, to the synced bank account or to the
    // active local account rebuilds the dynamic block.
    TransferExclusions *exclusions = environment.transferExclusions;
    connect(exclusions, &TransferExclusions::entriesChanged, this, &TransferAccountsCard::refresh);
    connect(exclusions, &TransferExclusions::errorMessageChanged, this, &TransferAccountsCard::refresh);
    connect(environment.sync, &VurSyncService::accountChanged, this, &TransferAccountsCard::refresh);
    // The registry connection is made only when the environment has a registry; without one the
    // card still refreshes on the other signals.
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, &TransferAccountsCard::refresh);
    // Falls back to the shared preferences when the environment carries none, so the removal
    // dialog is still watched.
    PrivacyPreferences *privacy = environment.privacy ? environment.privacy : &PrivacyPreferences::shared();
    connect(privacy, &PrivacyPreferences::isEnabledChanged, this, [this](bool enabled) {
        // Only a switch to enabled matters: an open removal confirmation is rejected. Turning
        // privacy off does nothing here.
        if (enabled && m_removal)
            m_removal->reject();
    });
    // Fills the dynamic block once, so the card is complete before any signal arrives.
    refresh();
}

// Builds a fresh dynamic block each time rather than updating rows in place. Its layout, top to
// bottom, is: a no-account hint, an error, the list, and the synced-account line.
void TransferAccountsCard::refresh()
{
    TransferExclusions *exclusions = m_environment.transferExclusions;
    const bool hasAccount = activeLocalAccountID(m_environment).has_value();
    // Adding needs both an active local account and a store. For example, with an account but
    // store() null, the button stays disabled.
    m_add->setEnabled(hasAccount && exclusions->store() != nullptr);

    // refresh() can be reached while a row's menu action is still being handled, for instance when
    // openEditor clears the message. Deleting the old block at once could destroy the sender, so
    // it is hidden now and deleted later.
    if (m_dynamic) {
        m_dynamic->hide();
        m_dynamic->deleteLater();
    }
    m_dynamic = new QWidget;
    auto *column = new QVBoxLayout(m_dynamic);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The hint is added alongside the list and the error, not instead of them.
    if (!hasAccount)
        column->addWidget(secondary(TransferAccountTexts::noAccount, QStringLiteral("transfer-no-account")));
    // The error box appears only while the exclusions report a message. It is cleared when an
    // editor opens.
    if (const std::optional<QString> message = exclusions->errorMessage()) {
        auto *error = new VessaStatusMessage(*message, VessaStatusMessage::Kind::Error);
        error->setObjectName(QStringLiteral("transfer-iban-message"));
        column->addWidget(error);
    }

    auto *list = new QWidget;
    vessaSetIdentifier(list, QStringLiteral("transfer-iban-list"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    const QList<TransferExclusionEntry> entries = exclusions->entries();
    // An empty list shows a placeholder. Otherwise each entry gets a row followed by a divider,
    // the last entry included.
    if (entries.isEmpty())
        rows->addWidget(workspaceLabel(TransferAccountTexts::emptyList, 14, VessaTheme::Token::SecondaryText));
    for (const TransferExclusionEntry &entry : entries) {
        rows->addWidget(entryRow(entry));
        rows->addWidget(new VessaDivider);
    }
    column->addWidget(list);

    const std::optional<VurAccount> account = m_environment.sync->account();
    // syncedAccountLine decides what is shown. With a line, a row says the synced account is
    // always included. Without one, an active local account shows a later hint instead. With
    // neither, nothing is shown.
    if (const std::optional<QString> line = syncedAccountLine(account)) {
        auto *synced = new QWidget;
        vessaSetIdentifier(synced, QStringLiteral("transfer-auto-account"));
        auto *row = new QHBoxLayout(synced);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addLayout(titled(TransferAccountTexts::syncedTitle, *line));
        row->addStretch(1);
        row->addWidget(secondary(TransferAccountTexts::alwaysIncluded), 0, Qt::AlignVCenter);
        column->addWidget(synced);
    } else if (hasAccount) {
        column->addWidget(secondary(TransferAccountTexts::syncedLater, QStringLiteral("transfer-auto-later")));
    }
    // The block is added only once it is complete, into the holder reserved in the constructor.
    m_dynamicLayout->addWidget(m_dynamic);
}

// One row per entry: the display name above the masked IBAN, plus an ellipsis button whose menu
// opens at once. The lambdas capture the entry by value, so they keep working on that snapshot
// after the list is rebuilt.
QWidget *TransferAccountsCard::entryRow(const TransferExclusionEntry &entry)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("transfer-iban-row"));
    row->setMinimumHeight(52);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(titled(transferDisplayName(entry), TransferAccountIdentity::masked(entry.iban)), 1);
    auto *actions = new QToolButton;
    actions->setObjectName(QStringLiteral("transfer-iban-actions"));
    // The button shows only an icon, so the accessible name carries the entry-specific label.
    actions->setAccessibleName(transferActionsLabel(entry));
    actions->setIcon(VessaSymbols::icon(QStringLiteral("ellipsis"), VessaTheme::secondaryText(), 18));
    actions->setFixedWidth(36);
    actions->setAutoRaise(true);
    actions->setPopupMode(QToolButton::InstantPopup);
    // Hides the menu arrow so only the ellipsis icon shows in the 36-pixel button.
    actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The menu is parented to the button, so it is deleted along with the row when refresh()
    // replaces the block.
    auto *menu = new QMenu(actions);
    QAction *rename = menu->addAction(VessaSymbols::icon(QStringLiteral("pencil"), VessaTheme::text(), 16),
                                      TransferAccountTexts::rename);
    rename->setObjectName(QStringLiteral("transfer-iban-rename"));
    connect(rename, &QAction::triggered, this, [this, entry] { openEditor(entry); });
    QAction *remove = menu->addAction(VessaSymbols::icon(QStringLiteral("trash"), VessaTheme::expense(), 16),
                                      TransferAccountTexts::remove);
    remove->setObjectName(QStringLiteral("transfer-iban-remove"));
    connect(remove, &QAction::triggered, this, [this, entry] { confirmRemoval(entry); });
    actions->setMenu(menu);
    layout->addWidget(actions, 0, Qt::AlignVCenter);
    return row;
}

// Clears the list's message first, so an old error does not stay beside the new editor. Then any
// open editor is rejected, which keeps a single editor live.
void TransferAccountsCard::openEditor(const std::optional<TransferExclusionEntry> &entry)
{
    m_environment.transferExclusions->clearMessage();
    if (m_editor)
        m_editor->reject();
    TransferAccountEditorRequest request;
    request.entry = entry;
    m_editor = new TransferAccountEditor(m_environment, request, this);
    // The editor deletes itself when closed, and m_editor, a QPointer, then reads null.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once; the card does not wait for the
    // result here.
    m_editor->open();
}

// Rejects any confirmation still open, so only the newest is live. The callback captures only the
// entry's id, so it deletes that entry even if the list was rebuilt in the meantime.
void TransferAccountsCard::confirmRemoval(const TransferExclusionEntry &entry)
{
    if (m_removal)
        m_removal->reject();
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("transfer-removal-dialog");
    confirmation.title = TransferAccountTexts::removalTitle;
    confirmation.message = transferRemovalMessage(entry);
    confirmation.action = TransferAccountTexts::removalAction;
    confirmation.actionIdentifier = QStringLiteral("transfer-removal-confirm");
    confirmation.cancel = TransferAccountTexts::cancel;
    m_removal = confirmDestructive(this, confirmation, [this, id = entry.id](bool confirmed) {
        if (confirmed)
            (void)m_environment.transferExclusions->deleteEntry(id);
    });
}

// The editor and removal accessors return null once their dialog has been destroyed, because both
// are held in QPointers.
TransferAccountEditor *TransferAccountsCard::editor() const
{
    return m_editor;
}

QMessageBox *TransferAccountsCard::removalDialog() const
{
    return m_removal;
}

} // namespace zorvik
