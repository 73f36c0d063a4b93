/*
 * Calls a view's callback once a second. The timer starts at construction when the view is already
 * visible; otherwise it starts on the view's first Show event, which also ticks at once. The
 * timeline is parented to the view, so it is destroyed with it.
 */
#include "ui/design/vessa_timeline.h"

#include <QEvent>
#include <QWidget>

namespace zorvik {

VessaTimeline::VessaTimeline(QWidget *view, std::function<void()> onTick)
    : QObject(view)
    , m_onTick(std::move(onTick))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VessaTimeline::tick);
    if (view->isVisible())
        m_timer.start();
    else
        view->installEventFilter(this);
}

void VessaTimeline::tick()
{
    m_onTick();
}

void VessaTimeline::tickAll(QObject *root)
{
    if (auto *own = qobject_cast<VessaTimeline *>(root))
        own->tick();
    for (VessaTimeline *timeline : root->findChildren<VessaTimeline *>())
        timeline->tick();
}

bool VessaTimeline::eventFilter(QObject *watched, QEvent *event)
{
    // The isActive check ignores Show events after the timer has started, and the filter is
    // removed after its first use.
    if (event->type() == QEvent::Show && !m_timer.isActive()) {
        watched->removeEventFilter(this);
        // The first tick is the moment of showing.
        tick();
        m_timer.start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zorvik
