/*
 * Gives work-view sheets a shared base. Each sheet records the active account when it is built,
 * and it closes itself and any visible child dialogs once the registry reports a different active
 * account. Return is sent to an optional default button instead of the frame's own handling. Also
 * supplies the lookup of the active account's id and a helper that builds icon-only menu buttons
 * whose icon is repainted on theme changes.
 */
#include "ui/views/view_sheet.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_theme.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

// Returns none both without a registry and without an active account, so the two cases compare
// equal.
std::optional<QUuid> activeAccountID(const ViewEnvironment &environment)
{
    VurAccountRegistry *registry = environment.accountRegistry();
    const auto active = registry ? registry->active() : std::nullopt;
    return active ? std::optional(active->id) : std::nullopt;
}

// m_account is captured once, here, and never updated; accountChanged compares against it.
ViewSheet::ViewSheet(const ViewEnvironment &environment, int width, const QString &identifier, const QString &title,
                     QWidget *parent)
    : SheetFrame(title, parent, Lifetime::keptByPresenter), m_environment(environment), m_account(activeAccountID(environment))
{
    setObjectName(identifier);
    keepSize(width);
    column()->setAlignment(Qt::AlignTop);
    coverWhenPrivate(environment.privacy);
    VessaTheme::bindForeground(this, VessaTheme::Token::Text);
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, &ViewSheet::accountChanged);
}

QWidget *ViewSheet::body() const
{
    return scrollArea()->widget();
}

void ViewSheet::accountChanged()
{
    // A switch back to the same account, or any switch while the sheet is hidden, is ignored.
    if (activeAccountID(m_environment) == m_account || !isVisible())
        return;
    // Nested sheets and confirmations go first, so nothing of them runs afterwards.
    for (QDialog *child : findChildren<QDialog *>())
        if (child->isVisible())
            child->reject();
    reject();
}

void ViewSheet::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are always consumed. They click the default button only when it exists, is
    // enabled and is visible within the sheet; otherwise they do nothing, and they never reach
    // SheetFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_default && m_default->isEnabled() && m_default->isVisibleTo(this))
            m_default->click();
        event->accept();
        return;
    }
    SheetFrame::keyPressEvent(event);
}

QToolButton *symbolMenuButton(const QString &symbol, const QString &label, const QString &help,
                              const QString &identifier, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    vessaSetIdentifier(button, identifier, label);
    if (!help.isEmpty())
        button->setToolTip(help);
    button->setAutoRaise(true);
    // InstantPopup opens the menu on any click of the button.
    button->setPopupMode(QToolButton::InstantPopup);
    // The symbol alone says that a menu opens.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    button->setMenu(new QMenu(button));
    // The icon is drawn in the current text colour, so it is repainted on each appearance change;
    // the connection ends with the button.
    const auto paintIcon = [button, symbol] { button->setIcon(VessaSymbols::icon(symbol, VessaTheme::text(), 18)); };
    paintIcon();
    QObject::connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, button, paintIcon);
    return button;
}

} // namespace zorvik
