#include "ui/design/privacy_toggle.h"

#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_theme.h"

namespace zorvik {

PrivacyToggle::PrivacyToggle(bool iconOnly, PrivacyPreferences *privacy, QWidget *parent)
    : QToolButton(parent)
    , m_privacy(privacy ? privacy : &PrivacyPreferences::shared())
    , m_iconOnly(iconOnly)
{
    setObjectName(QStringLiteral("privacy-toggle"));
    setAccessibleName(QStringLiteral("Režim soukromí"));
    setCheckable(true);
    setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::toggled, m_privacy, &PrivacyPreferences::setEnabled);
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, this, &PrivacyToggle::refresh);
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, &PrivacyToggle::refresh);
    refresh();
}

QString PrivacyToggle::title() const
{
    return m_privacy->isEnabled() ? showTitle : hideTitle;
}

QString PrivacyToggle::accessibleValue() const
{
    return m_privacy->isEnabled() ? QStringLiteral("Zapnuto, údaje skryté") : QStringLiteral("Vypnuto, údaje viditelné");
}

void PrivacyToggle::refresh()
{
    const bool on = m_privacy->isEnabled();
    if (isChecked() != on) {
        const QSignalBlocker blocker(this);
        setChecked(on);
    }
    setText(title());
    setIcon(VessaSymbols::icon(on ? QStringLiteral("eye.slash") : QStringLiteral("eye"), VessaTheme::text(), 16));
    setToolTip(title() + shortcutSuffix);
    setAccessibleDescription(accessibleValue());
}

} // namespace zorvik
