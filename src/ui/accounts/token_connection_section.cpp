/*
 * A settings section for entering, saving or removing the active account's read token, wrapped in
 * a SettingsFormSection. The constructor builds a status area, a masked draft field with format
 * feedback, error and result messages, delete and save buttons and a collapsible help text. It
 * wires them to the TokenSettingsModel signals, the account registry and the application state,
 * then calls draftChanged, modelChanged and accountChanged once so everything starts current. The
 * status area is rebuilt only when the three-way token state changes, and the button row switches
 * between side by side and stacked on resize.
 */
#include "ui/accounts/token_connection_section.h"

#include "core/accounts/account_form_lines.h"
#include "core/accounts/token_settings_model.h"
#include "core/accounts/vur_accounts_model.h"
#include "ui/accounts/account_editor.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_secret_field.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/settings_form_section.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

} // namespace

TokenConnectionSection::TokenConnectionSection(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("token-connection"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Everything goes into this body, which the SettingsFormSection places inside its titled
    // frame.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_status = new QWidget(body);
    // rebuildStatus replaces these children wholesale, so they get a layout of their own.
    m_statusLayout = new QVBoxLayout(m_status);
    m_statusLayout->setContentsMargins(0, 0, 0, 8);
    m_statusLayout->setSpacing(8);
    column->addWidget(m_status);

    column->addWidget(accountText(QStringLiteral("Token pro čtení"), 14, QFont::DemiBold, Token::Text, body));
    m_draft = new QLineEdit(body);
    vessaHideTyping(m_draft);
    VessaTextPreferences::bindFont(m_draft, 14);
    vessaSetIdentifier(m_draft, QStringLiteral("vur-token-draft"), QStringLiteral("Vur API token"));
    column->addWidget(m_draft);
    // The typed draft is also masked while privacy is on.
    new VessaSensitive(m_draft, false, {}, environment.privacy);

    // draftChanged sets this line's text and colour on every edit.
    m_format = accountText(QString(), 12, QFont::Normal, Token::SecondaryText, body);
    vessaSetIdentifier(m_format, QStringLiteral("token-format-validation"));
    column->addWidget(m_format);

    m_error = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Error, body);
    vessaSetIdentifier(m_error, QStringLiteral("token-error"));
    column->addWidget(m_error);
    m_result = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Success, body);
    vessaSetIdentifier(m_result, QStringLiteral("token-result"));
    column->addWidget(m_result);

    m_delete = new VessaSecondaryButton(QStringLiteral("Odebrat token"), body);
    m_delete->setSymbol(QStringLiteral("trash"));
    m_delete->setRole(VessaButtonRole::Destructive);
    vessaSetIdentifier(m_delete, QStringLiteral("token-delete"), QStringLiteral("Odebrat token"));
    m_save = new VessaPrimaryButton(QStringLiteral("Uložit token"), body);
    m_save->setSymbol(QStringLiteral("checkmark"));
    vessaSetIdentifier(m_save, QStringLiteral("token-save"), QStringLiteral("Uložit token"));
    // The row starts side by side; arrangeButtons switches it to stacked when the width is too
    // small, and the stretch keeps the buttons at the left.
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(8);
    m_buttons->addWidget(m_delete, 0, Qt::AlignLeft);
    m_buttons->addWidget(m_save, 0, Qt::AlignLeft);
    m_buttons->addStretch(1);
    column->addLayout(m_buttons);

    m_helpToggle = new QToolButton(body);
    m_helpToggle->setText(QStringLiteral("Jak získáš token"));
    m_helpToggle->setCheckable(true);
    m_helpToggle->setAutoRaise(true);
    m_helpToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_helpToggle->setArrowType(Qt::RightArrow);
    m_helpToggle->setObjectName(QStringLiteral("token-help"));
    VessaTextPreferences::bindFont(m_helpToggle, 14);
    VessaTheme::bindForeground(m_helpToggle, Token::Text);
    QLabel *help = accountText(AccountEditor::helpText, 12, QFont::Normal, Token::SecondaryText, body);
    help->hide();
    connect(m_helpToggle, &QToolButton::toggled, this, [this, help](bool open) {
        // The arrow follows the checked state, pointing down while the help text is open.
        m_helpToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        help->setVisible(open);
    });
    column->addWidget(m_helpToggle, 0, Qt::AlignLeft);
    column->addWidget(help);

    // The title starts empty; accountChanged sets it to include the active account's label.
    m_section = new SettingsFormSection(QString(), body, nullptr, this);
    outer->addWidget(m_section);

    connect(m_draft, &QLineEdit::textChanged, this, &TokenConnectionSection::draftChanged);
    connect(m_draft, &QLineEdit::returnPressed, this, &TokenConnectionSection::save);
    connect(m_save, &QAbstractButton::clicked, this, &TokenConnectionSection::save);
    connect(m_delete, &QAbstractButton::clicked, this, &TokenConnectionSection::deleteToken);
    // Without a token settings model, no model signals are connected; modelChanged, rebuildStatus,
    // save and the model refresh are then never reached or return early.
    if (TokenSettingsModel *model = environment.tokenSettings) {
        for (auto signal : {&TokenSettingsModel::hasTokenChanged, &TokenSettingsModel::didCheckKeychainChanged,
                            &TokenSettingsModel::errorMessageChanged, &TokenSettingsModel::noticeChanged})
            connect(model, signal, this, &TokenConnectionSection::modelChanged);
    }
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::documentChanged, this, &TokenConnectionSection::accountChanged);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &TokenConnectionSection::applicationStateChanged);
    // These calls set the initial state; without them the save button, placeholder, status and
    // visibility would keep their construction defaults until the first signal.
    draftChanged();
    modelChanged();
    accountChanged();
}

void TokenConnectionSection::accountChanged()
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    const auto active = registry ? registry->active() : std::nullopt;
    // The section is present only with both an active account and a token model.
    const bool present = active.has_value() && m_environment.tokenSettings;
    // With no active account, the title keeps its previous text.
    if (active)
        m_section->setTitle(QStringLiteral("Vur token · ") + active->label);
    // Only a change of presence touches the visibility the parent gave the section.
    if (present != m_present || !m_presenceKnown) {
        m_present = present;
        // m_presenceKnown forces the first call to apply visibility even when presence equals the
        // starting value of m_present.
        m_presenceKnown = true;
        setVisible(present);
    }
}

void TokenConnectionSection::modelChanged()
{
    const TokenSettingsModel *model = m_environment.tokenSettings;
    if (!model)
        return;
    // rebuildStatus returns early when the state has not changed, so calling it on every model
    // signal leaves the widgets in place.
    rebuildStatus();
    m_draft->setPlaceholderText(model->hasToken() ? QStringLiteral("Nový token pro nahrazení")
                                                  : QStringLiteral("64 písmen nebo číslic"));
    m_error->setText(model->errorMessage());
    // An empty message hides its widget instead of showing a blank box.
    m_error->setVisible(!model->errorMessage().isEmpty());
    m_result->setText(model->notice());
    m_result->setVisible(!model->notice().isEmpty());
    // While the keychain has not answered, a token may exist: removal stays possible.
    m_delete->setEnabled(model->hasToken() || !model->didCheckKeychain());
}

void TokenConnectionSection::rebuildStatus()
{
    const TokenSettingsModel *model = m_environment.tokenSettings;
    // The state encoding is 0 when the keychain has not answered, 1 when it answered with no token
    // and 2 when a token is stored; hasToken wins even before the check finishes.
    const int state = model->hasToken() ? 2 : (model->didCheckKeychain() ? 1 : 0);
    if (state == m_statusState)
        return;
    m_statusState = state;
    // takeAt(0) is repeated because the list shifts. Rows added by addBadge are nested layouts, so
    // their widgets are deleted from inside before the outer item; plain widget items are deleted
    // directly.
    while (QLayoutItem *item = m_statusLayout->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    if (state == 2) {
        // The stored token itself is never shown: fixed bullets with an accessible name describe
        // it, and in privacy mode they are masked as well.
        QLabel *bullets = accountText(QStringLiteral("••••••••"), 26, QFont::Bold, Token::Text, m_status, false);
        bullets->setAccessibleName(QStringLiteral("Uložený token je skrytý"));
        m_statusLayout->addWidget(bullets, 0, Qt::AlignLeft);
        new VessaSensitive(bullets, false, {}, m_environment.privacy);
        addBadge(new VessaStatusBadge(storedNotice, QStringLiteral("checkmark.shield.fill"), Token::Income, m_status));
        return;
    }
    // State 1 shows a warning badge asking for a token; state 0 shows a muted badge while the
    // keychain has not answered.
    addBadge(state == 1 ? new VessaStatusBadge(QStringLiteral("Zatím nemáš uložený token."), QStringLiteral("key.fill"),
                                               Token::Warning, m_status)
                        : new VessaStatusBadge(QStringLiteral("Ověř stav Klíčenky."), QStringLiteral("key.fill"),
                                               Token::Muted, m_status));
    m_statusLayout->addWidget(accountText(QStringLiteral("Přidej si token a načti zůstatek i pohyby."), 12,
                                          QFont::Normal, Token::Muted, m_status));
}

void TokenConnectionSection::addBadge(VessaStatusBadge *badge)
{
    // The short states read best on one line; a wrapping label would pick a narrower width.
    badge->content()->label()->setWordWrap(false);
    auto *row = new QHBoxLayout;
    row->addWidget(badge);
    // The stretch after the badge keeps it at its own width, at the left.
    row->addStretch(1);
    m_statusLayout->addLayout(row);
}

void TokenConnectionSection::draftChanged()
{
    const AccountFormLine line = AccountFormLines::tokenLine(m_draft->text());
    m_format->setText(line.text);
    // Only a Warning tone changes the colour; every other tone uses secondary text.
    VessaTheme::bindForeground(m_format,
                               line.tone == AccountFormLine::Tone::Warning ? Token::Warning : Token::SecondaryText);
    // Save is enabled only when tokenIssue finds nothing wrong with the current text.
    m_save->setEnabled(!VurSettingsFormValidation::tokenIssue(m_draft->text()));
}

void TokenConnectionSection::save()
{
    TokenSettingsModel *model = m_environment.tokenSettings;
    if (!model)
        return;
    // The registry applies the token rule itself; a refusal leaves the text to correct.
    if (model->save(m_draft->text())) {
        // Only an accepted save clears the field; a refused one keeps the text for correction.
        m_draft->clear();
        m_draft->clearFocus();
    }
}

void TokenConnectionSection::deleteToken()
{
    // The draft is cleared even when there is no model to delete from.
    m_draft->clear();
    if (m_environment.tokenSettings)
        m_environment.tokenSettings->deleteToken();
}

bool TokenConnectionSection::buttonsSideBySide() const
{
    return m_buttons->direction() == QBoxLayout::LeftToRight;
}

void TokenConnectionSection::arrangeButtons()
{
    // Worked example: hints of 120 and 110 with spacing 8 need 238 pixels; with an available width
    // of 230 the buttons stack.
    const int needed = m_delete->sizeHint().width() + m_buttons->spacing() + m_save->sizeHint().width();
    // The available width is the section's contents width minus its padding on both sides.
    const int available = m_section->contentsRect().width() - 2 * int(SettingsFormSection::padding);
    const auto direction = needed <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // resizeEvent calls this on every resize, so the direction is set only when it actually
    // differs.
    if (m_buttons->direction() != direction)
        m_buttons->setDirection(direction);
}

void TokenConnectionSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show asks the model to refresh; any change it signals reaches modelChanged.
    if (m_environment.tokenSettings)
        m_environment.tokenSettings->refresh();
}

void TokenConnectionSection::hideEvent(QHideEvent *event)
{
    // A typed token is not kept once the section is hidden.
    m_draft->clear();
    QWidget::hideEvent(event);
}

void TokenConnectionSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeButtons();
}

void TokenConnectionSection::applicationStateChanged(Qt::ApplicationState state)
{
    // Any state other than active clears the draft and skips the refresh.
    if (state != Qt::ApplicationActive) {
        m_draft->clear();
        return;
    }
    // On reactivation only a visible section refreshes the model; a hidden one refreshes at its
    // next show.
    if (isVisible() && m_environment.tokenSettings)
        m_environment.tokenSettings->refresh();
}

} // namespace zorvik
