#include "ui/design/vessa_focus_ring.h"

#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_theme.h"

#include <QPainter>
#include <QtMath>

namespace zorvik {

VessaFocusRing::VessaFocusRing(QWidget *target, qreal outset, qreal radius, qreal lineWidth)
    : VessaOverlay(target)
    , m_outset(outset)
    , m_radius(radius)
    , m_lineWidth(lineWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void VessaFocusRing::setActive(bool active)
{
    m_active = active;
    follow();
}

void VessaFocusRing::follow()
{
    if (!target())
        return;
    adoptTargetParent();
    if (!m_active || !parentWidget() || !target()->isVisible()) {
        QWidget::hide();
        return;
    }
    showOverTarget(qCeil(m_outset));
    update();
}

void VessaFocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget is grown by whole pixels; the ring sits exactly `outset` outside the target.
    const qreal slack = qCeil(m_outset) - m_outset;
    vessaStrokeRoundedRect(painter, QRectF(rect()).adjusted(slack, slack, -slack, -slack), m_radius,
                           VessaTheme::brand(), m_lineWidth);
}

} // namespace zorvik
