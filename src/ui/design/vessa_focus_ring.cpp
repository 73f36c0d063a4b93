#include "ui/design/vessa_focus_ring.h"

#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace zorvik {

VessaFocusRing::VessaFocusRing(QWidget *target, qreal outset, qreal radius, qreal lineWidth)
    : m_target(target)
    , m_outset(outset)
    , m_radius(radius)
    , m_lineWidth(lineWidth)
{
    setObjectName(QStringLiteral("focus-ring"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    QWidget::hide();
    rehost();
}

VessaFocusRing::~VessaFocusRing()
{
    unwatch();
}

void VessaFocusRing::setActive(bool active)
{
    m_active = active;
    follow();
}

void VessaFocusRing::unwatch()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_watched))
        if (widget)
            widget->removeEventFilter(this);
    m_watched.clear();
}

void VessaFocusRing::rehost()
{
    unwatch();
    m_limit = nullptr;
    if (!m_target || !m_target->parentWidget()) {
        QWidget::hide();
        return;
    }
    // Up to the first window or scroll-area viewport above the target: a ring there is cut
    // only where the target itself would be.
    QWidget *widget = m_target;
    while (widget && !m_limit) {
        widget->installEventFilter(this);
        m_watched.append(widget);
        QWidget *parent = widget->parentWidget();
        if (!parent || parent->isWindow() || qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
            m_limit = parent;
        widget = parent;
    }
    follow();
}

void VessaFocusRing::follow()
{
    if (!m_target || !m_limit || !m_active || !m_target->isVisible()) {
        QWidget::hide();
        return;
    }
    const int margin = qCeil(m_outset);
    // The nearest ancestor with room for the whole ring (a card has its padding), else the limit.
    QWidget *host = m_target->parentWidget();
    QRect around;
    while (true) {
        around = QRect(m_target->mapTo(host, QPoint(0, 0)), m_target->size()).adjusted(-margin, -margin, margin, margin);
        if (host == m_limit || host->rect().contains(around) || !host->parentWidget())
            break;
        host = host->parentWidget();
    }
    if (parentWidget() != host) {
        setParent(host);
        // Reparented into a hidden window it would otherwise show up with it.
        QWidget::hide();
    }
    setGeometry(around);
    QWidget::show();
    raise();
    update();
}

bool VessaFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        rehost();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_active)
            follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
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
