#include "ui/design/vessa_sensitive.h"

#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace zorvik {

namespace {
constexpr qreal coverRadius = 6;
// The desktop's body text, which the bullets keep whatever the text-size step.
constexpr qreal bulletSize = 13;
constexpr qreal explanationSize = 12;
} // namespace

VessaSensitive::VessaSensitive(QWidget *content, bool canDismiss, std::function<void()> onDismiss,
                               PrivacyPreferences *privacy)
    : VessaOverlay(content)
    , m_privacy(privacy ? privacy : &PrivacyPreferences::shared())
    , m_canDismiss(canDismiss)
    , m_onDismiss(std::move(onDismiss))
{
    setObjectName(QStringLiteral("privacy-cover"));
    setAttribute(Qt::WA_TransparentForMouseEvents, !canDismiss);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(4, 4, 4, 4);
    column->addStretch(1);
    m_bullets = new QLabel(bullets, this);
    m_bullets->setObjectName(QStringLiteral("privacy-bullets"));
    m_bullets->setAccessibleName(bulletsAccessibleName);
    m_bullets->setAlignment(Qt::AlignCenter);
    m_bullets->setFont(VessaTextPreferences::fixedFont(bulletSize));
    VessaTheme::bindForeground(m_bullets, VessaTheme::Token::SecondaryText);
    column->addWidget(m_bullets, 0, Qt::AlignHCenter);
    if (canDismiss) {
        m_explanation = new QLabel(explanation, this);
        m_explanation->setObjectName(QStringLiteral("privacy-explanation"));
        m_explanation->setAlignment(Qt::AlignCenter);
        m_explanation->setWordWrap(true);
        VessaTextPreferences::bindFont(m_explanation, explanationSize);
        VessaTheme::bindForeground(m_explanation, VessaTheme::Token::Text);
        column->addWidget(m_explanation);
        m_close = new VessaButton(closeTitle, VessaButton::Kind::Secondary, this);
        m_close->setObjectName(QStringLiteral("privacy-close"));
        m_close->setRole(VessaButtonRole::Cancel);
        m_close->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(m_close, &QAbstractButton::clicked, this, &VessaSensitive::dismiss);
        column->addWidget(m_close, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    // Hiding must not let the layout close the gap.
    QSizePolicy policy = content->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    content->setSizePolicy(policy);
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, this, &VessaSensitive::apply);
    apply(m_privacy->isEnabled());
}

void VessaSensitive::apply(bool enabled)
{
    QWidget *content = target();
    if (!content || enabled == m_masking) {
        follow();
        return;
    }
    m_masking = enabled;
    if (enabled) {
        m_contentWasHidden = content->isHidden();
        m_contentWasDisabled = content->testAttribute(Qt::WA_ForceDisabled);
        // Hidden is also silent for assistive tools and out of the focus chain.
        content->setEnabled(false);
        content->hide();
    } else {
        if (!m_contentWasDisabled)
            content->setEnabled(true);
        if (!m_contentWasHidden)
            content->show();
    }
    follow();
}

void VessaSensitive::follow()
{
    if (!target())
        return;
    adoptTargetParent();
    if (!m_masking || !parentWidget() || m_contentWasHidden) {
        QWidget::hide();
        return;
    }
    showOverTarget();
}

void VessaSensitive::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::inset());
    painter.drawRoundedRect(rect(), coverRadius, coverRadius);
}

void VessaSensitive::dismiss()
{
    if (m_onDismiss) {
        m_onDismiss();
        return;
    }
    if (QWidget *content = target())
        if (QWidget *window = content->window())
            window->close();
}

VessaSensitive *vessaSensitive(QWidget *content, bool canDismiss, std::function<void()> onDismiss)
{
    return new VessaSensitive(content, canDismiss, std::move(onDismiss));
}

} // namespace zorvik
