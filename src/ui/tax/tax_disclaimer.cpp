/*
 * Builds the disclaimer label from its fixed text, reused as its accessible identifier, in small
 * muted style.
 */
#include "ui/tax/tax_disclaimer.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"

namespace zorvik {

TaxDisclaimer::TaxDisclaimer(QWidget *parent)
    : VessaLabel(text, parent)
{
    vessaSetIdentifier(this, QStringLiteral("set-aside-disclaimer"), text);
    vessaStyleLabel(this, 12, VessaTheme::Token::Muted);
}

} // namespace zorvik
