#include "ui/design/vessa_focus_ring.h"

#include "ui/design/vessa_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace zorvik {

VessaFocusRing::VessaFocusRing(QWidget *target, qreal outset, qreal radius, qreal lineWidth)
    : QWidget(target->parentWidget())
    , m_target(target)
    , m_outset(outset)
    , m_radius(radius)
    , m_lineWidth(lineWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    QWidget::hide();
}

void VessaFocusRing::setActive(bool active)
{
    m_active = active;
    follow();
}

void VessaFocusRing::follow()
{
    if (!m_target)
        return;
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    const bool visible = m_active && parentWidget() && m_target->isVisible();
    if (!visible) {
        QWidget::hide();
        return;
    }
    const int margin = qCeil(m_outset);
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    QWidget::show();
    raise();
    update();
}

bool VessaFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VessaFocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = qCeil(m_outset) - m_outset + m_lineWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(VessaTheme::brand(), m_lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, m_radius - m_lineWidth / 2, m_radius - m_lineWidth / 2);
}

} // namespace zorvik
