#include "ui/design/vessa_popover.h"

#include "ui/design/vessa_card.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

namespace {
constexpr qreal radius = VessaCard::cornerRadius;
// The shadow falls a little downwards, as from a light above.
constexpr int shadowDrop = 2;
} // namespace

VessaPopover::VessaPopover(QWidget *anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_column(new QVBoxLayout(this))
{
    // The corners and the shadow show what lies behind the popover.
    setAttribute(Qt::WA_TranslucentBackground);
    const int margin = shadowMargin + padding;
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(8);
}

QRect VessaPopover::surfaceRect() const
{
    return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

void VessaPopover::setSurfaceWidth(int width)
{
    setFixedWidth(width + 2 * shadowMargin);
}

void VessaPopover::showBelow(const QWidget *anchor, int gap)
{
    adjustSize();
    // The surface, not the shadow around it, sits `gap` below the anchor.
    const QPoint topLeft(anchor->width() / 2 - width() / 2, anchor->height() + gap - shadowMargin);
    move(anchor->mapToGlobal(topLeft));
    show();
}

void VessaPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = surfaceRect();
    // Rings fading outwards make the shadow; black in every appearance, as shadows are.
    painter.setPen(Qt::NoPen);
    for (int ring = shadowMargin; ring >= 1; --ring) {
        const qreal strength = 1.0 - qreal(ring) / (shadowMargin + 1);
        painter.setBrush(VessaTheme::withOpacity(Qt::black, 0.035 * strength));
        const QRectF spread = surface.adjusted(-ring, -ring + shadowDrop, ring, ring);
        painter.drawRoundedRect(spread, radius + ring, radius + ring);
    }
    QPainterPath shape;
    shape.addRoundedRect(surface, radius, radius);
    painter.fillPath(shape, VessaTheme::surface());
    vessaStrokeRoundedRect(painter, surface, radius, VessaTheme::border(), 1);
}

} // namespace zorvik
