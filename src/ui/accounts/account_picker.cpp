/*
 * Builds the sidebar button that shows the active account in two elided lines beside a chevron.
 * refresh() rebuilds the whole presentation from the registry's accounts, the active account and
 * the privacy flag, and runs again whenever the registry's document or the privacy setting
 * changes. Each click builds a fresh menu from that presentation: one exclusive checkable entry
 * per account plus a manage entry, both handing off to AccountPicking. At rest the button paints
 * nothing; a rounded highlight appears only while hovered, pressed or focused.
 */
#include "ui/accounts/account_picker.h"

#include "core/accounts/vur_accounts_model.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Token = VessaTheme::Token;

// One line, cut with "…" when the sidebar is narrower than the text.
ElidedLabel *faceLine(qreal base, QFont::Weight weight, Token color, QWidget *parent)
{
    auto *label = new ElidedLabel(QString(), parent);
    VessaTextPreferences::bindFont(label, base, weight);
    VessaTheme::bindForeground(label, color);
    // Clicks pass through the lines to the button beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

AccountPicker::AccountPicker(const ViewEnvironment &environment, QWidget *parent)
    : QAbstractButton(parent), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("account-picker"), AccountPickerPresentation::accessibilityLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Hover enter and leave repaint the button, which paintEvent() needs for its highlight.
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    m_title = faceLine(14, QFont::DemiBold, Token::Text, this);
    m_subtitle = faceLine(12, QFont::Normal, Token::SecondaryText, this);
    lines->addWidget(m_title);
    lines->addWidget(m_subtitle);
    row->addLayout(lines, 1);
    m_chevron = new VessaSymbolView(QStringLiteral("chevron.down"), Token::SecondaryText, 12, this);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this, &AccountPicker::showMenu);
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::documentChanged, this, &AccountPicker::refresh);
    if (environment.privacy)
        connect(environment.privacy, &PrivacyPreferences::isEnabledChanged, this, &AccountPicker::refresh);
    refresh();
}

void AccountPicker::refresh()
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    // Without a registry the picker shows an empty list with no active account.
    m_shown = AccountPickerPresentation::make(registry ? registry->accounts() : QList<LocalVurAccount>(),
                                              registry ? registry->active() : std::nullopt,
                                              m_environment.privacy && m_environment.privacy->isEnabled());
    m_title->setFullText(m_shown.title);
    m_subtitle->setFullText(m_shown.subtitle);
    // Qt widgets carry no accessible value of their own; the description reads after the name.
    setAccessibleDescription(m_shown.accessibilityValue);
    // The height hint comes from the layout, so a new text may change it.
    updateGeometry();
}

QMenu *AccountPicker::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("account-picker-menu"));
    menu->addSection(AccountPickerPresentation::accessibilityLabel);
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const AccountPickerEntry &entry : m_shown.entries) {
        QAction *action = menu->addAction(entry.text);
        action->setCheckable(true);
        action->setChecked(entry.id == m_shown.selection);
        action->setActionGroup(group);
        // The id is captured by value, so the action still selects the right account after a later
        // refresh() replaces m_shown.
        connect(action, &QAction::triggered, this, [this, id = entry.id] {
            // Without an accounts model the choice is ignored.
            if (m_environment.accounts)
                AccountPicking::choose(*m_environment.accounts, m_environment.navigation, id);
        });
    }
    menu->addSeparator();
    QAction *manage = menu->addAction(VessaSymbols::icon(QStringLiteral("gearshape"), VessaTheme::text()),
                                      AccountPickerPresentation::manageTitle);
    manage->setObjectName(QStringLiteral("account-picker-manage"));
    connect(manage, &QAction::triggered, this, [this] {
        if (m_environment.navigation)
            AccountPicking::manageAccounts(*m_environment.navigation);
    });
    return menu;
}

void AccountPicker::showMenu()
{
    // The earlier menu, if still alive, is deleted; once it closed, WA_DeleteOnClose has already
    // deleted it and the QPointer reads null, making this a no-op.
    delete m_menu;
    m_menu = buildMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // At least as wide as the picker, opened just below its bottom-left corner.
    m_menu->setMinimumWidth(width());
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize AccountPicker::sizeHint() const
{
    // The width comes from the button base; the height is that of the two lines and their margins.
    return {QAbstractButton::sizeHint().width(), layout()->sizeHint().height()};
}

QSize AccountPicker::minimumSizeHint() const
{
    // A small fixed minimum width lets the sidebar shrink and the lines elide.
    return {80, layout()->minimumSize().height()};
}

void AccountPicker::paintEvent(QPaintEvent *)
{
    // Nothing is drawn at rest, so the sidebar shows through.
    if (!underMouse() && !isDown() && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset half a pixel so the antialiased edge of the 9 px rounded rectangle stays inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(shape, VessaTheme::hover());
}

} // namespace zorvik
