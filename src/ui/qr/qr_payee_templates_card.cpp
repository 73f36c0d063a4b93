/*
 * Lists the user's QR payee templates in a card and lets each one be applied, edited or deleted,
 * and new ones added. The card's fixed widgets are made once in the constructor. rebuild reads the
 * template store, the active account and the card's own error, asks QRPayeeTemplatesCardState what
 * to show, and replaces the body with a no-account prompt, the template list or an empty prompt.
 * Store value and error changes and active-account changes call rebuild, and each show of the card
 * reloads the store. Editing goes through m_editor, deleting through one confirmation dialog held
 * in m_deleting, and applying hands the chosen value to the apply callback.
 */
#include "ui/qr/qr_payee_templates_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/integrations/settings_pane.h"
#include "core/qr/qr_payee_template_error.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/qr_payee_templates_card_state.h"
#include "core/qr/qr_template_editor_request.h"
#include "core/shell/dashboard_navigation.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_label.h"
#include "ui/kit/confirmation.h"
#include "ui/qr/qr_payee_template_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace State = QRPayeeTemplatesCardState;

QRPayeeTemplatesCard::QRPayeeTemplatesCard(const ViewEnvironment &environment, Apply apply, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_apply(std::move(apply))
    , m_card(new VessaCard)
    , m_newTemplate(new VessaPrimaryButton(QStringLiteral("Nová šablona")))
    , m_error(vessaLabel({}, 12, VessaTheme::Token::Expense))
    , m_reload(new VessaSecondaryButton(QStringLiteral("Obnovit seznam")))
    , m_body(new QWidget)
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_card->setTitle(State::title);
    m_newTemplate->setSymbol(QStringLiteral("plus"));
    vessaSetIdentifier(m_newTemplate, QStringLiteral("qr-template-new"), m_newTemplate->text());
    m_card->setAccessory(m_newTemplate);
    connect(m_newTemplate, &QAbstractButton::clicked, this,
            [this] { openEditor(QRTemplateEditorRequest::newTemplate()); });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(vessaLabel(State::note, 12, VessaTheme::Token::SecondaryText));
    vessaSetIdentifier(m_error, QStringLiteral("qr-templates-error"));
    column->addWidget(m_error);
    column->addWidget(m_reload, 0, Qt::AlignLeft);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(12);
    column->addWidget(m_body);
    m_card->setContent(content);
    // The card's own error is dropped and the card rebuilt before the store is asked to reload;
    // with a null store only the rebuild happens.
    connect(m_reload, &QAbstractButton::clicked, this, [this] {
        m_errorMessage.reset();
        rebuild();
        if (m_environment.qrTemplates)
            m_environment.qrTemplates->reload();
    });
    // Payees' names and accounts; the card itself offers no way to lift the cover.
    vessaSensitive(m_card, false);

    // With a null store these connections are skipped; rebuild then treats the list as empty and
    // disables both add buttons.
    if (QRPayeeTemplates *templates = m_environment.qrTemplates) {
        connect(templates, &QRPayeeTemplates::valuesChanged, this, &QRPayeeTemplatesCard::rebuild);
        connect(templates, &QRPayeeTemplates::errorMessageChanged, this, &QRPayeeTemplatesCard::rebuild);
    }
    if (VurAccountRegistry *registry = m_environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, &QRPayeeTemplatesCard::rebuild);
    // The first rebuild fills the body before the card is shown.
    rebuild();
}

QRPayeeTemplateEditor *QRPayeeTemplatesCard::editor() const
{
    return m_editor;
}

bool QRPayeeTemplatesCard::hasActiveAccount() const
{
    const VurAccountRegistry *registry = m_environment.accountRegistry();
    // A null registry and a registry with no active account both count as no active account.
    return registry && registry->active().has_value();
}

void QRPayeeTemplatesCard::showEvent(QShowEvent *event)
{
    // The store is reloaded each time the card becomes visible; if that changes its values or
    // error, the signals connected in the constructor rebuild the card.
    QWidget::showEvent(event);
    if (m_environment.qrTemplates)
        m_environment.qrTemplates->reload();
}

void QRPayeeTemplatesCard::rebuild()
{
    QRPayeeTemplates *templates = m_environment.qrTemplates;
    const QList<QRPayeeTemplateValue> values = templates ? templates->values() : QList<QRPayeeTemplateValue>();
    const bool account = hasActiveAccount();
    const bool store = templates && templates->hasStore();

    // Whether the header's add button shows depends on the account and the template count; it is
    // clickable only while the store is open.
    m_newTemplate->setVisible(State::showsHeaderButton(account, values.size()));
    m_newTemplate->setEnabled(store);
    // State::errorText combines the card's own message from a failed delete with the store's
    // message. When it yields a text, the error line and the reload button show together.
    const std::optional<QString> error =
        State::errorText(m_errorMessage, templates ? templates->errorMessage() : std::nullopt);
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_reload->setVisible(error.has_value());

    // Every item in the body is taken out and its widget deleted, so old rows and buttons, along
    // with their connections, are gone before the new body is built.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The body kind depends only on whether there is an active account and on the number of
    // values.
    switch (State::body(account, values.size())) {
    case State::Body::noAccount: {
        m_bodyLayout->addWidget(vessaLabel(State::noAccount, 14, VessaTheme::Token::Text));
        auto *manage = new VessaPrimaryButton(QStringLiteral("Spravovat účty…"));
        vessaSetIdentifier(manage, QStringLiteral("qr-templates-manage-accounts"), manage->text());
        connect(manage, &QAbstractButton::clicked, this, [this] {
            if (m_environment.navigation)
                m_environment.navigation->showSettings(SettingsPane::Accounts);
        });
        m_bodyLayout->addWidget(manage, 0, Qt::AlignLeft);
        break;
    }
    case State::Body::list: {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // Each template is followed by a divider, the last one included.
        for (const QRPayeeTemplateValue &value : values) {
            rows->addWidget(row(value));
            rows->addWidget(new VessaDivider);
        }
        m_bodyLayout->addWidget(list);
        break;
    }
    case State::Body::empty: {
        m_bodyLayout->addWidget(vessaLabel(State::empty, 14, VessaTheme::Token::Text));
        auto *first = new VessaPrimaryButton(QStringLiteral("Přidej první šablonu"));
        first->setSymbol(QStringLiteral("plus"));
        // Like the header button, this button is enabled only while the store is open.
        first->setEnabled(store);
        vessaSetIdentifier(first, QStringLiteral("new-qr-template"), first->text());
        connect(first, &QAbstractButton::clicked, this, [this] { openEditor(QRTemplateEditorRequest::newTemplate()); });
        m_bodyLayout->addWidget(first, 0, Qt::AlignLeft);
        break;
    }
    }
}

QWidget *QRPayeeTemplatesCard::row(const QRPayeeTemplateValue &value)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("qr-template-row"));
    row->setMinimumHeight(52);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);

    auto *names = new QVBoxLayout;
    names->setSpacing(8);
    QLabel *name = vessaLabel(value.draft.name, 16, VessaTheme::Token::Text, QFont::DemiBold);
    // One line: a long name is cut, with its whole text as the tooltip.
    name->setWordWrap(false);
    name->setMinimumWidth(1);
    // The Ignored horizontal policy lets the layout shrink the label below its text width, and
    // with wrapping off this cuts the name.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    name->setToolTip(value.draft.name);
    names->addWidget(name);
    // The row shows only a masked form of the IBAN.
    names->addWidget(vessaLabel(State::maskedIBAN(value.draft.iban), 12, VessaTheme::Token::SecondaryText));
    layout->addLayout(names, 1);
    layout->addSpacing(12);
    // The amount label appears only when State::amountText returns a value for the draft.
    if (const std::optional<QString> amount = State::amountText(value.draft)) {
        QLabel *amountLabel = vessaLabel(*amount, 14, VessaTheme::Token::Text);
        amountLabel->setWordWrap(false);
        layout->addWidget(amountLabel);
    }
    auto *use = new VessaSecondaryButton(QStringLiteral("Použít"));
    use->setAccessibleName(QStringLiteral("Použít šablonu ") + value.draft.name);
    use->setObjectName(QStringLiteral("qr-template-apply"));
    // The value is copied into the lambda, so the button applies the template as it was when the
    // row was built. An empty m_apply makes the button do nothing.
    connect(use, &QAbstractButton::clicked, this, [this, value] {
        if (m_apply)
            m_apply(value);
    });
    layout->addWidget(use);

    auto *actions = new QToolButton;
    actions->setObjectName(QStringLiteral("qr-template-actions"));
    actions->setAccessibleName(QStringLiteral("Další akce šablony ") + value.draft.name);
    actions->setAutoRaise(true);
    actions->setPopupMode(QToolButton::InstantPopup);
    actions->setFixedWidth(36);
    // The menu arrow is hidden so that only the ellipsis icon shows.
    actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    actions->setIcon(VessaSymbols::icon(QStringLiteral("ellipsis"), VessaTheme::text()));
    auto *menu = new QMenu(actions);
    QAction *edit = menu->addAction(VessaSymbols::icon(QStringLiteral("pencil"), VessaTheme::text()),
                                    QStringLiteral("Upravit"));
    edit->setObjectName(QStringLiteral("qr-template-edit"));
    connect(edit, &QAction::triggered, this, [this, value] { openEditor(QRTemplateEditorRequest::edit(value)); });
    QAction *remove = menu->addAction(VessaSymbols::icon(QStringLiteral("trash"), VessaTheme::expense()),
                                      QStringLiteral("Smazat"));
    remove->setObjectName(QStringLiteral("qr-template-delete"));
    // Edit and delete capture the same copy of the value: edit opens the editor with it, and
    // delete passes it to confirmDelete.
    connect(remove, &QAction::triggered, this, [this, value] { confirmDelete(value); });
    actions->setMenu(menu);
    layout->addWidget(actions);
    return row;
}

void QRPayeeTemplatesCard::openEditor(const QRTemplateEditorRequest &request)
{
    // If m_editor is set, it is rejected before a new editor replaces it, so the card drives one
    // editor at a time.
    if (m_editor)
        m_editor->reject();
    m_editor = new QRPayeeTemplateEditor(request, m_environment, this);
    m_editor->open();
}

void QRPayeeTemplatesCard::confirmDelete(const QRPayeeTemplateValue &value)
{
    // The same applies to the delete dialog: a pending confirmation is rejected before a new one
    // is made.
    if (m_deleting)
        m_deleting->reject();
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("qr-template-delete-dialog");
    confirmation.title = State::deleteTitle;
    confirmation.message = State::deleteMessage;
    confirmation.action = QStringLiteral("Smazat šablonu");
    confirmation.actionIdentifier = QStringLiteral("qr-template-delete-confirm");
    // Only the ID is captured, so the deletion acts on the template's ID, not on the row's copy of
    // the value.
    const QString id = value.id;
    m_deleting = confirmDestructive(this, confirmation, [this, id](bool confirmed) {
        // A cancelled dialog or a missing store changes nothing and skips the rebuild.
        if (!confirmed || !m_environment.qrTemplates)
            return;
        // An exception from remove is caught and turned into the card's own message by
        // QRPayeeTemplateError::text, while a success clears any earlier message. Either way
        // rebuild runs, so the error line follows the outcome.
        try {
            m_environment.qrTemplates->remove(id);
            m_errorMessage.reset();
        } catch (...) {
            m_errorMessage = QRPayeeTemplateError::text(std::current_exception());
        }
        rebuild();
    });
}

} // namespace zorvik
