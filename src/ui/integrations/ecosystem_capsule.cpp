/*
 * Paints a label on a fully rounded pill whose fill is a theme token at a given opacity. setColors
 * stores the tokens, binds the text colour and repaints; a theme appearance change only repaints,
 * and fillColor resolves the token again at paint time, so the fill follows the new appearance.
 */
#include "ui/integrations/ecosystem_capsule.h"

#include "ui/design/vessa_text_preferences.h"

#include <QPainter>

namespace zorvik {

EcosystemCapsule::EcosystemCapsule(QWidget *parent) : QLabel(parent)
{
    VessaTextPreferences::bindFont(this, 12);
    setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
}

void EcosystemCapsule::setColors(VessaTheme::Token text, VessaTheme::Token fill, qreal fillOpacity)
{
    m_text = text;
    m_fill = fill;
    m_fillOpacity = fillOpacity;
    VessaTheme::bindForeground(this, text);
    update();
}

QColor EcosystemCapsule::fillColor() const
{
    return VessaTheme::withOpacity(VessaTheme::color(m_fill), m_fillOpacity);
}

void EcosystemCapsule::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColor());
        const QRectF box = QRectF(rect());
        // A radius of half the height makes the ends semicircles, e.g. a 24-pixel-high capsule
        // gets 12-pixel radii.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    // The painter's scope has ended, so QLabel can paint its text over the fill with its own
    // painter.
    QLabel::paintEvent(event);
}

} // namespace zorvik
