/*
 * Shows one button that asks the links model to open a sibling application; when the model returns
 * a message, it is kept and shown in a popover under the button. The popover deletes itself on
 * close and is tracked through a QPointer. A hide filter clears the message only if the hidden
 * popover is still the current one, so replacing a popover never wipes the new message. The
 * destructor deletes an open popover while the members its callback uses still exist.
 */
#include "ui/integrations/ecosystem_link_button.h"

#include "core/integrations/ecosystem_links_model.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_popover.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

namespace zorvik {

namespace {

struct ButtonTexts {
    QString title;
    QString identifier;
    QString help;
};

// Any app other than tidewatch gets the invoice-search texts.
ButtonTexts textsFor(EcosystemApp app)
{
    if (app == EcosystemApp::tidewatch)
        return {QStringLiteral("Termín v Tidewarden"), QStringLiteral("ecosystem-open-tidewatch"),
                QStringLiteral("Otevře jen přehled v Tidewarden. Nic v něm nevytváří.")};
    return {QStringLiteral("Hledat fakturu v Billowdesk"), QStringLiteral("ecosystem-search-invoice"),
            QStringLiteral("Po kliknutí předáš Billowdesk jen zadané číslo faktury. Nic neoznačí jako uhrazené.")};
}

// Tells the button when its popover has gone, by whatever way it closed.
class HideWatcher : public QObject {
public:
    HideWatcher(QObject *parent, std::function<void()> hidden) : QObject(parent), m_hidden(std::move(hidden)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        // The filter only observes: the event always passes on to the base handler, which does not
        // stop it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_hidden;
};

} // namespace

EcosystemLinkButton::EcosystemLinkButton(const ViewEnvironment &environment, EcosystemApp app,
                                         std::optional<QString> invoiceNumber, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_app(app), m_invoiceNumber(std::move(invoiceNumber))
{
    const ButtonTexts texts = textsFor(app);
    m_button = new VessaSecondaryButton(texts.title, this);
    vessaSetIdentifier(m_button, texts.identifier, texts.title);
    m_button->setToolTip(texts.help);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &EcosystemLinkButton::click);
}

EcosystemLinkButton::~EcosystemLinkButton()
{
    // Gone before this button's members are: its hiding calls back into them. Forgotten
    // first, so the callback never looks at a popover half torn down.
    if (VessaPopover *popover = m_popover) {
        m_popover = nullptr;
        delete popover;
    }
}

void EcosystemLinkButton::click()
{
    if (!m_environment.ecosystemLinks)
        return;
    // A result without a value leaves m_message empty and shows nothing; any earlier message is
    // overwritten either way.
    m_message = m_environment.ecosystemLinks->open(m_app, m_invoiceNumber);
    if (m_message)
        showMessage();
}

void EcosystemLinkButton::showMessage()
{
    // The old popover is detached before it closes, so its hide callback finds it is no longer
    // current and keeps m_message; with WA_DeleteOnClose it then deletes itself.
    if (VessaPopover *old = m_popover) {
        m_popover = nullptr;
        old->close();
    }
    auto *popover = new VessaPopover(m_button);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setObjectName(QStringLiteral("ecosystem-link-popover"));
    QVBoxLayout *column = popover->contentLayout();
    // The surface's own padding plus what makes 16 all round.
    const int extra = popoverMargin - VessaPopover::padding;
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(margins + QMargins(extra, extra, extra, extra));
    column->setSpacing(12);
    auto *name = accountText(EcosystemApps::displayName(m_app), 16, QFont::DemiBold, VessaTheme::Token::Text, popover);
    name->setObjectName(QStringLiteral("ecosystem-link-popover-title"));
    auto *text = accountText(*m_message, 14, QFont::Normal, VessaTheme::Token::SecondaryText, popover);
    text->setObjectName(QStringLiteral("ecosystem-link-popover-message"));
    text->setFixedWidth(popoverWidth);
    auto *understood = new VessaSecondaryButton(QStringLiteral("Rozumím"), popover);
    vessaSetIdentifier(understood, QStringLiteral("ecosystem-link-popover-dismiss"), understood->text());
    column->addWidget(name);
    column->addWidget(text);
    column->addWidget(understood, 0, Qt::AlignLeft);
    // The text's 340 plus 16 on each side gives a surface 372 wide.
    popover->setSurfaceWidth(popoverWidth + 2 * popoverMargin);
    connect(understood, &QAbstractButton::clicked, popover, &QWidget::close);
    // The watcher is parented to the popover, so it goes with it; the identity check keeps a
    // closed older popover from clearing a newer message.
    popover->installEventFilter(new HideWatcher(popover, [this, popover] {
        if (m_popover == popover)
            m_message.reset();
    }));
    // Stored before showing, so the hide callback can recognise this popover as the current one.
    m_popover = popover;
    popover->showBelow(m_button);
}

} // namespace zorvik
