#include "ui/fx/fx_disclaimer.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

namespace zorvik {

FXDisclaimer::FXDisclaimer(QWidget *parent)
    : QLabel(text, parent)
{
    vessaSetIdentifier(this, QStringLiteral("fx-disclaimer"), text);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(this, 12);
    VessaTheme::bindForeground(this, VessaTheme::Token::Muted);
}

} // namespace zorvik
