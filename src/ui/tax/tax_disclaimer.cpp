#include "ui/tax/tax_disclaimer.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

namespace zorvik {

TaxDisclaimer::TaxDisclaimer(QWidget *parent)
    : QLabel(text, parent)
{
    vessaSetIdentifier(this, QStringLiteral("set-aside-disclaimer"), text);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    VessaTextPreferences::bindFont(this, 12);
    VessaTheme::bindForeground(this, VessaTheme::Token::Muted);
}

} // namespace zorvik
