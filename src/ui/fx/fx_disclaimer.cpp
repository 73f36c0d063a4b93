/*
 * Builds the disclaimer label with its fixed text, passes that text along with its identifier, and
 * styles it at size 12 in the muted colour.
 */
#include "ui/fx/fx_disclaimer.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"

namespace zorvik {

FXDisclaimer::FXDisclaimer(QWidget *parent)
    : VessaLabel(text, parent)
{
    vessaSetIdentifier(this, QStringLiteral("fx-disclaimer"), text);
    vessaStyleLabel(this, 12, VessaTheme::Token::Muted);
}

} // namespace zorvik
