/*
 * Keeps an overlay widget in step with its target. The constructor parents it to the target's
 * parent and starts watching the target's events, and every move, resize, show, hide, reparent or
 * restacking of the target calls the subclass's follow(). follow() then places itself with
 * adoptTargetParent() and showOverTarget(). The overlay is deleted once its target is destroyed.
 */
#include "ui/design/vessa_overlay.h"

#include <QEvent>

namespace zorvik {

VessaOverlay::VessaOverlay(QWidget *target)
    : QWidget(target->parentWidget())
    , m_target(target)
{
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    QWidget::hide();
}

void VessaOverlay::adoptTargetParent()
{
    if (m_target && parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
}

void VessaOverlay::showOverTarget(int margin)
{
    // The two widgets share a parent, so the target's geometry can be used as it is: a target at
    // (10,10), 100×40, with margin 4 gives (6,6), 108×48.
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    QWidget::show();
    raise();
}

bool VessaOverlay::eventFilter(QObject *watched, QEvent *event)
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

} // namespace zorvik
