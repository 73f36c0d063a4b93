/*
 * Builds the strip that tells the user privacy mode is on: one row holding a symbol label with the
 * notice text, painted on the theme's inset colour. Its visibility follows the privacy
 * preferences, set once here and then kept in step by the isEnabledChanged connection.
 */
#include "ui/shell/privacy_notice.h"

#include "core/shell/main_window_rules.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace zorvik {

PrivacyNotice::PrivacyNotice(PrivacyPreferences *privacy, QWidget *parent) : QWidget(parent)
{
    vessaSetIdentifier(this, QStringLiteral("privacy-notice"), privacyNoticeText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 8, 24, 8);
    layout->addWidget(new VessaSymbolLabel(privacyNoticeText, QStringLiteral("eye.slash"),
                                           VessaTheme::Token::SecondaryText, QFont::Normal, this));
    // The connection below only reports later changes. Without this line, a strip created while
    // privacy is off would show until the first toggle.
    setVisible(privacy->isEnabled());
    connect(privacy, &PrivacyPreferences::isEnabledChanged, this, &QWidget::setVisible);
}

void PrivacyNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VessaTheme::inset());
}

} // namespace zorvik
